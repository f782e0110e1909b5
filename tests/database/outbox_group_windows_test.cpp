// Moving and deleting the outbox rows of one channel, copying or moving a group's
// members, and the windows that do it.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/glo_cache.h"
#include "database/cache_store.h"
#include "database/group_copy.h"
#include "database/modem_choice.h"
#include "database/outbox_channel.h"
#include "database/windows/outbox_channel_windows.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/widget_find.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo::test {
namespace {

// Holds the row locks of a channel's outbox rows on a connection of its own until released.
class RowLock {
public:
    // Returns only once the thread has tried to take the locks, so the result of held() is settled
    // from then on. held() is false when the transaction could not start or when the channel has
    // no outbox rows, so a test has to assert it before relying on contention. After fill(),
    // channel 1 locks rows 1 to 3.
    explicit RowLock(long channel) {
        thread_ = std::thread([this, channel] {
            // The locks of "for update" last until the transaction ends. Without the explicit
            // start, autocommit would drop them as soon as the select finished.
            const bool ok = dbExec("start transaction") &&
                            dbSelect("select id_outbox from outbox where id_hardware = ? for update", {qlonglong(channel)}).size() > 0;
            {
                // held_ is written before ready_ under the same mutex, so the constructor sees
                // both together. The inner scope ends before the notify so that the woken thread
                // does not block on m_.
                std::lock_guard l(m_);
                held_ = ok;
                ready_ = true;
            }
            cv_.notify_all();
            std::unique_lock l(m_);
            // The predicate makes an early release() count: if released_ is already set, the wait
            // returns at once.
            cv_.wait(l, [this] { return released_; });
            // Ends the transaction and with it the row locks. The connection belongs to this
            // thread, so it is also closed here.
            dbExec("rollback");
            closeThreadDb();
        });
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return ready_; });
    }
    ~RowLock() {
        // Must come before the join, because the thread waits for released_. A second release()
        // after an explicit one only sets the same flag again.
        release();
        thread_.join();
    }
    bool held() const { return held_; }
    // Only signals the thread; the rollback follows on the other side, so the rows may stay locked
    // for a moment after this returns. Destroying the object is what waits for the rollback,
    // through the join.
    void release() {
        {
            std::lock_guard l(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

private:
    // Started in the constructor's body, not in an initializer: it is declared before the mutex,
    // the condition and the flags that the thread uses.
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool ready_ = false, held_ = false, released_ = false;
};

class OutboxChannelTest : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before the tables are touched.
        if (HasFatalFailure()) return;
        fill();
    }
    // Also called in the middle of a test to get back to the starting state: six rows, one queued
    // id per modem for modems 1 to 3, and an empty buffer_table.
    void fill() {
        dbExec("delete from outbox");
        resetModemState();
        // Rows 1-3 on modem 1, 4 on modem 2, 5 on 9901, 6 on 9903.
        const std::pair<int, int> rows[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 9901}, {6, 9903}};
        for (auto [id, hw] : rows)
            ASSERT_TRUE(dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, prioritas, id_hardware) values(?, "
                               "'+62811', 'hi', 1, ?)",
                               {id, hw}));
        for (int m = 1; m <= 3; ++m) {
            glo::FILTER_MODEM[m].set("2");
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m] = 1;
            // Ids 101 to 103 match no outbox row. They only mark slot 1 of each modem, so a test
            // can tell an emptied modem from an untouched one.
            SET_ID_OUTBOX_TO_MODEM(m, 100 + m, 0, "510");
        }
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1] = 0;  // modem 1 paused
        glo::AKTIFKAN_FILTER_PREFIX.set("T");
        // Comes last so that the counts on buffer_table see only what the test itself changes, not
        // the deletes and inserts above.
        dbExec("delete from buffer_table");
    }
    // Lists the channel of each remaining row in id order, so a position stands for a row:
    // "1,1,1,2,9901,9903" right after fill(). Deleted rows make the list shorter.
    static QString hardware() {
        QStringList out;
        for (const Row& r : dbSelect("select id_hardware from outbox order by id_outbox")) out << r.value(0).toString();
        return out.join(',');
    }
    // Wants both the cleared id and the raised flag. Looking at slot 1 is enough because fill()
    // queues a single id per modem.
    static bool slotsEmpty(long m) { return ARR_MODEM_OUTBOX(m, 1) == 0 && glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[m].load() == 1; }
    static OutboxChannelOptions fast() {
        OutboxChannelOptions o;
        o.automaticPauseMs = 0;
        return o;
    }
};

TEST_F(OutboxChannelTest, MoveHandsTheRowsOverHoldsBothModemsAndEmptiesTheSourceSlots) {
    std::vector<std::pair<int, int>> heldDuring;
    OutboxChannelOptions o = fast();
    // The hook runs before a try, while the move already holds its modems. The single {3, 3}
    // expected below therefore shows two things: one try was enough, and both modems were held
    // during it.
    o.beforeTry = [&] {
        heldDuring.emplace_back(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2].load());
    };
    const OutboxChannelOutcome r = moveOutboxChannel(1, 2, o);
    ASSERT_EQ(r.kind, OutboxChannelOutcome::Done) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(hardware(), "2,2,2,2,9901,9903");
    EXPECT_EQ(heldDuring, (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 0);  // values come back
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2].load(), 1);
    EXPECT_TRUE(slotsEmpty(1));
    // The target keeps the id that fill() queued, 100 + 2.
    EXPECT_EQ(ARR_MODEM_OUTBOX(2, 1), 102);
    // Every moved row reaches the outbox cache as an update.
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'outbox' and flag_record = 'U'"), 3);
}

TEST_F(OutboxChannelTest, ChannelSidesDecideWhichSlotsAreEmptied) {
    // Each case starts from a fresh fill(). Moving 9903 to 2, for example, changes row 6 alone,
    // which gives "1,1,1,2,9901,2" and leaves the slots of all three modems in place.
    struct Case {
        long source, target;
        const char* after;
        std::vector<long> emptied;  // modems whose slots were emptied
    } cases[] = {
        {9903, 2, "1,1,1,2,9901,2", {}},       // the masking side is no modem
        {1, 1, "1,1,1,2,9901,9903", {1}},      // same modem: nothing moves, slots still emptied
        {2, 9901, "1,1,1,9901,9901,9903", {1, 2, 3}},  // the automatic choice: every modem
    };
    for (const Case& c : cases) {
        fill();
        const OutboxChannelOutcome r = moveOutboxChannel(c.source, c.target, fast());
        ASSERT_EQ(r.kind, OutboxChannelOutcome::Done) << c.source;
        EXPECT_EQ(hardware(), c.after) << c.source;
        for (long m = 1; m <= 3; ++m) {
            // Checked in both directions: a modem missing from the list must still have its id
            // queued.
            const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), m) != c.emptied.end();
            EXPECT_EQ(slotsEmpty(m), emptied) << c.source << " modem " << m;
        }
    }
}

TEST_F(OutboxChannelTest, ALockedRowIsTriedAgainAndALockThatStaysLeavesEverythingAsItWas) {
    {
        // Released before the third try: the move goes on.
        auto lock = std::make_unique<RowLock>(1);
        // Without the lock the move would succeed on its first try and the test would say nothing
        // about retries.
        ASSERT_TRUE(lock->held());
        int tries = 0;
        OutboxChannelOptions o = fast();
        o.beforeTry = [&] {
            // Tries 1 and 2 run against the lock, so the third is the first that can get through.
            if (++tries == 3) lock->release();
        };
        const OutboxChannelOutcome r = moveOutboxChannel(1, 2, o);
        EXPECT_EQ(r.kind, OutboxChannelOutcome::Done) << r.error.toStdString();
        EXPECT_EQ(tries, 3);
        EXPECT_EQ(hardware(), "2,2,2,2,9901,9903");
    }
    // The block above has destroyed the lock and joined its thread, so the delete in fill() does
    // not run into locked rows.
    fill();
    {
        RowLock lock(1);
        ASSERT_TRUE(lock.held());
        OutboxChannelOptions o = fast();
        // The lock stays for the whole block, so both calls use up their two tries and end as
        // Busy.
        o.tries = 2;
        EXPECT_EQ(moveOutboxChannel(1, 3, o).kind, OutboxChannelOutcome::Busy);
        EXPECT_EQ(deleteOutboxChannel(1, o).kind, OutboxChannelOutcome::Busy);
        // A plain select does not wait for row locks, so the rows can be read while they are still
        // held.
        EXPECT_EQ(hardware(), "1,1,1,2,9901,9903");
        EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 101);
        // Each modem gets its own earlier value back after giving up: 0 for the paused modem 1, 1
        // for modem 3.
        EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 0);
        EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[3].load(), 1);
    }
}

TEST_F(OutboxChannelTest, AFailingStatementReportsTheDriverMessageAndChangesNothing) {
    // A trigger covers one kind of statement, so the move and the delete each need their own. The
    // signalled error is no lock conflict, which is why Failed is expected and not Busy.
    ASSERT_TRUE(dbExec("create trigger outbox_refuse before update on outbox for each row "
                       "signal sqlstate '45000' set message_text = 'outbox refused'"));
    ASSERT_TRUE(dbExec("create trigger outbox_refuse_delete before delete on outbox for each row "
                       "signal sqlstate '45000' set message_text = 'outbox refused'"));
    // Both calls have run before the loop body starts, so the checks after the loop cover the move
    // and the delete together.
    for (const OutboxChannelOutcome& r : {moveOutboxChannel(1, 2, fast()), deleteOutboxChannel(1, fast())}) {
        EXPECT_EQ(r.kind, OutboxChannelOutcome::Failed);
        EXPECT_TRUE(r.error.contains("outbox refused")) << r.error.toStdString();
    }
    EXPECT_EQ(hardware(), "1,1,1,2,9901,9903");
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 101);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 0);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2].load(), 1);
}

TEST_F(OutboxChannelTest, DeleteRemovesTheChannelsRowsAndOnlyAModemsSlots) {
    // Takes row 5 alone. Unlike a move to 9901, deleting the automatic channel leaves the modems'
    // slots as they are.
    ASSERT_EQ(deleteOutboxChannel(9901, fast()).kind, OutboxChannelOutcome::Done);
    EXPECT_EQ(hardware(), "1,1,1,2,9903");
    for (long m = 1; m <= 3; ++m) EXPECT_FALSE(slotsEmpty(m)) << m;
    const OutboxChannelOutcome r = deleteOutboxChannel(1, fast());
    ASSERT_EQ(r.kind, OutboxChannelOutcome::Done);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(hardware(), "2,9903");
    EXPECT_TRUE(slotsEmpty(1));
    EXPECT_FALSE(slotsEmpty(2));
    // One row of channel 9901 and three of modem 1 make four delete records.
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'outbox' and flag_record = 'D'"), 4);
    EXPECT_EQ(outboxChannelHasRows(1), 0);
    EXPECT_EQ(outboxChannelHasRows(2), 1);
}

// --- The windows ---------------------------------------------------------------------

class OutboxWindowTest : public OutboxChannelTest {
protected:
    void SetUp() override {
        OutboxChannelTest::SetUp();
        registerOutboxGroupWindows();
        // Stands in for the user: each message is kept in shown and answered with the next
        // scripted value. When none is left the answer is -1, which differs from the 1 (yes) and 2
        // (no) used in these tests.
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            shown << m;
            if (answers.empty()) return -1;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    void TearDown() override {
        // The answerer captures this test object, so it is removed before the object goes away.
        setHeadlessMessageAnswerer({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) delete w;
        OutboxChannelTest::TearDown();
    }
    // Opens a window by its registered name and finds it again through its kind and record id.
    // Returns null when no record has that id or the window is not a W, so callers assert the
    // result.
    template <class W>
    W* openByName(const char* name, std::uint8_t kind) {
        EXPECT_TRUE(openWindow(QString::fromLatin1(name), {"1"}));
        const long id = IS_RUNNING_WINDOW(kind);
        EXPECT_NE(id, 0);
        for (const QTHREAD_ROW& r : threadRecords())
            if (r.ID == id) return dynamic_cast<W*>(r.WINDOW.data());
        return nullptr;
    }
    QStringList shown;
    std::vector<int> answers;
};

TEST_F(OutboxWindowTest, MoveWindowRefusesByItsChecksAndClosesAfterTheMove) {
    // Overrides the "2" from fill(), so that modem 3 is refused as a target below.
    glo::FILTER_MODEM[3].set("1");
    // A QPointer turns null if the window is deleted on closing, which the waits at the end of
    // these tests allow for.
    QPointer<OutboxChannelWindow> w = openByName<OutboxChannelWindow>("MOVE_SMS_OUTBOX_MODEM", 101);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Outbox | Memindahkan SMS ke Modem lain");
    // One entry per modem, plus "Otomatis" and "Masking".
    EXPECT_EQ(w->sourceBox()->count(), glo::MAX_MODEM + 2);
    EXPECT_EQ(w->sourceBox()->maxVisibleItems(), 11);
    EXPECT_EQ(w->source(), 1);
    EXPECT_EQ(w->target(), 2);
    // A second call raises the open window.
    EXPECT_TRUE(openWindow("MOVE_SMS_OUTBOX_MODEM", {"1"}));
    int open = 0;
    for (const QTHREAD_ROW& r : threadRecords()) open += r.KIND == 101;
    EXPECT_EQ(open, 1);

    // Cases run in order on the same open window. Only the last one reaches a question, so it
    // alone has a scripted answer, and 2 declines it.
    struct Case {
        const char* source;
        const char* target;
        std::vector<int> answers;
        const char* message;  // start of the message shown
    } refused[] = {
        {"Modem 4", "Modem 2", {}, "Di Outbox tidak ada SMS pada modem asal.\r\nTidak ada SMS yang perlu untuk dipindahkan."},
        {"Modem 1", "Modem 3", {}, "Modem tujuan tidak dapat digunakan untuk mengirim SMS."},
        {"Modem 1", "Otomatis", {}, "Anda memilih modem tujuan menggunakan modem otomatis."},
        {"Modem 1", "Masking", {2}, "SMS akan dipindahkan ke modem Masking."},
    };
    for (const Case& c : refused) {
        shown.clear();
        answers = c.answers;
        w->sourceBox()->setCurrentText(c.source);
        w->targetBox()->setCurrentText(c.target);
        test::click(w, "Pindahkan");
        // Exactly one message: the checks stop at the first refusal.
        ASSERT_EQ(shown.size(), 1) << c.target;
        EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
        EXPECT_TRUE(w->isVisible()) << c.target;
    }
    EXPECT_EQ(hardware(), "1,1,1,2,9901,9903");

    // "Masking" with "&Ya": the rows move and the window closes.
    shown.clear();
    // The boxes still show "Modem 1" and "Masking" from the last case, so only the answer differs
    // this time.
    answers = {1};
    test::click(w, "Pindahkan");
    // The move finishes after the click has returned, so the event loop has to run until the
    // window is gone or hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!w || !w->isVisible(), 20000);
    EXPECT_EQ(hardware(), "9903,9903,9903,2,9901,9903");
    EXPECT_TRUE(slotsEmpty(1));
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(OutboxWindowTest, LockedRowsKeepTheWindowOpenWithItsMessageUntilAnotherPress) {
    auto lock = std::make_unique<RowLock>(1);
    ASSERT_TRUE(lock->held());
    QPointer<OutboxChannelWindow> w = openByName<OutboxChannelWindow>("MOVE_SMS_OUTBOX_MODEM", 101);
    ASSERT_TRUE(w);
    OutboxChannelOptions o = fast();
    // The lock is not released during the first press, so a small number of tries brings the Busy
    // result quickly.
    o.tries = 2;
    w->setOptions(o);
    test::click(w, "Pindahkan");
    EXPECT_FALSE(w->actionButton()->isEnabled());  // busy: the button waits
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
    EXPECT_EQ(shown[0], "Tavo-SMS tidak dapat mengakses data.\r\nCoba tekan tombol Pindahkan sekali lagi.");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->actionButton()->isEnabled());
    EXPECT_EQ(hardware(), "1,1,1,2,9901,9903");
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2].load(), 1);
    // Waits for the rollback through the destructor's join, so the second press finds the rows
    // free.
    lock.reset();
    test::click(w, "Pindahkan");
    QTRY_VERIFY_WITH_TIMEOUT(!w || !w->isVisible(), 20000);
    EXPECT_EQ(hardware(), "2,2,2,2,9901,9903");
}

TEST_F(OutboxWindowTest, DeleteWindowAsksThenDeletes) {
    QPointer<OutboxChannelWindow> w = openByName<OutboxChannelWindow>("DELETE_SMS_OUTBOX_MODEM", 142);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Outbox | Menghapus SMS untuk modem tertentu");
    EXPECT_EQ(w->targetBox(), nullptr);
    // Modem 5 has no rows, so the press ends in a notice and needs no scripted answer.
    w->sourceBox()->setCurrentText("Modem 5");
    test::click(w, "Hapus");
    // "Otomatis" stands for channel 9901, which is the number the question shows. Answer 2
    // declines, so row 5 is still there afterwards.
    w->sourceBox()->setCurrentText("Otomatis");
    answers = {2};
    test::click(w, "Hapus");
    EXPECT_EQ(shown, QStringList({"Di Outbox tidak ada SMS untuk modem 5", "Hapus semua SMS di Outbox pada modem ke 9901 ?"}));
    EXPECT_EQ(hardware(), "1,1,1,2,9901,9903");
    answers = {1};
    test::click(w, "Hapus");
    QTRY_VERIFY_WITH_TIMEOUT(!w || !w->isVisible(), 20000);
    EXPECT_EQ(hardware(), "1,1,1,2,9903");
}

// --- Groups ----------------------------------------------------------------------------

class GroupCopyTest : public OutboxWindowTest {
protected:
    void SetUp() override {
        OutboxWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The groups go both into the grup table and into the list cache, whose path RowsFixture
        // has pointed at the test's own folder.
        CacheFile f(CacheKind::Grup);
        ASSERT_TRUE(f.open());
        // A: 1, 2, 3; B: 3, 4; C: empty.
        for (auto [id, name] : {std::pair{10, "A"}, {20, "B"}, {30, "C"}}) {
            // jum_kontak starts at 0 although A and B get members below, so any other value later
            // proves that a recount has run.
            ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup, jum_kontak) values(?, ?, 0)", {id, name}));
            GRUP_LIST_TPS g;
            g.ID_GRUP = id;
            g.NAMA_GRUP = name;
            ASSERT_TRUE(f.add(g));
        }
        for (auto [k, g] : {std::pair{1, 10}, {2, 10}, {3, 10}, {3, 20}, {4, 20}})
            ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(?, ?)", {k, g}));
    }
    static QString members(long group) {
        QStringList out;
        for (const Row& r : dbSelect("select id_kontak from kontak_grup where id_grup = ? order by id_kontak", {qlonglong(group)}))
            out << r.value(0).toString();
        return out.join(',');
    }
    // Reads the stored count, not the membership rows, so it can differ from members() until a
    // recount.
    static long long counted(long group) { return count("select jum_kontak from grup where id_grup = ?", {qlonglong(group)}); }
};

TEST_F(GroupCopyTest, CopyAddsOnlyNewMembersMoveEmptiesTheSourceAndCountsFollow) {
    // Contact 3 is in both groups already, so only 1 and 2 are added and B ends with four members,
    // not five.
    ASSERT_TRUE(copyGroupMembers(10, 20, false).ok);
    EXPECT_EQ(members(10), "1,2,3");
    EXPECT_EQ(members(20), "1,2,3,4");
    EXPECT_EQ(counted(20), 4);
    ASSERT_TRUE(copyGroupMembers(30, 10, false).ok);  // an empty group changes nothing, still recounts
    EXPECT_EQ(counted(10), 3);
    ASSERT_TRUE(copyGroupMembers(20, 30, true).ok);
    EXPECT_EQ(members(20), "");
    EXPECT_EQ(members(30), "1,2,3,4");
    EXPECT_EQ(counted(20), 0);
    EXPECT_EQ(counted(30), 4);
    // Source and target must differ: copying a group onto itself and then deleting the source's
    // members would empty it.
    EXPECT_FALSE(copyGroupMembers(30, 30, true).ok);
    EXPECT_EQ(members(30), "1,2,3,4");
}

TEST_F(GroupCopyTest, AMoveWhoseDeleteFailsLeavesBothGroupsAsTheyWere) {
    // Only the delete is refused, so the members added to group 20 have to be undone too, which
    // brings it back to "3,4".
    ASSERT_TRUE(dbExec("create trigger kontak_grup_refuse before delete on kontak_grup for each row "
                       "signal sqlstate '45000' set message_text = 'members kept'"));
    const GroupCopyOutcome r = copyGroupMembers(10, 20, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("members kept")) << r.error.toStdString();
    EXPECT_EQ(members(10), "1,2,3");
    EXPECT_EQ(members(20), "3,4");
    EXPECT_EQ(counted(20), 0);  // no recount
}

TEST_F(GroupCopyTest, WindowRefusesAMissingOrSameGroupAndMovesByItsOption) {
    QPointer<GroupCopyWindow> w = openByName<GroupCopyWindow>("COPY_MOVE_GRUP_KONTAK", 105);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Grup");
    EXPECT_TRUE(w->copyOption()->isChecked());
    EXPECT_EQ(w->sourceBox()->count(), 3);
    // Nothing is preselected, so the first press below has a source but no target.
    EXPECT_EQ(w->sourceBox()->currentIndex(), -1);
    w->sourceBox()->setCurrentText("A");
    test::click(w, "Proses");
    w->targetBox()->setCurrentText("A");
    // The option stays on move for the last press as well, which is why group A ends up empty.
    w->moveOption()->click();
    test::click(w, "Proses");
    EXPECT_EQ(shown, QStringList({"Pilih Grup Asal dan Grup Tujuan terlebih dahulu.", "Grup Asal dan Grup Tujuan tidak boleh sama."}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(members(10), "1,2,3");
    w->targetBox()->setCurrentText("C");
    test::click(w, "Proses");
    QTRY_VERIFY_WITH_TIMEOUT(!w || !w->isVisible(), 20000);
    EXPECT_EQ(members(10), "");
    EXPECT_EQ(members(30), "1,2,3");
    EXPECT_EQ(counted(30), 3);
    // Still the two refusals: a successful move shows no message.
    EXPECT_EQ(shown.size(), 2);
}

}  // namespace
}  // namespace tavo::test

// The main window's commands that write the database: deletes behind the password, the
// spam list's copy and move to the inbox, the resend of failed outbox rows and the
// scheduled SMS sent now.
#include <gtest/gtest.h>

#include <QAction>
#include <QTableView>
#include <QTemporaryDir>
#include <optional>

#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_compose.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "tests/support/cache_paths.h"
#include "tests/support/schema_db_test.h"
#include "utility/small_services.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Triggers main window actions against a test database and reads the outcome back with SQL. Where
// a list shows cached records, a test stores the row twice: in the table the command changes and
// in the cache from which the list takes its current row. Message boxes and the delete password
// are answered from answer_ and password_, which a test sets before it triggers an action. The
// base class sets up the database first and takes it down last, and the caches live in between.
class MainCommandsDb : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // rest would run with no usable database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        caches_.emplace(dir_.path(), QStringLiteral(".dat"));
        // The progress marks are shared by the whole process, so every cache kind starts as not in
        // progress, whatever an earlier test left.
        for (CacheKind k : ALL_CACHE_KINDS) {
            *cacheInfo(k).inProgress = 0;
        }
        glo::FLAG_INBOXINPROSES = 0;
        CLEAR_GLO_TEMP_SMS();
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString& buttons) {
            boxes_ << message;
            buttons_ << buttons;
            // The value stands for the button by position: with Kirim|Keluar, 1 is Kirim and 2 is
            // Keluar. It is read at each box, so a test can change it between two triggers.
            return answer_;
        });
        registerModalWindow(88, "PASSWORD_HAPUS_SMS", [this](const QStringList&) {
            ++asked_;
            return password_;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        // With T no password is asked before a delete; a test that sets Y must not pass that on to
        // the next one.
        glo::FLAG_PASSWORD_HAPUS_SMS.set("T");
        glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 0;
        glo::FLAG_INBOXINPROSES = 0;
        caches_.reset();
        SchemaDbTest::TearDown();
    }
    // The shutdown function is empty because no test here ends the program. Hooks are set before
    // openStep(), so no real window opens in that step.
    std::unique_ptr<MainWindow> window() {
        auto w = std::make_unique<MainWindow>(std::function<void()>{});
        MainWindowHooks h;
        h.openWindow = [this](const QString& name, const QStringList& args, const QString&) {
            opened_ << name + "(" + args.join(',') + ")";
            return true;
        };
        w->setHooks(h);
        w->openStep();
        return w;
    }
    // Opens the cache file of the given kind for one record. A failed assertion leaves only this
    // helper, not the calling test, which goes on with the failure recorded. Call it before
    // window(), so the list finds the record when it is first read.
    template <class R>
    static void add(CacheKind kind, const R& r) {
        CacheFile c(kind);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.add(r));
    }
    static int count(const QString& sql, const QVariantList& values = {}) { return dbScalar(sql, values).toInt(); }

    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
    QStringList boxes_, buttons_, opened_;
    int answer_ = -1;
    long password_ = 0;
    int asked_ = 0;
};

// Three deletes in a row: an inbox row behind the password, a schedule held back by a running
// sync, and a template with the password rule off.
TEST_F(MainCommandsDb, SingleDeletesFollowThePasswordAnsweredBothWaysAndASyncingScheduleIsRefused) {
    ASSERT_TRUE(dbExec("insert into inbox(id_inbox, tanggal, no_handphone, pesan_sms, isread, id_hardware) "
                       "values(21, now(), '+62811', 'satu', 0, 1)"));
    INBOX_LIST_TPS in;
    in.ID_INBOX = 21;
    in.NO_HANDPHONE = "+62811";
    add(CacheKind::Inbox, in);
    ASSERT_TRUE(dbExec("insert into sent_jadwal(id_sent_jadwal, flag_kirim, pesan_sms) values(31, 'kontak', 'x')"));
    SENT_JADWAL_LIST_TPS j;
    j.ID_SENT_JADWAL = 31;
    j.FLAG_KIRIM = "kontak";
    add(CacheKind::SentJadwal, j);
    ASSERT_TRUE(dbExec("insert into template(id_template, nama_template, pesan_sms) values(41, 'Salam', 'Halo')"));
    auto w = window();

    glo::FLAG_PASSWORD_HAPUS_SMS.set("Y");
    // An answer of 0 counts as a refusal: the prompt appears once and the row stays. The same
    // action with the answer 1 removes it without a message box.
    password_ = 0;
    w->action("INBOX_HAPUS")->trigger();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(count("select count(*) from inbox where id_inbox = 21"), 1);
    password_ = 1;
    w->action("INBOX_HAPUS")->trigger();
    EXPECT_EQ(count("select count(*) from inbox where id_inbox = 21"), 0);
    EXPECT_TRUE(boxes_.isEmpty());

    // While the schedules' cache is rewritten: refused, no password asked; afterwards it goes.
    asked_ = 0;
    glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 1;
    w->action("SENT_JADWAL_HAPUS")->trigger();
    // No prompt was counted, so the sync check comes before the password and the user does not
    // type it in vain.
    EXPECT_EQ(asked_, 0);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0], "Data SMS terjadwal sedang di-sinkron. Coba sekali lagi.");
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_sent_jadwal = 31"), 1);
    glo::FLAG_SENT_JADWAL_SINKRON_INPROSES = 0;
    // password_ is still 1 from the inbox step, so this attempt passes the prompt and deletes the
    // row.
    w->action("SENT_JADWAL_HAPUS")->trigger();
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_sent_jadwal = 31"), 0);

    // Without the password rule the template goes at once and its list is asked to refresh.
    glo::FLAG_PASSWORD_HAPUS_SMS.set("T");
    asked_ = 0;
    glo::FLAG_TEMPLATE_REFRESH = 0;
    // The template was given to the table only, not to a cache, so the list is reread and then
    // checked to stand on row 41 before the delete.
    w->listPage(ListKind::Template)->reread();
    ASSERT_EQ(w->listPage(ListKind::Template)->currentId(), 41);
    w->action("TEMPLATE_HAPUS")->trigger();
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(count("select count(*) from template"), 0);
    EXPECT_EQ(glo::FLAG_TEMPLATE_REFRESH.load(), 1);
}

// The spam row comes from modem 3, but its inbox copy must carry modem 1 and be unread. Copy
// leaves the spam row in place; move adds an inbox row and removes the spam row.
TEST_F(MainCommandsDb, SpamCopyAndMoveStoreAnUnreadInboxRowOfModemOneAndLeaveItsSlotAlone) {
    ASSERT_TRUE(dbExec("insert into spam(id_spam, tanggal, no_handphone, pesan_sms, id_hardware) "
                       "values(51, '2024-05-01 08:00:00', '+62877', 'Promo murah', 3)"));
    SPAM_LIST_TPS sp;
    sp.ID = 51;
    sp.NO_HANDPHONE = "+62877";
    sp.PESAN_SMS = "Promo murah";
    sp.ID_HARDWARE = 3;
    add(CacheKind::Spam, sp);
    // Fills modem 1's incoming slot with recognisable values. The new inbox row is stored under
    // the same modem number, so a command that went through this slot would overwrite them.
    gloinb::INBOXSMS_NO_HANDPHONE[1].set("+62800modem1");
    gloinb::INBOXSMS_PESAN[1].set("milik modem 1");
    auto w = window();

    // Refused while an incoming SMS is being stored.
    glo::FLAG_INBOXINPROSES = 1;
    w->action("SPAM_COPY")->trigger();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0], "Proses sinkron SMS Inbox sedang berjalan. Coba lagi.");
    // A refused copy must leave no inbox row behind, as the later counts of 1 and 2 start from
    // zero.
    EXPECT_EQ(count("select count(*) from inbox"), 0);
    glo::FLAG_INBOXINPROSES = 0;

    w->action("SPAM_COPY")->trigger();
    EXPECT_EQ(count("select count(*) from inbox where no_handphone = '+62877' and pesan_sms = 'Promo murah' "
                    "and id_hardware = 1 and isread = 0"),
              1);
    EXPECT_EQ(count("select count(*) from spam where id_spam = 51"), 1);
    w->action("SPAM_MOVE")->trigger();
    // Two rows now: one from the copy and one from the move, both under modem 1.
    EXPECT_EQ(count("select count(*) from inbox where no_handphone = '+62877' and id_hardware = 1"), 2);
    EXPECT_EQ(count("select count(*) from spam where id_spam = 51"), 0);
    EXPECT_EQ(gloinb::INBOXSMS_NO_HANDPHONE[1].get(), "+62800modem1");
    EXPECT_EQ(gloinb::INBOXSMS_PESAN[1].get(), "milik modem 1");
    // The slots are global and outlive the fixture, so they are emptied by hand.
    gloinb::INBOXSMS_NO_HANDPHONE[1].set({});
    gloinb::INBOXSMS_PESAN[1].set({});
}

// Counters 1, 3 and 5 give a sum of 9. Keluar must keep that sum; Kirim sets 3 and 5 to 0 and
// leaves the 1, which does not count as failed.
TEST_F(MainCommandsDb, ResendResetsOnlyTheCountersOfFailedRowsAndKeluarChangesNothing) {
    ASSERT_TRUE(dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, counter_kirim) values "
                       "(61, '+6281', 'a', 1), (62, '+6282', 'b', 3), (63, '+6283', 'c', 5)"));
    auto w = window();
    MainWindowHooks h;
    h.openWindow = [](const QString&, const QStringList&, const QString&) { return true; };
    // Stands in for the popup menu and returns the name of the picked item at once. setHooks() is
    // given a new set, so openWindow is supplied again with it.
    h.popup = [](QMenu*) { return QStringLiteral("kirim_ulang_sms"); };
    w->setHooks(h);
    answer_ = 2;
    w->action("OUTBOX_SOLUSI")->trigger();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith("Tavo-SMS akan mengirimkan kembali SMS yang gagal terkirim(baris berwarna merah)."));
    EXPECT_EQ(buttons_[0], "Kirim|Keluar");
    EXPECT_EQ(count("select sum(counter_kirim) from outbox"), 9);
    answer_ = 1;
    w->action("OUTBOX_SOLUSI")->trigger();
    EXPECT_EQ(count("select counter_kirim from outbox where id_outbox = 61"), 1);
    EXPECT_EQ(count("select counter_kirim from outbox where id_outbox = 62"), 0);
    EXPECT_EQ(count("select counter_kirim from outbox where id_outbox = 63"), 0);
}

// The first schedule goes to a contact and the second to a group. The cached records here are
// given neither a phone number nor an interval, so +62899, H and M have to come from the database.
TEST_F(MainCommandsDb, ScheduledSmsSentNowHandsOverTheContactsNumberOrTheGroupWithItsInterval) {
    ASSERT_TRUE(dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(7, 'Ani', '+62899')"));
    ASSERT_TRUE(dbExec("insert into sent_jadwal(id_sent_jadwal, flag_kirim, id_kontak, id_grup, pesan_sms, "
                       "flag_flash_sms, id_hardware, flag_interval) values "
                       "(71, 'kontak', 7, 0, 'Rapat', 1, 2, 'H'), (72, 'grup', 0, 5, 'Libur', 0, 3, 'M')"));
    SENT_JADWAL_LIST_TPS j;
    j.ID_SENT_JADWAL = 71;
    j.FLAG_KIRIM = "kontak";
    j.ID_KONTAK = 7;
    j.PESAN_SMS = "Rapat";
    j.FLAG_FLASH_SMS = "1";
    j.ID_HARDWARE = 2;
    add(CacheKind::SentJadwal, j);
    // The same record is reused for the second row, so the contact id has to be set back to 0 for
    // a group schedule.
    j.ID_SENT_JADWAL = 72;
    j.FLAG_KIRIM = "grup";
    j.ID_KONTAK = 0;
    j.ID_GRUP = 5;
    j.PESAN_SMS = "Libur";
    j.FLAG_FLASH_SMS = "0";
    j.ID_HARDWARE = 3;
    add(CacheKind::SentJadwal, j);
    auto w = window();
    ListPage* p = w->listPage(ListKind::SentJadwal);
    ASSERT_EQ(p->currentId(), 71);

    w->action("SENT_JADWAL_KIRIM")->trigger();
    ComposeHandover h = composeHandoverSnapshot();
    EXPECT_EQ(h.NO_HANDPHONE, "+62899");
    EXPECT_EQ(h.FLAG_FLASH, 1);
    EXPECT_EQ(h.PESAN, "Rapat");
    EXPECT_EQ(h.ID, 71);
    EXPECT_EQ(h.ID_HARDWARE, 2);
    EXPECT_EQ(h.FROM, 3);
    EXPECT_EQ(h.FLAG_INTERVAL_SENT_JADWAL, "H");

    // Row 1 is the second schedule. The check of its id makes sure the next trigger acts on the
    // group and not on the contact again.
    p->list()->selectRow(1);
    ASSERT_EQ(p->currentId(), 72);
    w->action("SENT_JADWAL_KIRIM")->trigger();
    h = composeHandoverSnapshot();
    // The number from the first hand-over must not linger: a group message carries an empty number
    // and the group id 5.
    EXPECT_EQ(h.NO_HANDPHONE, "");
    EXPECT_EQ(h.ID_GRUP, 5);
    EXPECT_EQ(h.FLAG_FLASH, 0);
    EXPECT_EQ(h.FLAG_INTERVAL_SENT_JADWAL, "M");
    // The contact schedule opens the contact window and the group schedule the group window, one
    // each and in the order triggered.
    EXPECT_EQ(opened_, QStringList({"KIRIM_SMS_KONTAK(1)", "KIRIM_SMS_GRUP(1)"}));
}

}  // namespace
}  // namespace tavo

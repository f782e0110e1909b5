// The gates of the modem send step, through the modem thread and a simulated modem: the
// send-limit window, the pause after so many SMS, the random gap, the quota, the blacklist,
// the reference flags "I" and "L" and the footer.
#include "common/glo_paths.h"
#include "database/settings_store.h"
#include "tests/modem/engine_fixture.h"
#include "utility/date_numbers.h"

using namespace tavo;
using namespace tavo::test;
using namespace std::chrono_literals;

namespace {

// The tests drive these gates through process-wide glo arrays indexed by modem slot, here slot 1.
// Whatever one test leaves in them would hold back or let through SMS in the next, so the values
// are put back to zero after each test.
class modem_send_gates : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        glo::TIMER_SMS_SEND_OUTBOX_AWAL = 0;
        glo::TIMER_SMS_SEND_OUTBOX_AKHIR = 0;
        glo::MODEM_LIMIT_COUNTER_SMS[1] = 0;
        glo::MODEM_KIRIM_TUNDA_DETIK[1] = 0;
        glo::COUNTER_QUOTA_MODEM[1] = 0;
        glo::STATUS_QUOTA_MODEM[1] = 0;
    }
    // Slot 1 must be connected before a test starts the dispatcher, or an empty list of sent texts
    // would prove nothing about the gate. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    modemsim::ModemSimulator& ready() {
        auto& sim = addModem(1);
        startModem(1);
        EXPECT_TRUE(connected(1));
        return sim;
    }
    // The dates run from yesterday to tomorrow in both cases, so the date range holds even if
    // midnight passes during the test. The open and closed windows differ in their end hour alone.
    void limitWindow(bool open, long count) {
        const QDateTime now = clock::now();
        glo::MODEM_LIMIT_SEND_AKTIFKAN[1].set(QStringLiteral("Y"));
        glo::MODEM_LIMIT_SEND_TANGGAL1[1] = dateToNumber(now.date().addDays(-1));
        glo::MODEM_LIMIT_SEND_TANGGAL2[1] = dateToNumber(now.date().addDays(1));
        glo::MODEM_LIMIT_SEND_JAM1[1] = timeToNumber(open ? QTime(0, 0) : QTime(0, 0));
        glo::MODEM_LIMIT_SEND_JAM2[1] = timeToNumber(open ? QTime(23, 59, 59) : QTime(0, 1));
        glo::MODEM_LIMIT_SEND_JUMLAH_SMS[1] = count;
        glo::MODEM_LIMIT_COUNTER_SMS[1] = 0;
    }
    // Waits a little for anything more to happen, then gives the texts the modem took.
    static std::vector<std::string> settledTexts(modemsim::ModemSimulator& sim) {
        // That nothing more is sent cannot be waited for as an event, so a fixed 1.5 seconds is
        // allowed before the list is read. A shorter wait could miss an SMS that slipped past the
        // gate.
        std::this_thread::sleep_for(1500ms);
        std::vector<std::string> out;
        for (const auto& s : sim.sent()) out.push_back(s.text);
        return out;
    }
};

}  // namespace

// The limit is 2. The blacklisted row has the highest last argument, 9, and is taken first: the
// count goes to 1 and back to 0. Then "satu" makes 1, "dua" makes 2, and "tiga" has to wait. If
// the count were not given back, "dua" would be held and waitForSent(2) would time out.
TEST_F(modem_send_gates, TheSendLimitWindowCountsSmsAndGivesBackTheCountOfOneNotSent) {
    auto& sim = ready();
    limitWindow(true, 2);
    dbExec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone, blacklist_sms) "
                          "values (1, 'Diblok', '+628900', 'Y')"));
    const long blocked = outboxRow(QStringLiteral("+628900"), QStringLiteral("diblok"), 1, 9);
    outboxRow(QStringLiteral("+628901"), QStringLiteral("satu"), 1, 5);
    outboxRow(QStringLiteral("+628902"), QStringLiteral("dua"), 1, 4);
    const long third = outboxRow(QStringLiteral("+628903"), QStringLiteral("tiga"), 1, 3);
    // Started after all four rows are in the table, so the order of sending follows their
    // priorities and not the moment of insertion.
    kiz::startDispatcher();
    ASSERT_TRUE(sim.waitForSent(2, 15s));
    // The blacklisted row was counted, then dropped (deleted, never sent) and its count given back.
    EXPECT_EQ(settledTexts(sim), (std::vector<std::string>{"satu", "dua"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(blocked)}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(third)}), 1);
    EXPECT_EQ(glo::MODEM_LIMIT_COUNTER_SMS[1].load(), 2);
    // The counter is also stored as a setting, so the value in the database has to agree with the
    // one in memory.
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MDMLMTCOUNT1")), QStringLiteral("2"));
    glo::MODEM_LIMIT_SEND_AKTIFKAN[1].set({});
}

TEST_F(modem_send_gates, OutsideTheSendLimitWindowNothingGoes) {
    auto& sim = ready();
    limitWindow(false, 10);
    // The limit of 10 is far from reached, so the closed hours are what holds this row. A held row
    // must not use up an attempt or a place in the limit, hence the two zero checks below.
    const long id = outboxRow(QStringLiteral("+628904"), QStringLiteral("di luar jam"), 1);
    kiz::startDispatcher();
    EXPECT_TRUE(settledTexts(sim).empty());
    EXPECT_EQ(count(QStringLiteral("select counter_kirim from outbox where id_outbox = ?"), {qlonglong(id)}), 0);
    EXPECT_EQ(glo::MODEM_LIMIT_COUNTER_SMS[1].load(), 0);
    glo::MODEM_LIMIT_SEND_AKTIFKAN[1].set({});
}

TEST_F(modem_send_gates, APauseFollowsSoManySmsAndARandomGapHoldsTheNext) {
    struct Case {
        const char* what;
        long pauseAfter, pauseSeconds, gapFrom, gapTo;
        // Also gives what stays in the outbox: with four rows queued, 2 sent leaves 2 and 0 sent
        // leaves 4.
        size_t sentBeforeTheWait;
    } cases[] = {{"pause after two", 2, 3600, 0, 0, 2}, {"one-hour gap", 0, 0, 3600, 3600, 0}};
    // An hour is far longer than the test, so whatever a wait holds back stays held while it is
    // checked. In the second case both ends of the random range are 3600, which makes the gap
    // certain, and even the first SMS has to wait for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glo::MODEM_KIRIM_TUNDA_SMS[1] = c.pauseAfter;
        glo::MODEM_KIRIM_TUNDA_DETIK[1] = c.pauseSeconds;
        glo::TIMER_SMS_SEND_OUTBOX_AWAL = c.gapFrom;
        glo::TIMER_SMS_SEND_OUTBOX_AKHIR = c.gapTo;
        auto& sim = ready();
        for (int i = 0; i < 4; ++i) outboxRow(QStringLiteral("+62891%1").arg(i), QStringLiteral("jeda %1").arg(i), 1);
        kiz::startDispatcher();
        if (c.sentBeforeTheWait) ASSERT_TRUE(sim.waitForSent(c.sentBeforeTheWait, 15s));
        EXPECT_EQ(settledTexts(sim).size(), c.sentBeforeTheWait);
        EXPECT_EQ(count(QStringLiteral("select count(*) from outbox")), 4 - static_cast<long>(c.sentBeforeTheWait));
        if (c.pauseAfter) EXPECT_EQ(glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[1].load(), 1);
        if (c.gapFrom) EXPECT_EQ(glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[1].load(), 1);
        // The engine has to be stopped and joined before the simulators go, since its modem thread
        // may still be talking to one. The outbox is emptied too: the two rows left by the first
        // case would make six in the second, where four are expected.
        kiz::stopEngine();
        ASSERT_TRUE(kiz::joinEngine(15000));
        sims_.clear();
        dbExec(QStringLiteral("delete from outbox"));
    }
}

TEST_F(modem_send_gates, AModemOverItsQuotaSendsNothing) {
    auto& sim = ready();
    glo::QUOTA_MODEM[1] = 5;
    // A counter equal to the quota already blocks: 5 of 5 leaves no room for a sixth. The row must
    // stay in the outbox, not be dropped.
    glo::COUNTER_QUOTA_MODEM[1] = 5;
    const long id = outboxRow(QStringLiteral("+628920"), QStringLiteral("kuota"), 1);
    kiz::startDispatcher();
    EXPECT_TRUE(settledTexts(sim).empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(id)}), 1);
    EXPECT_EQ(glo::STATUS_QUOTA_MODEM[1].load(), 2);
    glo::QUOTA_MODEM[1] = 0;
}

TEST_F(modem_send_gates, ReferenceFlagsMarkTheInboxOrSkipTheSentRowAndTheFooterIsCutIn) {
    auto& sim = ready();
    glo::FOOTER_SMS_LINE1.set(QStringLiteral("Toko Maju"));
    glo::FOOTER_SMS_LINE2.set(QStringLiteral("Jl. Lima"));
    ASSERT_TRUE(dbExec(QStringLiteral("insert into inbox (id_inbox, tanggal, no_handphone, pesan_sms, id_hardware, ikon) "
                                      "values (77, now(), '+628930', 'tanya', 1, '')")));
    const long reply = outboxRow(QStringLiteral("+628930"), QStringLiteral("jawab"), 1, 9);
    // With flag "I", sending this row must copy its ikon "R" to the inbox row named by
    // id_referensi, 77, whose own ikon starts out empty.
    dbExec(QStringLiteral("update outbox set flag_referensi = 'I', ikon = 'R', id_referensi = 77 where id_outbox = ?"),
           {qlonglong(reply)});
    const long log = outboxRow(QStringLiteral("+628931"), QStringLiteral("log aktivitas"), 1, 8);
    dbExec(QStringLiteral("update outbox set flag_referensi = 'L' where id_outbox = ?"), {qlonglong(log)});
    // Long enough to force a cut. The trimmed footer has 9 + 2 + 8 = 19 characters, so 160 - 19 =
    // 141 of the 200 letters are expected in front of it.
    const QString longText(200, u'x');
    outboxRow(QStringLiteral("+628932"), longText, 1, 7);
    kiz::startDispatcher();
    ASSERT_TRUE(sim.waitForSent(3, 15s));
    // The modem takes a text before the database work for it is finished. The queries on sent and
    // inbox below would be a race without waiting for the outbox to empty.
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from outbox")) == 0; }));
    const QString footer = QStringLiteral("\r\nToko Maju\r\nJl. Lima");
    const auto sent = sim.sent();
    EXPECT_EQ(QString::fromStdString(sent[0].text), QStringLiteral("jawab") + footer);
    // Cut to leave the footer room in 160 characters.
    EXPECT_EQ(dbScalar(QStringLiteral("select pesan_sms from sent where no_handphone = '+628932'")).toString(),
              QString(160 - footer.trimmed().size(), u'x') + footer);
    EXPECT_EQ(dbScalar(QStringLiteral("select ikon from inbox where id_inbox = 77")).toString(), QStringLiteral("R"));
    // "L": sent, no sent row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sent where no_handphone = '+628931'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sent where no_handphone = '+628930' and pesan_sms = ?"),
                    {QStringLiteral("jawab") + footer}),
              1);
    // Three SMS went out but two rows are expected, as the one with flag "L" leaves none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sent")), 2);
}

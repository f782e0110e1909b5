/*
 * Checks the notices, channel warnings and daily report of the notification code, first as pure
 * text and decision functions, then through the tick that drives them. The database tests share a
 * fixture that fixes the clock at five past midnight, switches the modems off and routes sounds
 * and popups to a recorder, while message boxes are read from the captured output. Settings,
 * counters and flags are process-wide globals, so each test sets what it relies on and teardown
 * puts several of them back. Nearly all tests call the tick by hand and count calls; the last one
 * runs the real thread and must join it before reading the recorder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "modem/notification.h"
#include "modem/notifier.h"
#include "tests/support/qt_print.h"
#include "tests/support/captured_output.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

// Stands in for the engine's notifier and keeps calls in arrival order. Title and text are joined
// with '|', so one string comparison covers both. The lists have no lock, so a test that runs the
// thread reads them after the join.
struct RecordingNotifier : EngineNotifier {
    QStringList sounds;
    QStringList popups;
    void playSound(const QString& path) override { sounds << path; }
    void popup(const QString& title, const QString& text) override { popups << title + QLatin1Char('|') + text; }
};

TEST(NotificationTest, TextsOfTheNoticeAndTheDailyReport) {
    EXPECT_EQ(sentNoticeText(5), QStringLiteral("5 SMS telah terkirim."));
    // The values sit on both sides of each group boundary: 999 stays whole, 1000 becomes "1.000",
    // and 1234567 needs two dots.
    const std::pair<qint64, const char*> groups[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234, "1.234"}, {123456, "123.456"}, {1234567, "1.234.567"}};
    for (const auto& [value, text] : groups) EXPECT_EQ(groupThousands(value), QString::fromLatin1(text));
    // The installation ID arrives with trailing blanks, which must not reach the '#'-separated
    // text. The date is written day first, and the incoming count 1234 is grouped as "1.234".
    EXPECT_EQ(dailyReportText(QStringLiteral("CAB-07   "), QDate(2024, 3, 1), 1234, 5),
              QStringLiteral("LOG#CAB-07#01-03-2024#1.234#5"));
}

TEST(NotificationTest, ChannelProblemsAndTheirTexts) {
    struct Case {
        const char* name;
        ChannelCheckInput in;
        ChannelProblem problem;
    };
    // Builds the common starting point with one modem able to send somewhere. channelModemCanSend
    // keeps its default, so a case for an ordinary modem has to set it to count as able to send.
    const auto input = [](bool on, const char* choice, long channel) {
        ChannelCheckInput in;
        in.feature = QStringLiteral("Auto-Reply");
        in.switchedOn = on;
        in.channelChoice = QString::fromLatin1(choice);
        in.channel = channel;
        in.anyModemCanSend = true;
        return in;
    };
    // Each variant changes one field of a case that would otherwise report a problem, which ties
    // the None result to that field alone.
    ChannelCheckInput prefixOn = input(true, "2", 9901);
    prefixOn.prefixFilterOn = true;
    ChannelCheckInput maskingSet = input(true, "2", 9903);
    maskingSet.maskingAccountSet = true;
    ChannelCheckInput noModemSends = input(true, "2", 3);
    noModemSends.anyModemCanSend = false;
    ChannelCheckInput modemSends = input(true, "2", 3);
    modemSends.channelModemCanSend = true;
    // Choice "1" answers through the receiving modem, so the channel number is not examined;
    // choice "2" uses the given channel and may carry trailing blanks. Channel 9901 depends on the
    // prefix filter, 9903 on a masking account, and 3 on that modem being able to send. An unknown
    // channel such as 77 yields None, not a warning.
    const Case cases[] = {
        {"switched off", input(false, "2", 9901), ChannelProblem::None},
        {"receiving modem answers", input(true, "1", 9901), ChannelProblem::None},
        {"choice with blanks", input(true, "2  ", 9901), ChannelProblem::PrefixFilterOff},
        {"prefix filter on", prefixOn, ChannelProblem::None},
        {"masking without account", input(true, "2", 9903), ChannelProblem::MaskingAccountMissing},
        {"masking with account", maskingSet, ChannelProblem::None},
        {"receive-only modem", input(true, "2", 3), ChannelProblem::ModemCannotSend},
        {"no modem can send at all", noModemSends, ChannelProblem::None},
        {"modem can send", modemSends, ChannelProblem::None},
        {"stale channel", input(true, "2", 77), ChannelProblem::None},
    };
    for (const Case& c : cases) EXPECT_EQ(channelProblem(c.in), c.problem) << c.name;

    EXPECT_EQ(channelProblemText(ChannelProblem::PrefixFilterOff, QStringLiteral("Auto-Reply"), 9901),
              QStringLiteral("Seting Modem pada fitur Auto-Reply menggunakan MODEM OTOMATIS.\r\n"
                             "Saat ini fitur PREFIX NOMOR tidak diaktifkan. Auto-Reply tidak akan berjalan.\r\n\r\n"
                             "Aktifkan fitur PREFIX NOMOR ?"));
    EXPECT_EQ(channelProblemText(ChannelProblem::MaskingAccountMissing, QStringLiteral("Auto-Forward"), 9903),
              QStringLiteral("Seting Modem pada fitur Auto-Forward menggunakan MODEM MASKING.\r\n"
                             "Saat ini konfigurasi Akun Masking belum di-set. Auto-Forward tidak akan berjalan.\r\n\r\n"
                             "Lakukan seting Akun Masking sekarang ?"));
    EXPECT_EQ(channelProblemText(ChannelProblem::ModemCannotSend, QStringLiteral("Auto-Respond"), 3),
              QStringLiteral("Seting Modem pada fitur Auto-Respond menggunakan MODEM ke-3.\r\n"
                             "Saat ini modem tersebut tidak dapat digunakan untuk mengirim SMS. Auto-Respond tidak "
                             "akan berjalan.\r\n\r\nSegera ubah seting modem pada menu File / Seting Auto-Respond"));
}

class NotificationDbTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the code below would go on with a database that is not ready.
        if (HasFatalFailure()) return;
        // The log path points into the test's own output directory, which keeps report runs away
        // from a real log file.
        glo::LOGPXU.set(out_.filePath(QStringLiteral("logpxu.dat")));
        notifier_ = std::make_shared<RecordingNotifier>();
        setEngineNotifier(notifier_);
        // Tests start with all modems at "0" and enable just what they need: "1" receives only,
        // "2" can also send.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        glo::COUNTER_NOTIFIKASI_SMS_OUT = 0;
        // Just after midnight on 2 March, "yesterday" is 1 March, the day the report has to cover.
        clock::setFixed(QDateTime(QDate(2024, 3, 2), QTime(0, 5)));
        setNotificationPeriods({});
    }
    void TearDown() override {
        // The engine's global notifier and clock outlive the fixture, so both are put back before
        // the next test starts.
        setEngineNotifier(nullptr);
        clock::reset();
        glo::LOGPXU.set({});
        glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("T"));
        glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("T"));
        glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("T"));
        glo::ID_TAILORMADE.set({});
        test::SchemaDbTest::TearDown();
    }
    test::CapturedOutput out_;
    std::shared_ptr<RecordingNotifier> notifier_;
};

TEST_F(NotificationDbTest, SentNoticeEveryThreeTicks) {
    glo::WAV_SENT.set(QStringLiteral("kirim.wav"));
    glo::NOTIFIKASI_POPUP_SMS_KELUAR.set(QStringLiteral("Y"));
    glo::PROGRAM_PATH.set(QStringLiteral("/opt/tavo"));
    glo::TIMER_NOTIFIKASI_SMS_OUT = 0;
    glo::COUNTER_NOTIFIKASI_SMS_OUT = 5;
    // The tick counter was set to 0, so the first two calls just count and the third shows the
    // notice. A counter left over from another test would shift this.
    notificationTick();
    notificationTick();
    EXPECT_TRUE(notifier_->popups.isEmpty());
    notificationTick();
    EXPECT_EQ(notifier_->popups, QStringList{QStringLiteral("SMS Terkirim|5 SMS telah terkirim.")});
    // A bare file name is looked up in the Suara directory below the program path.
    EXPECT_EQ(notifier_->sounds, QStringList{QStringLiteral("/opt/tavo/Suara/kirim.wav")});
    EXPECT_EQ(glo::COUNTER_NOTIFIKASI_SMS_OUT, 0);
    for (int i = 0; i < 3; ++i) notificationTick();  // nothing sent: nothing shown
    EXPECT_EQ(notifier_->popups.size(), 1);

    glo::WAV_SENT.set(QStringLiteral("Tanpa Suara"));
    glo::NOTIFIKASI_POPUP_SMS_KELUAR.set(QStringLiteral("T"));
    glo::COUNTER_NOTIFIKASI_SMS_OUT = 2;
    // With sound and popup both off nothing is shown, yet the counter is still cleared. The two
    // messages therefore do not turn up in a later notice once the options are on again.
    notifySentSms();
    EXPECT_EQ(notifier_->popups.size(), 1);
    EXPECT_EQ(notifier_->sounds.size(), 1);
    EXPECT_EQ(glo::COUNTER_NOTIFIKASI_SMS_OUT, 0);

    // the loaded default is a whole path and is played as it stands
    glo::WAV_SENT.set(QStringLiteral("/opt/tavo/Suara/Sent.wav"));
    glo::COUNTER_NOTIFIKASI_SMS_OUT = 1;
    notifySentSms();
    EXPECT_EQ(notifier_->sounds.value(1), QStringLiteral("/opt/tavo/Suara/Sent.wav"));
}

TEST_F(NotificationDbTest, ChannelChecksAskAndActOnTheAnswer) {
    // Three features are set up with a different problem each: Auto-Reply on 9901 with the prefix
    // filter off, Auto-Forward on 9903 without a complete account, and Auto-Respond on a modem
    // that only receives.
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_REPLY_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_REPLY_MODEM_TERTENTU = 9901;
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_FORWARD_MODEM_TERTENTU = 9903;
    glom::MASKING_USER.set(QStringLiteral("user"));
    // A user name without a password still counts as a missing account.
    glom::MASKING_PASSWORD.set({});
    int opened = 0;
    setMaskingAccountWindow([&](const QString&) { ++opened; });
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
    glo::AUTO_RESPOND_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_RESPOND_MODEM_TERTENTU = 3;
    glo::FILTER_MODEM[3].set(QStringLiteral("1"));
    // Modem 1 must be able to send, or the warning about modem 3 would be dropped, as the end of
    // this test shows.
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));

    // The channel checks are due on tick 30, so 29 ticks must leave no box behind.
    for (int i = 0; i < 29; ++i) notificationTick();
    EXPECT_TRUE(out_.boxes().isEmpty());
    notificationTick();
    QStringList boxes = out_.boxes();
    // Fatal on purpose: the lines below index the list. The expected order is Auto-Reply,
    // Auto-Respond, Auto-Forward, which differs from the order of the settings above.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Auto-Reply menggunakan MODEM OTOMATIS")));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("Auto-Respond menggunakan MODEM ke-3.")));
    EXPECT_TRUE(boxes[2].contains(QStringLiteral("Auto-Forward menggunakan MODEM MASKING")));
    // The prefix question defaults to "Ya": the filter is switched on and stored.
    EXPECT_EQ(glo::AKTIFKAN_FILTER_PREFIX.get(), QStringLiteral("Y"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("AKTFPREFIX")), QStringLiteral("Y"));
    // The masking question defaults to "Tidak": no window.
    EXPECT_EQ(opened, 0);
    // The callback holds a reference to the local variable opened, so it has to be removed before
    // the test returns.
    setMaskingAccountWindow(nullptr);

    // With no modem able to send, the receive-only modem gets no hint.
    glo::FILTER_MODEM[1].set(QStringLiteral("0"));
    out_.clearBoxes();
    checkAnswerChannels();
    boxes = out_.boxes();
    // One box is left of three: the prefix filter was switched on by the first round, and modem 3
    // is passed over now that no modem can send.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("MODEM MASKING")));
}

TEST_F(NotificationDbTest, DailyReportIsQueuedOnceADay) {
    glo::ID_INSTALASI.set(QStringLiteral("BANK-01 "));
    glo::TM_NOMOR_SERVER_KERBOSI.set(QStringLiteral("+62811999"));
    EXPECT_EQ(TM_CEK_KIRIM_LOG_SMS_KERBOSI(), 0);  // modems 1..8 all off
    // Modem 9 can send but lies outside the range the report looks at, so the result stays 0 and
    // nothing is queued.
    glo::FILTER_MODEM[9].set(QStringLiteral("2"));
    EXPECT_EQ(TM_CEK_KIRIM_LOG_SMS_KERBOSI(), 0);
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from outbox_2insert")).toInt(), 0);

    glo::FILTER_MODEM[2].set(QStringLiteral("1"));
    glo::FILTER_MODEM[4].set(QStringLiteral("2"));
    glo::FILTER_MODEM[6].set(QStringLiteral("2"));
    // More than a thousand rows are needed to bring the thousands separator into the stored
    // report.
    for (int i = 0; i < 1234; ++i)
        ASSERT_TRUE(dbExec(QStringLiteral("insert into inbox(tanggal, no_handphone) values('2024-03-01 10:00:00', 'x')")));
    // These rows test the edges of the day: 00:01 on 2 March is too late, 23:59:59 on 1 March
    // still counts, and 29 February is too early. That leaves 1234 received and 1 sent.
    ASSERT_TRUE(dbExec(QStringLiteral("insert into inbox(tanggal, no_handphone) values('2024-03-02 00:01:00', 'x')")));
    ASSERT_TRUE(dbExec(QStringLiteral("insert into sent(tanggal, no_handphone) values('2024-03-01 23:59:59', 'x'), "
                                      "('2024-02-29 12:00:00', 'x')")));
    // The result is 1 when a report was queued and 2 when this day's report already exists; the
    // single row below confirms that the second call added nothing.
    EXPECT_EQ(TM_CEK_KIRIM_LOG_SMS_KERBOSI(), 1);
    EXPECT_EQ(TM_CEK_KIRIM_LOG_SMS_KERBOSI(), 2);
    const Rows rows = dbSelect(QStringLiteral("select no_handphone, pesan_sms, prioritas, id_hardware, flag_referensi, "
                                              "flag_flash, ikon from outbox_2insert"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("+62811999"));
    EXPECT_TRUE(rows[0][1].toString().startsWith(QStringLiteral("LOG#BANK-01#01-03-2024#1.234#1")))
        << rows[0][1].toString().toStdString();
    EXPECT_EQ(rows[0][2].toInt(), 9);
    // Modem 2 only receives, so the report goes to modem 4, the lowest number that can send, ahead
    // of 6.
    EXPECT_EQ(rows[0][3].toInt(), 4);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("L"));
    EXPECT_EQ(rows[0][5].toString(), QStringLiteral("T"));
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("S"));

    // The next day there is a new report.
    clock::advance(24LL * 3600 * 1000);
    EXPECT_EQ(TM_CEK_KIRIM_LOG_SMS_KERBOSI(), 1);
}

TEST_F(NotificationDbTest, DailyReportRunsFromTheTickOnlyInTheCustomerBuild) {
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));
    // These periods bring the report within five ticks. The first loop runs ten, so its empty
    // result comes from the unset ID and not from too few ticks.
    setNotificationPeriods({1000, 300, 3000, 500, 1});
    for (int i = 0; i < 10; ++i) notificationTick();
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from outbox_2insert")).toInt(), 0);
    // The ID is recognised in lower case and with a trailing blank.
    glo::ID_TAILORMADE.set(QStringLiteral("pxu "));
    for (int i = 0; i < 5; ++i) notificationTick();
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from outbox_2insert")).toInt(), 1);
}

TEST_F(NotificationDbTest, ThreadStartsAndEnds) {
    setNotificationPeriods({5, 300, 3000, 60000, 1});
    glo::NOTIFIKASI_POPUP_SMS_KELUAR.set(QStringLiteral("Y"));
    glo::COUNTER_NOTIFIKASI_SMS_OUT = 1;
    ASSERT_TRUE(startNotificationThread());
    // Waits up to about four seconds (400 times 10 ms) for the thread to clear the counter, and
    // goes on as soon as it has.
    for (int i = 0; i < 400 && glo::COUNTER_NOTIFIKASI_SMS_OUT != 0; ++i) QThread::msleep(10);
    EXPECT_EQ(glo::FLAG_SINKRON_LAIN2_DIALOG, 1);
    stopNotificationThread();
    joinNotificationThread();
    // The flag is 1 while the thread runs and is back at 0 after the join, so the order of stop,
    // join and check matters.
    EXPECT_EQ(glo::FLAG_SINKRON_LAIN2_DIALOG, 0);
    EXPECT_EQ(notifier_->popups.size(), 1);
}

}  // namespace
}  // namespace tavo::kiz

/*
 * Drives the message scheduler against a real schema with a fixed clock: rows go into the schedule
 * and contact tables, a check or birthday run is called, and the outbox staging table shows what
 * was sent. Birthday runs do not send by themselves; they add once-only schedules that a later
 * check picks up, so the two halves meet in one test. Time moves just when a test sets or advances
 * the clock, which makes limits testable to the second. Run flags, modem filters and birthday
 * settings are globals that SetUp resets before each test. The last test replaces direct calls
 * with the real thread.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "modem/scheduler.h"
#include "tests/support/qt_print.h"
#include "tests/support/captured_output.h"
#include "tests/support/schema_db_test.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"

namespace tavo {
namespace {

class SchedulerDbTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        glo::FLAG_EXIT_PROGRAM = 0;
        glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
        glo::FLAG_SMS_TERJADWAL_BERJALAN = 0;
        // The tick does nothing until this flag is set, so tests that use the tick or the thread
        // depend on it.
        glo::MAIN_WINDOW_OPEN_AND_READY = 1;
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        // The text carries a placeholder and ends in a single quote, so it also shows that the
        // message passes unharmed through the database and the list cache.
        glo::PESAN_SMS_ULTAH.set(QStringLiteral("Selamat ulang tahun, <NAMA>! Jangan lupa makan'"));
        // The default clock of 09:00 lies between the first two times, which leaves one of them
        // ahead. The third is 0 and adds no greeting in these tests.
        glo::JAM_SMS_ULTAH1 = TIME(7, 0, 0);
        glo::JAM_SMS_ULTAH2 = TIME(12, 0, 0);
        glo::JAM_SMS_ULTAH3 = 0;
        glo::ID_MODEM_ULTAH = 0;
        kiz::setSchedulerPeriods({});
        set(2024, 6, 10, 9, 0);  // a Monday
    }
    void TearDown() override {
        clock::reset();
        glo::MAIN_WINDOW_OPEN_AND_READY = 0;
        test::SchemaDbTest::TearDown();
    }
    static void set(int y, int m, int d, int hh, int mm, int ss = 0) {
        clock::setFixed(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
    }
    // Inserts a schedule and returns its ID. Kind is "T" once, "H" daily, "M" weekly or "B"
    // monthly; hari counts from 1 for Monday to 7 for Sunday, tgl is the day of the month and
    // detik the repeat interval in seconds. EXPECT is used because ASSERT needs a function that
    // returns void.
    qint64 addSchedule(const QString& kind, const QString& tglMulai, const QString& jamKirim, int hari = 0,
                       int tgl = 0, qint64 detik = 0, const QString& jamBerakhir = QStringLiteral("23:59:59")) {
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into sent_jadwal(flag_kirim, id_grup, no_handphone_awal, pesan_sms, "
                                          "flag_flash_sms, id_hardware, flag_interval, jam_kirim, jam_berakhir, "
                                          "detik_interval, hari_kirim_mingguan, tgl_kirim_bulanan, tgl_mulai, "
                                          "flag_kirim_sms) values('kontak', 0, '+62811', 'x', 0, 9901, ?, ?, ?, ?, "
                                          "?, ?, ?, 'Y')"),
                           {kind, jamKirim, jamBerakhir, detik, hari, tgl, tglMulai}))
            << q.error().toStdString();
        return q.lastInsertId().toLongLong();
    }
    static int staged() { return dbScalar(QStringLiteral("select count(*) from outbox_2insert")).toInt(); }
    // Staged messages carry the schedule's ID in id_referensi, so they can still be counted after
    // the schedule row itself is gone.
    static int stagedFor(qint64 id) {
        return dbScalar(QStringLiteral("select count(*) from outbox_2insert where id_referensi = ?"), {id}).toInt();
    }
    // The name is built from the ID, so contact 1 is "K1", which a later test expects in the
    // greeting. A failed ASSERT leaves this helper only; the calling test continues.
    static void addContact(long id, const QDate& born, const QString& number) {
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone, tgl_lahir) "
                                          "values(?, ?, ?, ?)"),
                           {qint64(id), QStringLiteral("K%1").arg(id), number, born.toString(Qt::ISODate)}));
    }
    // Tests read these columns by position, so a change to the select list has to be carried over
    // to the indexes. The sort order makes rows[0] the lowest contact ID and its earliest time.
    static Rows birthdaySchedules() {
        return dbSelect(QStringLiteral("select id_kontak, tanggal, keterangan_flag_kirim, pesan_sms, id_hardware, "
                                       "jam_kirim, tgl_mulai, flag_interval, flag_kirim, no_handphone_awal "
                                       "from sent_jadwal order by id_kontak, jam_kirim"));
    }
    // Gives an empty string both for a contact without a kontak_ext row and for one whose mark was
    // cleared.
    static QString mark(long id) {
        return dbScalar(QStringLiteral("select sms_ultah from kontak_ext where id_kontak = ?"), {qint64(id)}).toString();
    }

    test::CapturedOutput out_;
};

TEST_F(SchedulerDbTest, OnceOnlyFiresAtTheFirstCheckEvenWhenItsDayHasPassed) {
    const qint64 today = addSchedule(QStringLiteral("T"), QStringLiteral("2024-06-10"), QStringLiteral("08:00:00"));
    const qint64 missed = addSchedule(QStringLiteral("T"), QStringLiteral("2024-06-09"), QStringLiteral("23:00:00"));
    const qint64 later = addSchedule(QStringLiteral("T"), QStringLiteral("2024-06-10"), QStringLiteral("10:00:00"));
    // The clock time decides the order, not the date: 08:00 today goes before 23:00 yesterday. The
    // missed one fires at 09:00 although 23:00 is still ahead today, because its date has passed.
    GET_TRIGGER_SENT_JADWAL();  // one once-only schedule per check, earliest time first
    EXPECT_EQ(stagedFor(today), 1);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(missed), 1);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(later), 0);
    set(2024, 6, 10, 10, 0);
    // The first check sends the 10:00 schedule; the second would expose a repeat.
    GET_TRIGGER_SENT_JADWAL();
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(later), 1);
    EXPECT_EQ(staged(), 3);
    // A once-only schedule is deleted after it has been sent, which is what keeps it from firing
    // again.
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from sent_jadwal")).toInt(), 0);
}

TEST_F(SchedulerDbTest, DailyRepeatsWithinItsWindowAndStartsAgainNextDay) {
    // Every 600 seconds between 08:00 and 17:00. The start date is days back, so only the time of
    // day and the interval decide.
    const qint64 id = addSchedule(QStringLiteral("H"), QStringLiteral("2024-06-01"), QStringLiteral("08:00:00"), 0, 0,
                                  600, QStringLiteral("17:00:00"));
    set(2024, 6, 10, 7, 59, 59);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 0);
    set(2024, 6, 10, 8, 0, 2);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 1);
    // The interval runs from the actual send at 08:00:02, not from the planned 08:00:00. At
    // 08:10:01 just 599 seconds have passed; one more second makes it due.
    clock::advance(599 * 1000);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 1);
    clock::advance(1000);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 2);
    set(2024, 6, 10, 17, 0, 1);
    // Far more than 600 seconds have passed by 17:00:01, so it is the end of the window that holds
    // this one back.
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 2);
    set(2024, 6, 11, 8, 0, 0);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(id), 3);
}

TEST_F(SchedulerDbTest, WeeklyAndMonthlyFireOnceOnTheirDay) {
    const qint64 monday = addSchedule(QStringLiteral("M"), QStringLiteral("2024-01-01"), QStringLiteral("08:00:00"), 1);
    const qint64 sunday = addSchedule(QStringLiteral("M"), QStringLiteral("2024-01-01"), QStringLiteral("08:00:00"), 7);
    // Day 31 does not exist in each month. In June it falls on the 30th, the last day; in July the
    // 30th must stay silent because the 31st is still to come.
    const qint64 day31 = addSchedule(QStringLiteral("B"), QStringLiteral("2024-01-01"), QStringLiteral("08:00:00"), 0, 31);
    // The clock stands still over several checks, so a count of 1 shows that a weekly schedule
    // fires once on its day and not at each check.
    for (int i = 0; i < 3; ++i) GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(monday), 1);
    EXPECT_EQ(stagedFor(sunday), 0);
    EXPECT_EQ(stagedFor(day31), 0);
    set(2024, 6, 16, 8, 30);  // Sunday
    GET_TRIGGER_SENT_JADWAL();
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(sunday), 1);
    set(2024, 6, 30, 8, 0);  // last day of June, a Sunday as well
    for (int i = 0; i < 3; ++i) GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(sunday), 2);
    EXPECT_EQ(stagedFor(day31), 1);
    set(2024, 7, 30, 8, 0);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(day31), 1);
    set(2024, 7, 31, 8, 0);
    GET_TRIGGER_SENT_JADWAL();
    EXPECT_EQ(stagedFor(day31), 2);
}

TEST_F(SchedulerDbTest, TickRunsChecksEveryThreeAndBirthdaysEveryFiveTicksOnceTheMainWindowIsReady) {
    addSchedule(QStringLiteral("T"), QStringLiteral("2024-06-10"), QStringLiteral("08:00:00"));
    addContact(1, QDate(1990, 6, 10), QStringLiteral("+62811"));
    glo::TIMER_CEK_SMS_JADWAL = 0;
    glo::TIMER_PROSES_ULTAH = 0;
    glo::MAIN_WINDOW_OPEN_AND_READY = 0;
    // Ticks before the window is ready are not counted. Otherwise the ten calls here would make a
    // check due at once, instead of on the third tick after the flag is set.
    for (int i = 0; i < 10; ++i) kiz::schedulerTick();
    EXPECT_EQ(staged(), 0);
    EXPECT_TRUE(mark(1).isEmpty());
    glo::MAIN_WINDOW_OPEN_AND_READY = 1;
    kiz::schedulerTick();
    kiz::schedulerTick();
    EXPECT_EQ(staged(), 0);
    kiz::schedulerTick();
    EXPECT_EQ(staged(), 1);
    kiz::schedulerTick();
    EXPECT_TRUE(mark(1).isEmpty());
    // Fifth tick since the window became ready: the birthday run leaves its mark on the contact.
    kiz::schedulerTick();
    EXPECT_EQ(mark(1), QStringLiteral("Y"));
}

TEST_F(SchedulerDbTest, BirthdayGreetingIsScheduledOncePerContactForTheTimesStillAhead) {
    addContact(1, QDate(1990, 6, 10), QStringLiteral("+62811"));  // birthday today
    addContact(2, QDate(2024, 6, 10), QStringLiteral("+62812"));  // born today
    addContact(3, QDate(1985, 6, 10), QStringLiteral("+62813"));  // already marked
    addContact(4, QDate(1985, 6, 11), QStringLiteral("+62814"));  // tomorrow
    addContact(5, QDate(1970, 6, 10), QStringLiteral("+62815"));  // has a birthday schedule already
    ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_ext(id_kontak, sms_ultah) values(3, 'Y')")));
    ASSERT_TRUE(dbExec(QStringLiteral("insert into sent_jadwal(id_kontak, keterangan_flag_kirim, flag_interval, "
                                      "tgl_mulai, jam_kirim) values(5, 'SMS Ultah, 10-06-2024 20:00:00', 'T', "
                                      "'2024-06-10', '20:00:00')")));
    glo::FLAG_SENT_JADWAL_REFRESH = 0;
    PROSES_ULTAH(0);
    // The second run must add nothing, because the first one has marked contact 1.
    PROSES_ULTAH(0);
    Rows rows = birthdaySchedules();
    // Two rows: the new greeting for contact 1 and the schedule contact 5 already had. Contacts 2,
    // 3 and 4 get none. At 09:00 the 07:00 greeting is past, so 12:00 is the one time left for
    // contact 1.
    ASSERT_EQ(rows.size(), 2u);
    const Row& r = rows[0];
    EXPECT_EQ(r[0].toInt(), 1);
    EXPECT_EQ(r[1].toDateTime(), QDateTime(QDate(2024, 6, 10), QTime(12, 0)));
    EXPECT_EQ(r[2].toString(), QStringLiteral("SMS Ultah, 10-06-2024 12:00:00"));
    // The placeholder is stored as it is and replaced by the name when the message is staged.
    EXPECT_EQ(r[3].toString(), QStringLiteral("Selamat ulang tahun, <NAMA>! Jangan lupa makan'"));
    EXPECT_EQ(r[4].toInt(), 9901);
    EXPECT_EQ(r[7].toString(), QStringLiteral("T"));
    EXPECT_EQ(r[8].toString(), QStringLiteral("kontak"));
    EXPECT_EQ(r[9].toString(), QStringLiteral("+62811"));
    EXPECT_EQ(mark(1), QStringLiteral("Y"));
    // Someone born today is not greeted and, just as important, not marked; a mark here would
    // block the greeting a year later.
    EXPECT_TRUE(mark(2).isEmpty());
    EXPECT_EQ(glo::FLAG_SENT_JADWAL_REFRESH, 1);
    {
        // The list shows the greeting at once, quote and all.
        CacheFile cache(CacheKind::SentJadwal);
        ASSERT_TRUE(cache.open()) << cache.error().toStdString();
        SENT_JADWAL_LIST_TPS listed;
        ASSERT_TRUE(cache.get(dbScalar(QStringLiteral("select id_sent_jadwal from sent_jadwal where id_kontak = 1"))
                                  .toLongLong(),
                              &listed));
        EXPECT_EQ(listed.FLAG_KIRIM, QStringLiteral("Ultah"));
        EXPECT_EQ(listed.PESAN_SMS, QStringLiteral("Selamat ulang tahun, <NAMA>! Jangan lupa makan'"));
        EXPECT_EQ(listed.TANGGAL, QDateTime(QDate(2024, 6, 10), QTime(12, 0)));
        EXPECT_EQ(listed.ID_HARDWARE, 9901);
    }
    // Channel 0 became 9901 in the setting as well.
    EXPECT_EQ(glo::ID_MODEM_ULTAH, 9901);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MDMSMSULTH")), QStringLiteral("9901"));

    // At noon the greeting goes out like any once-only schedule, with the contact's name.
    set(2024, 6, 10, 12, 0, 1);
    // Contact 5 is due at 20:00, so this check stages a single message.
    GET_TRIGGER_SENT_JADWAL();
    const Rows out = dbSelect(QStringLiteral("select no_handphone, pesan_sms from outbox_2insert"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0].toString(), QStringLiteral("+62811"));
    EXPECT_EQ(out[0][1].toString(), QStringLiteral("Selamat ulang tahun, K1! Jangan lupa makan'"));

    // Next year the contact stays marked until the mark is reset; the contact born last
    // year now gets its first greeting.
    const auto schedulesOf = [](long id) {
        return dbScalar(QStringLiteral("select count(*) from sent_jadwal where id_kontak = ?"), {qint64(id)}).toInt();
    };
    set(2025, 6, 10, 6, 0);
    PROSES_ULTAH(0);
    // Last year's schedule was deleted when it was sent, and the mark keeps a new one from being
    // made. Contact 2 gets two rows, since at 06:00 both 07:00 and 12:00 lie ahead.
    EXPECT_EQ(schedulesOf(1), 0);
    EXPECT_EQ(schedulesOf(2), 2);
    ASSERT_TRUE(dbExec(QStringLiteral("update kontak_ext set sms_ultah = '' where id_kontak = 1")));
    PROSES_ULTAH(1);
    EXPECT_EQ(schedulesOf(1), 2);  // 07:00 and 12:00 of 2025
}

TEST_F(SchedulerDbTest, BirthdayChannelFallsBackToASendingModemOrStops) {
    addContact(1, QDate(1990, 6, 10), QStringLiteral("+62811"));
    // The chosen modem 2 can only receive. The run moves to modem 5, the lowest number able to
    // send, and stores that choice in the global and in the database.
    glo::ID_MODEM_ULTAH = 2;
    glo::FILTER_MODEM[2].set(QStringLiteral("1"));  // receive only
    glo::FILTER_MODEM[5].set(QStringLiteral("2"));
    glo::FILTER_MODEM[9].set(QStringLiteral("2"));
    PROSES_ULTAH(0);
    Rows rows = birthdaySchedules();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4].toInt(), 5);
    EXPECT_EQ(glo::ID_MODEM_ULTAH, 5);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("MDMSMSULTH")), QStringLiteral("5"));

    addContact(2, QDate(1991, 6, 10), QStringLiteral("+62812"));
    // Now no modem can send. The run stops before scheduling or marking contact 2, and the one
    // remaining row is that of contact 1.
    glo::FILTER_MODEM[5].set(QStringLiteral("0"));
    glo::FILTER_MODEM[9].set(QStringLiteral("0"));
    PROSES_ULTAH(0);
    EXPECT_EQ(birthdaySchedules().size(), 1u);
    EXPECT_TRUE(mark(2).isEmpty());
}

TEST_F(SchedulerDbTest, SecondBirthdayRunReturnsWhileOneIsGoing) {
    addContact(1, QDate(1990, 6, 10), QStringLiteral("+62811"));
    // Setting the flag by hand imitates a run in progress, so no second thread is needed.
    glo::FLAG_PROSES_ULTAH_BERJALAN = 1;
    PROSES_ULTAH(0);
    EXPECT_EQ(birthdaySchedules().size(), 0u);
    glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
}

TEST_F(SchedulerDbTest, ThreadRunsAndEndsOnRequestAndOnExit) {
    addSchedule(QStringLiteral("T"), QStringLiteral("2024-06-10"), QStringLiteral("08:00:00"));
    kiz::setSchedulerPeriods({5, 300, 500});
    ASSERT_TRUE(kiz::startSchedulerThread());
    // A second start is refused while the thread is running.
    EXPECT_FALSE(kiz::startSchedulerThread());
    // Polls for up to about four seconds, because the thread works at its own pace while the
    // message clock stands still.
    for (int i = 0; i < 400 && staged() == 0; ++i) QThread::msleep(10);
    EXPECT_EQ(staged(), 1);
    kiz::stopSchedulerThread();
    kiz::joinSchedulerThread();

    // Starting again works once the earlier thread has been joined. This time the exit flag alone
    // has to end it; there is no stop call, so the join would hang if the flag were ignored.
    ASSERT_TRUE(kiz::startSchedulerThread());
    glo::FLAG_EXIT_PROGRAM = 1;
    kiz::joinSchedulerThread();
    // Cleared again because a thread started later in the same process would otherwise end right
    // away.
    glo::FLAG_EXIT_PROGRAM = 0;
}

}  // namespace
}  // namespace tavo

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "common/glo_scheduler.h"
#include "database/kespon.h"
#include "tests/support/qt_print.h"
#include "tests/support/captured_output.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

class SchedQueueTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(9, 30, 0)));
    }
    void TearDown() override {
        clock::reset();
        test::SchemaDbTest::TearDown();
    }

    qint64 addSchedule(const QString& flagKirim, const QString& flagInterval, const QVariant& idGrup,
                       const QString& awal, const QString& akhir, const QString& text = QStringLiteral("Halo"),
                       const QString& kirimSms = QStringLiteral("Y"), const QString& command = {}) {
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into sent_jadwal(flag_kirim, id_kontak, id_grup, no_handphone_awal, "
                                          "no_handphone_akhir, pesan_sms, flag_flash_sms, id_hardware, flag_interval, "
                                          "jam_kirim, tgl_mulai, flag_kirim_sms, str_command) "
                                          "values(?, 0, ?, ?, ?, ?, 1, 3, ?, '08:00:00', '2024-06-10', ?, ?)"),
                           {flagKirim, idGrup, awal, akhir, text, flagInterval, kirimSms, command}))
            << q.error().toStdString();
        return q.lastInsertId().toLongLong();
    }
    void addContact(long id, const QString& number, long grup = 0) {
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values(?, ?, ?)"),
                           {qint64(id), QStringLiteral("K%1").arg(id), number}));
        if (grup) {
            ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_grup(id_kontak, id_grup) values(?, ?)"),
                               {qint64(id), qint64(grup)}));
        }
    }
    Rows staged() {
        return dbSelect(QStringLiteral("select no_handphone, pesan_sms, prioritas, id_hardware, id_referensi, "
                                       "flag_referensi, flag_flash, ikon, tanggal, time_limit "
                                       "from outbox_2insert order by id_outbox"));
    }
    bool scheduleExists(qint64 id) {
        return dbScalar(QStringLiteral("select count(*) from sent_jadwal where id_sent_jadwal = ?"), {id}).toInt() == 1;
    }
    QVariant history(qint64 id) {
        return dbScalar(QStringLiteral("select tanggal from sent_jadwal_history where id_sent_jadwal = ?"), {id});
    }
    QString log() const { return out_.log(); }

    test::CapturedOutput out_;
};

TEST_F(SchedQueueTest, OnceOnlyContactScheduleQueuesOneSmsAndGoes) {
    ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, ?, ?)"),
                       {QStringLiteral("O'Neil"), QStringLiteral("+628111")}));
    const qint64 id = addSchedule(QStringLiteral("kontak"), QStringLiteral("T"), 0, QStringLiteral("+628111"), {},
                                  QStringLiteral("  Halo 'pak' \\ <NAMA>  "));
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 1u);
    const Row& r = rows[0];
    EXPECT_EQ(r[0].toString(), QStringLiteral("+628111"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("Halo 'pak' \\ O'Neil"));
    EXPECT_EQ(r[2].toInt(), 6);
    EXPECT_EQ(r[3].toInt(), 3);
    EXPECT_EQ(r[4].toLongLong(), id);
    EXPECT_EQ(r[5].toString(), QStringLiteral("J"));
    EXPECT_EQ(r[6].toString(), QStringLiteral("Y"));
    EXPECT_EQ(r[7].toString(), QStringLiteral("S"));
    EXPECT_EQ(r[8].toDateTime(), QDateTime(QDate(2024, 6, 10), QTime(9, 30)));
    EXPECT_EQ(r[9].toDateTime(), QDateTime(QDate(2024, 6, 11), QTime(9, 30)));
    EXPECT_FALSE(scheduleExists(id));
    EXPECT_FALSE(history(id).isValid());
}

TEST_F(SchedQueueTest, GroupScheduleFansOutToEveryMember) {
    addContact(1, QStringLiteral("+62811001 "), 7);
    addContact(2, QStringLiteral("+62811002"), 7);
    addContact(3, QStringLiteral("+62811003"), 7);
    addContact(4, QStringLiteral("+62811004"), 8);  // another group

    const qint64 recurring = addSchedule(QStringLiteral("grup"), QStringLiteral("H"), 7, {}, {});
    INSERT_SENT_JADWAL_QUEUE_SMS(recurring);
    Rows rows = staged();
    ASSERT_EQ(rows.size(), 3u);
    QStringList numbers;
    for (const Row& r : rows) numbers << r[0].toString();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"+62811001", "+62811002", "+62811003"}));
    EXPECT_TRUE(scheduleExists(recurring));
    EXPECT_EQ(history(recurring).toDateTime(), QDateTime(QDate(2024, 6, 10), QTime(9, 30)));

    const qint64 onceOnly = addSchedule(QStringLiteral("grup"), QStringLiteral("T"), 7, {}, {});
    INSERT_SENT_JADWAL_QUEUE_SMS(onceOnly);
    EXPECT_EQ(staged().size(), 6u);
    EXPECT_FALSE(scheduleExists(onceOnly));
    EXPECT_FALSE(history(onceOnly).isValid());
}

TEST_F(SchedQueueTest, OnceOnlyGroupWithoutMembersQueuesNothingAndIsNotFiredAgain) {
    const qint64 id = addSchedule(QStringLiteral("grup"), QStringLiteral("T"), 9, {}, {});
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    EXPECT_TRUE(staged().empty());
    EXPECT_FALSE(scheduleExists(id));
}

TEST_F(SchedQueueTest, BulkRangeQueuesEveryNumberInOrderWithTheCountryPrefix) {
    const qint64 id = addSchedule(QStringLiteral("massal"), QStringLiteral("B"), 0, QStringLiteral("+6281234567890"),
                                  QStringLiteral("+6281234567894"));
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    const Rows rows = staged();
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i][0].toString(), QStringLiteral("+628123456789%1").arg(i));
    EXPECT_TRUE(history(id).isValid());
    EXPECT_TRUE(scheduleExists(id));
}

TEST_F(SchedQueueTest, BulkRangeOverTheLimitIsRefusedWithAMessage) {
    const qint64 big = addSchedule(QStringLiteral("massal"), QStringLiteral("H"), 0, QStringLiteral("+6281200000000"),
                                   QStringLiteral("+6281200010000"));  // 10001 numbers
    INSERT_SENT_JADWAL_QUEUE_SMS(big);
    EXPECT_TRUE(staged().empty());
    const QStringList boxes = out_.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("10001"))) << boxes[0].toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS Error. SMS massal ditolak")));
    EXPECT_TRUE(history(big).isValid());  // counts as fired: no refusal every 3 seconds
}

TEST_F(SchedQueueTest, BulkRangeBackwardsQueuesNothing) {
    const qint64 id = addSchedule(QStringLiteral("massal"), QStringLiteral("T"), 0, QStringLiteral("+628125"),
                                  QStringLiteral("+628121"));
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    EXPECT_TRUE(staged().empty());
    EXPECT_FALSE(scheduleExists(id));
}

TEST_F(SchedQueueTest, ScheduleWithoutRecipientsIsDropped) {
    const qint64 id = addSchedule(QStringLiteral("kontak"), QStringLiteral("H"), 0, {}, {});
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    EXPECT_TRUE(staged().empty());
    EXPECT_FALSE(scheduleExists(id));
}

TEST_F(SchedQueueTest, CommandOnlyScheduleRunsItsProgramWithArgumentsAndNoShell) {
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("touch me.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString command = QStringLiteral("\"") + script + QStringLiteral("\" one \"two words\" ';rm' $HOME");
    // No recipient at all: the command still runs.
    const qint64 id = addSchedule(QStringLiteral("kontak"), QStringLiteral("H"), 0, {}, {}, QStringLiteral("x"),
                                  QStringLiteral("T"), command);
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(scheduleExists(id));
    EXPECT_TRUE(history(id).isValid());
    const QString out = work.filePath(QStringLiteral("out.txt"));
    for (int i = 0; i < 500 && !QFile::exists(out); ++i) QThread::msleep(10);
    QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("one|two words|';rm'|$HOME|"));
    EXPECT_TRUE(log().contains(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS.Command started ")));
}

TEST_F(SchedQueueTest, CommandThatIsNoExecutableFileIsNotRun) {
    QTemporaryDir work;
    const QString plain = work.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(runScheduleCommand(plain), ScheduleCommandOutcome::NotExecutable);
    EXPECT_EQ(runScheduleCommand(QStringLiteral("echo hi; touch x")), ScheduleCommandOutcome::NotExecutable);
    EXPECT_EQ(runScheduleCommand(work.path()), ScheduleCommandOutcome::NotExecutable);
    EXPECT_EQ(runScheduleCommand(QStringLiteral("   ")), ScheduleCommandOutcome::None);
    EXPECT_TRUE(log().contains(QStringLiteral("Command Error. Not an executable file: echo")));

    // A once-only command schedule is not kept to fire again.
    const qint64 id = addSchedule(QStringLiteral("kontak"), QStringLiteral("T"), 0, {}, {}, QStringLiteral("x"),
                                  QStringLiteral("T"), plain);
    INSERT_SENT_JADWAL_QUEUE_SMS(id);
    EXPECT_FALSE(scheduleExists(id));
}

TEST_F(SchedQueueTest, InsertSentJadwalStoresTheRowWithItsDescription) {
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    ASSERT_EQ(INSERT_SENT_JADWAL(QDate(2024, 6, 10), QTime(8, 0), QStringLiteral(" kontak "), 5,
                                 QStringLiteral(" O'Brien "), 0, {}, QStringLiteral("+62811"), {},
                                 QStringLiteral(" teks "), 0, 2, QStringLiteral("M"), QTime(8, 0), 1, 0,
                                 QDate(2024, 6, 10), {}),
              1);
    glo::BAHASA.set(glo::BAHASA_INDONESIA);
    const Rows rows = dbSelect(QStringLiteral("select keterangan_flag_kirim, flag_kirim, pesan_sms, hari_kirim_mingguan, "
                                              "jam_kirim, tgl_mulai, flag_terkirim from sent_jadwal"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Send to O'Brien. Weekly, every Senin at 08:00:00"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("kontak"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("teks"));
    EXPECT_EQ(rows[0][3].toInt(), 1);
    EXPECT_EQ(rows[0][4].toTime(), QTime(8, 0));
    EXPECT_EQ(rows[0][5].toDate(), QDate(2024, 6, 10));
    EXPECT_EQ(rows[0][6].toInt(), 0);
}

TEST_F(SchedQueueTest, BirthdayMarkAndTemplates) {
    addContact(1, QStringLiteral("+62811"));
    addContact(2, QStringLiteral("+62812"));
    ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_ext(id_kontak, sms_ultah) values(2, 'T')")));
    INSERT_KONTAK_FLAG_ULTAH(1);
    INSERT_KONTAK_FLAG_ULTAH(2);
    INSERT_KONTAK_FLAG_ULTAH(2);
    EXPECT_EQ(dbScalar(QStringLiteral("select group_concat(concat(id_kontak, sms_ultah) order by id_kontak) from kontak_ext"))
                  .toString(),
              QStringLiteral("1Y,2Y"));

    glo::FLAG_TEMPLATE_REFRESH = 0;
    EXPECT_EQ(INSERT_TEMPLATE(QStringLiteral("  Salam  "), QStringLiteral("Hai <NAMA>")), 1);
    EXPECT_EQ(INSERT_TEMPLATE(QStringLiteral("Dua"), QString(1700, 'x')), 1);
    EXPECT_EQ(glo::FLAG_TEMPLATE_REFRESH, 1);
    EXPECT_EQ(UPDATE_TEMPLATE(2, QStringLiteral("Dua'"), QStringLiteral("y")), 1);
    const Rows rows = dbSelect(QStringLiteral("select id_template, nama_template, char_length(pesan_sms) from template "
                                              "order by id_template"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Salam"));
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Dua'"));
    EXPECT_EQ(rows[1][2].toInt(), 1);
}

}  // namespace
}  // namespace tavo

#include <gtest/gtest.h>

#include "common/db.h"
#include "database/kespon.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

SentJadwalEditorState contactState(const QString& kind) {
    SentJadwalEditorState s;
    s.flagInterval = kind;
    s.optKirim = QStringLiteral("K");
    s.kontakId = 12;
    s.kontakNama = QStringLiteral("Budi ");
    s.kontakNoHandphone = QStringLiteral("+62811");
    s.onceDate = QDate(2024, 3, 5);
    s.onceTime = QTime(7, 5, 9);
    s.jamKirimHarian = QTime(6, 0);
    s.tglMulaiHarian = QDate(2024, 3, 1);
    s.jamKirimMingguan = QTime(8, 0);
    s.tglMulaiMingguan = QDate(2024, 3, 2);
    s.strHari = QStringLiteral("Senin");
    s.jamKirimBulanan = QTime(9, 30);
    s.tglMulaiBulanan = QDate(2024, 3, 3);
    s.tglKirimBulanan = 31;
    s.pesan = QStringLiteral("  Selamat pagi  ");
    return s;
}

struct DescriptionCase {
    const char* kind;
    bool english;
    qint64 repeat;
    const char* expected;
};

TEST(SchedBuilderTest, DescriptionInTheUsersLanguage) {
    const DescriptionCase cases[] = {
        {"T", false, 0, "Kirim ke Kontak Budi. Dikirim Tgl 05/03/2024 jam 07:05:09"},
        {"T", true, 0, "Send to Budi. Send at 05/03/2024 07:05:09"},
        {"H", false, 0, "Kirim ke Kontak Budi. Harian, dikirim jam 06:00:00"},
        {"H", true, 0, "Send to Budi. Daily, at 06:00:00"},
        {"H", false, 60, "Kirim ke Kontak Budi. Harian, dikirim setiap 60 detik"},
        {"H", true, 60, "Send to Budi. Daily, send every 60 second"},
        {"M", false, 0, "Kirim ke Kontak Budi. Mingguan, Setiap Hari Senin jam 08:00:00"},
        {"M", true, 0, "Send to Budi. Weekly, every Senin at 08:00:00"},
        {"B", false, 0, "Kirim ke Kontak Budi. Bulanan, Setiap Tgl 31 jam 09:30:00"},
        {"B", true, 0, "Send to Budi. Monthly at Date 31 Time 09:30:00"},
    };
    for (const DescriptionCase& c : cases) {
        SentJadwalEditorState s = contactState(QString::fromLatin1(c.kind));
        s.detikInterval = c.repeat;
        SentJadwalRowValues row;
        QString refusal;
        ASSERT_TRUE(buildSentJadwalRow(s, c.english, &row, &refusal)) << c.kind << refusal.toStdString();
        EXPECT_EQ(row.keterangan, QString::fromLatin1(c.expected));
    }
}

TEST(SchedBuilderTest, TimingColumnsByKind) {
    SentJadwalRowValues row;
    QString refusal;
    ASSERT_TRUE(buildSentJadwalRow(contactState(QStringLiteral("T")), false, &row, &refusal));
    EXPECT_EQ(row.tanggal, QDateTime(QDate(2024, 3, 5), QTime(7, 5, 9)));
    EXPECT_EQ(row.tglMulai, QDate(2024, 3, 5));
    EXPECT_EQ(row.jamKirim, QTime(7, 5, 9));
    EXPECT_EQ(row.jamBerakhir, QTime(23, 59, 59));
    EXPECT_EQ(row.pesan, QStringLiteral("Selamat pagi"));
    EXPECT_EQ(row.idHardware, 9901);  // channel 0 is automatic
    EXPECT_EQ(row.flagKirim, QStringLiteral("kontak"));
    EXPECT_EQ(row.noHandphoneAwal, QStringLiteral("+62811"));

    ASSERT_TRUE(buildSentJadwalRow(contactState(QStringLiteral("B")), false, &row, &refusal));
    EXPECT_FALSE(row.tanggal.isValid());
    EXPECT_EQ(row.tglKirimBulanan, 31);
    EXPECT_EQ(row.hariKirimMingguan, 0);
    EXPECT_EQ(row.tglMulai, QDate(2024, 3, 3));

    SentJadwalEditorState weekly = contactState(QStringLiteral("M"));
    weekly.strHari = QStringLiteral("Sunday");
    ASSERT_TRUE(buildSentJadwalRow(weekly, false, &row, &refusal));
    EXPECT_EQ(row.hariKirimMingguan, 7);
    EXPECT_EQ(row.tglKirimBulanan, 0);
    EXPECT_FALSE(row.tanggal.isValid());
}

TEST(SchedBuilderTest, WeeklyWithoutAWeekdayIsRefused) {
    SentJadwalEditorState s = contactState(QStringLiteral("M"));
    s.strHari = QStringLiteral("Someday");
    SentJadwalRowValues row;
    QString refusal;
    EXPECT_FALSE(buildSentJadwalRow(s, false, &row, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("Jadwal mingguan belum memiliki hari. Pilih hari Senin s/d Minggu."));
    EXPECT_FALSE(buildSentJadwalRow(s, true, &row, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("The weekly schedule has no weekday. Choose a day from Monday to Sunday."));
    // An unknown day text keeps the weekday the row already had.
    s.loaded.hariKirimMingguan = 3;
    ASSERT_TRUE(buildSentJadwalRow(s, false, &row, &refusal));
    EXPECT_EQ(row.hariKirimMingguan, 3);
}

TEST(SchedBuilderTest, RecipientsGroupAndRange) {
    SentJadwalEditorState s = contactState(QStringLiteral("H"));
    s.optKirim = QStringLiteral("G");
    s.grupId = 4;
    s.grupNama = QStringLiteral("Guru's");
    s.loaded.idKontak = 12;
    SentJadwalRowValues row;
    QString refusal;
    ASSERT_TRUE(buildSentJadwalRow(s, false, &row, &refusal));
    EXPECT_EQ(row.flagKirim, QStringLiteral("grup"));
    EXPECT_EQ(row.idGrup, 4);
    EXPECT_EQ(row.idKontak, 12);  // unchanged
    EXPECT_TRUE(row.keterangan.startsWith(QStringLiteral("Kirim ke Grup Guru's. ")));

    s.optKirim = QStringLiteral("M");
    s.noHandphoneAwal = QStringLiteral("+6281100000 ");
    s.noHandphoneAkhir = QStringLiteral("+6281100010");
    ASSERT_TRUE(buildSentJadwalRow(s, true, &row, &refusal));
    EXPECT_EQ(row.flagKirim, QStringLiteral("massal"));
    EXPECT_EQ(row.idKontak, 0);
    EXPECT_EQ(row.idGrup, 0);
    EXPECT_TRUE(row.keterangan.startsWith(QStringLiteral("Send between +6281100000 - +6281100010. ")));

    s.noHandphoneAkhir = QStringLiteral("+6281100000000");
    EXPECT_FALSE(buildSentJadwalRow(s, true, &row, &refusal));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Bulk SMS refused: the number range")));

    // A long name leaves the schedule text cut: never more than 100 characters.
    s.optKirim = QStringLiteral("G");
    s.grupNama = QString(95, 'g');
    ASSERT_TRUE(buildSentJadwalRow(s, false, &row, &refusal));
    EXPECT_EQ(row.keterangan.size(), 100);
}

TEST(SchedBuilderTest, BulkRangeBounds) {
    struct Case {
        const char* first;
        const char* last;
        MassalRangeCheck check;
        qint64 count;
    } cases[] = {
        {"+6281234567890", "+6281234567894", MassalRangeCheck::Ok, 5},
        {"6281234567890", "6281234567890", MassalRangeCheck::Ok, 1},
        {"+6281200000000", "+6281200009999", MassalRangeCheck::Ok, 10000},
        {"+6281200000000", "+6281200010000", MassalRangeCheck::TooLarge, 10001},
        {"+628125", "+628121", MassalRangeCheck::Empty, 0},
        {"+62812a", "+628129", MassalRangeCheck::Invalid, 0},
        {"", "+628129", MassalRangeCheck::Invalid, 0},
        {"+6281234567890123456", "+6281234567890123457", MassalRangeCheck::Invalid, 0},
    };
    for (const Case& c : cases) {
        MassalRange r;
        EXPECT_EQ(parseMassalRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), &r), c.check) << c.first;
        if (c.check != MassalRangeCheck::Invalid) {
            EXPECT_EQ(r.count(), c.count) << c.first;
        }
    }
    EXPECT_EQ(massalRangeMessage(MassalRangeCheck::TooLarge, QStringLiteral("+6281200000000"),
                                 QStringLiteral("+6281200010000"), false),
              QStringLiteral("SMS massal ditolak: rentang nomor +6281200000000 - +6281200010000 berisi 10001 nomor, "
                             "lebih dari batas 10000 nomor."));
}

TEST(SchedBuilderTest, InsertSentJadwalDescriptionTable) {
    const QDateTime t(QDate(2024, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(insertSentJadwalDescription(false, QStringLiteral("grup"), {}, QStringLiteral(" G1 "), {}, {},
                                          QStringLiteral("T"), t, QTime(3, 4, 5), 0, 0),
              QStringLiteral("Kirim ke Grup G1. Dikirim Tgl 02/01/2024 jam 03:04:05"));
    EXPECT_EQ(insertSentJadwalDescription(false, QStringLiteral("massal"), {}, {}, QStringLiteral("+621"),
                                          QStringLiteral("+629"), QStringLiteral("H"), t, QTime(6, 0), 0, 0),
              QStringLiteral("Kirim massal antara +621 - +629. Harian, Setiap jam 06:00:00"));
    EXPECT_EQ(insertSentJadwalDescription(true, QStringLiteral("kontak"), QStringLiteral("A"), {}, {}, {},
                                          QStringLiteral("B"), t, QTime(6, 0), 0, 15),
              QStringLiteral("Send to A. Monthly at Date 15 Time 06:00:00"));
    EXPECT_EQ(insertSentJadwalDescription(true, QStringLiteral("x"), {}, {}, {}, {}, QStringLiteral("M"), t,
                                          QTime(6, 0), 9, 0),
              QStringLiteral(". Weekly, every  at 06:00:00"));
}

class SchedBuilderDbTest : public test::SchemaDbTest {};

TEST_F(SchedBuilderDbTest, InsertAndUpdateWriteTheTwentyColumns) {
    setMessageMode(MessageMode::Headless);
    SentJadwalEditorState s = contactState(QStringLiteral("T"));
    s.kontakNama = QStringLiteral("O'Neil");
    s.pesan = QStringLiteral(" It's \\ fine ");
    s.flash = true;
    s.idHardware = 4;
    s.strCommand = QStringLiteral(" /usr/bin/true ");
    s.kirimSms = false;
    SentJadwalRowValues row;
    QString refusal;
    ASSERT_TRUE(buildSentJadwalRow(s, false, &row, &refusal));
    qint64 id = 0;
    ASSERT_TRUE(insertSentJadwalRow(row, &id));
    ASSERT_GT(id, 0);
    Rows rows = dbSelect(QStringLiteral("select tanggal, flag_kirim, keterangan_flag_kirim, id_kontak, pesan_sms, "
                                        "flag_flash_sms, id_hardware, flag_interval, jam_kirim, jam_berakhir, "
                                        "tgl_mulai, str_command, flag_kirim_sms from sent_jadwal where id_sent_jadwal = ?"),
                         {id});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(7, 5, 9)));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Kirim ke Kontak O'Neil. Dikirim Tgl 05/03/2024 jam 07:05:09"));
    EXPECT_EQ(rows[0][3].toInt(), 12);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("It's \\ fine"));
    EXPECT_EQ(rows[0][5].toInt(), 1);
    EXPECT_EQ(rows[0][6].toInt(), 4);
    EXPECT_EQ(rows[0][9].toTime(), QTime(23, 59, 59));
    EXPECT_EQ(rows[0][11].toString(), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(rows[0][12].toString(), QStringLiteral("T"));

    // Saving again in English as a daily schedule rewrites the row and its description.
    s.flagInterval = QStringLiteral("H");
    s.loaded = row;
    ASSERT_TRUE(buildSentJadwalRow(s, true, &row, &refusal));
    ASSERT_TRUE(updateSentJadwalRow(id, row));
    rows = dbSelect(QStringLiteral("select tanggal, keterangan_flag_kirim, flag_interval from sent_jadwal"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Send to O'Neil. Daily, at 06:00:00"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("H"));
}

}  // namespace
}  // namespace tavo

/*
 * Runs the contact and SMS imports on real files and compares the staged rows with fixed values.
 * Both imports follow one path: read the column titles, match them to a field table, then verify
 * the data with that table and the same options. The workbook tests loop over several file formats
 * with one set of expected values, so the formats have to agree. The last test checks which sheet
 * the shared table reader picks.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "importexport/import_contact.h"
#include "importexport/import_sms.h"
#include "utility/table_file.h"

namespace tavo::test {
namespace {

using namespace tavo::vadrel;

// TAVO_IMPORT_FIXTURES has to be a string literal, because QStringLiteral joins it with "/" at
// compile time.
QString fixture(const QString& name) { return QStringLiteral(TAVO_IMPORT_FIXTURES "/") + name; }

TEST(ImportFixtures, ContactWorkbooksAndCsvStageTheSameContacts) {
    struct Case {
        const char* file;
        // When false, the row 0 KETERANGAN cell is expected to come out empty instead of with its
        // text.
        bool formulas;
    } cases[] = {{"kontak_import.xlsx", true}, {"kontak_import.ods", true}, {"kontak_import.xls", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ContactImportOptions o;
        o.FILENAME_EXCEL = fixture(QString::fromLatin1(c.file));
        // With "2" the group names come from the sheet column in KOLOM_GRUP. H is the eighth
        // column, so it lies within the eight titles checked below.
        o.OPT_GRUP = QStringLiteral("2");
        o.KOLOM_GRUP = QStringLiteral("H");
        QString error;
        const HeaderList titles = workbookHeaders(o.FILENAME_EXCEL, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(titles.size(), 8);
        MatchTable t = contactMatchTable();
        autoMatchContacts(&t, titles);
        const VerifyResult v = verifyContactWorkbook(t, o);
        ASSERT_TRUE(v.ok) << v.stopMessage.toStdString() << v.error.toStdString();
        ASSERT_EQ(v.rows.size(), 3u);  // the empty row ends the sheet
        // Staged rows carry their sheet row number. Row 1 holds the titles, so the first contact
        // is number 2.
        EXPECT_EQ(v.rows[0].NO_BARIS, 2);
        EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+6281234567890"));
        EXPECT_EQ(v.rows[0].TGL_LAHIR, QDate(1990, 5, 17));
        EXPECT_EQ(v.rows[0].JK, QStringLiteral("L"));
        EXPECT_EQ(v.rows[0].AGAMA, QStringLiteral("Islam"));
        EXPECT_EQ(v.rows[0].KETERANGAN, c.formulas ? QStringLiteral("Budi Santoso (lama)") : QString());
        EXPECT_EQ(v.rows[0].STR_GRUP, QStringLiteral("Kantor, Arisan"));
        // Leading blanks of a workbook text survive, while the CSV path trims them.
        EXPECT_EQ(v.rows[1].NAMA_KONTAK, QStringLiteral("  Ani"));
        EXPECT_EQ(v.rows[1].TGL_LAHIR, QDate(2001, 12, 31));
        EXPECT_EQ(v.rows[1].KETERANGAN, QStringLiteral("Pelanggan \"baru\"; Medan"));
        EXPECT_EQ(v.rows[2].NAMA_KONTAK, QStringLiteral("Citra Zo\u00EB"));
        EXPECT_EQ(v.rows[2].NO_HANDPHONE, QStringLiteral("+6281311223344"));
        EXPECT_EQ(v.rows[2].TGL_LAHIR, QDate(1985, 1, 2));
        // Year-first order reads the same cells.
        o.OPT_FORMAT_TANGGAL = QStringLiteral("3");
        // The match table is reused and just the date order changes, so these cells must not
        // depend on OPT_FORMAT_TANGGAL.
        EXPECT_EQ(verifyContactWorkbook(t, o).rows[1].TGL_LAHIR, QDate(2001, 12, 31));
    }

    ContactImportOptions o;
    o.FILENAME_CSV = fixture(QStringLiteral("kontak_import.csv"));
    o.OPT_CSV_PEMISAH_KOLOM = QStringLiteral(";");
    // The separator must be set before this call, since the file is split here. Verification below
    // works on the rows already read.
    const CsvContents csv = readContactCsv(o);
    ASSERT_TRUE(csv.error.isEmpty());
    MatchTable t = contactMatchTable();
    HeaderList titles;
    for (const HeaderEntry& h : csv.names) titles.append(h);
    autoMatchContacts(&t, titles);
    const VerifyResult v = verifyContactCsv(csv.rows, t, o);
    ASSERT_TRUE(v.ok) << v.stopMessage.toStdString();
    ASSERT_EQ(v.rows.size(), 2u);
    // The semicolon is also the separator here, so this value stays whole only if quoting is
    // respected.
    EXPECT_EQ(v.rows[0].ALAMAT_KONTAK, QStringLiteral("Jl. Merdeka; No. 5"));
    EXPECT_EQ(v.rows[0].KETERANGAN, QStringLiteral("Pelanggan \"lama\""));
    EXPECT_EQ(v.rows[1].NAMA_KONTAK, QStringLiteral("Zo\u00EB \u65E5\u672C"));
    // A line break inside a quoted value belongs to the value and starts no new row.
    EXPECT_EQ(v.rows[1].ALAMAT_KONTAK, QStringLiteral("baris satu\nbaris dua"));
    EXPECT_EQ(v.rows[1].TGL_LAHIR, QDate(2001, 12, 31));
    // A notice does not stop the import: v.ok is true although one is present.
    EXPECT_EQ(v.notices.size(), 1);

    o.FILENAME_CSV = fixture(QStringLiteral("kontak_1252.csv"));
    o.OPT_CSV_PEMISAH_KOLOM = QStringLiteral(",");
    // No option names an encoding, so the reader itself has to decode this file correctly. The
    // euro sign is the telling character, as Windows-1252 stores it in one byte.
    const CsvContents latin = readContactCsv(o);
    ASSERT_EQ(latin.rows.size(), 1u);
    EXPECT_EQ(latin.rows[0].KOLOM[0], QStringLiteral("Jos\u00E9 \u20ACuro"));
}

TEST(ImportFixtures, SmsWorkbooksAndCsvStageTimesInBothFormats) {
    for (const char* file : {"sms_import.xlsx", "sms_import.ods", "sms_import.xls"}) {
        SCOPED_TRACE(file);
        SmsImportOptions o;
        o.FILENAME = fixture(QString::fromLatin1(file));
        o.FORMAT_JAM_SMS = QStringLiteral("2");
        // Starts as true so that the false checked below can only come from smsHeaders.
        bool unknown = true;
        MatchTable t = smsMatchTable(QStringLiteral("I"));
        autoMatchSms(&t, smsHeaders(o, &unknown));
        EXPECT_FALSE(unknown);
        const SmsVerifyResult v = verifySms(t, o);
        ASSERT_TRUE(v.ok) << v.stopMessage.toStdString() << v.error.toStdString();
        ASSERT_EQ(v.rows.size(), 3u);
        EXPECT_EQ(v.rows[0].NO, 2);
        EXPECT_EQ(v.rows[0].TANGGAL_DATE, QDate(2024, 5, 17));
        EXPECT_EQ(smsTimeOfDay(v.rows[0].TANGGAL_TIME), QTime(14, 30));
        // Twelve o'clock is the special hour of the 12-hour format: 12:15 AM is 00:15, while 12:05
        // PM in the next check stays 12:05.
        EXPECT_EQ(smsTimeOfDay(v.rows[1].TANGGAL_TIME), QTime(0, 15));
        EXPECT_EQ(smsTimeOfDay(v.rows[2].TANGGAL_TIME), QTime(12, 5));
        EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+6281234567890"));
        EXPECT_EQ(v.rows[1].NO_HANDPHONE, QStringLiteral("+6281298765432"));
        EXPECT_EQ(v.rows[0].ID_HARDWARE, 2);
        EXPECT_EQ(v.rows[2].TANGGAL_DATE, QDate(2024, 5, 19));
        // The same cells read as 24-hour times.
        o.FORMAT_JAM_SMS = QStringLiteral("1");
        // verifySms takes no rows, so it reads o.FILENAME again on each call and a changed option
        // takes effect without a new match.
        EXPECT_EQ(smsTimeOfDay(verifySms(t, o).rows[0].TANGGAL_TIME), QTime(14, 30));
    }
    SmsImportOptions o;
    o.FILENAME = fixture(QStringLiteral("sms_import.csv"));
    // "T" selects the semicolon as separator, and BARIS "2" starts the data below the title line.
    o.CHAR_DELIMITER = QStringLiteral("T");
    o.BARIS = QStringLiteral("2");
    bool unknown = true;
    MatchTable t = smsMatchTable(QStringLiteral("S"));
    autoMatchSms(&t, smsHeaders(o, &unknown));
    const SmsVerifyResult v = verifySms(t, o);
    ASSERT_TRUE(v.ok) << v.stopMessage.toStdString();
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0].PESAN_SMS, QStringLiteral("Halo; \"apa\" kabar?"));
    EXPECT_EQ(smsTimeOfDay(v.rows[0].TANGGAL_TIME), QTime(14, 30, 15));
    EXPECT_EQ(smsTimeOfDay(v.rows[1].TANGGAL_TIME), QTime(9, 0, 0));
    EXPECT_EQ(v.rows[1].PESAN_SMS, QStringLiteral("dua\nbaris"));
}

TEST(ImportFixtures, WorkbooksAreReadOnTheSheetTheyOpenOn) {
    for (const char* file : {"aktif.xlsx"}) {
        TableReadOptions o;
        // -1 asks for the sheet the workbook opens on, and 0 for the first one. The two names
        // differ in this file, so a reader that took the first sheet in both cases would fail.
        o.sheetIndex = -1;
        const TableData d = readTableFile(fixture(QString::fromLatin1(file)), o);
        ASSERT_TRUE(d.ok()) << file;
        EXPECT_EQ(d.sheet, QStringLiteral("Aktif")) << file;
        o.sheetIndex = 0;
        EXPECT_EQ(readTableFile(fixture(QString::fromLatin1(file)), o).sheet, QStringLiteral("Pertama")) << file;
    }
}

}  // namespace
}  // namespace tavo::test

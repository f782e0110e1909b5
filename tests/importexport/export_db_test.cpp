// The export into CSV files and .xlsx workbooks, and the export wizard.
#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "common/db.h"
#include "common/glo_settings.h"
#include "importexport/export_run.h"
#include "importexport/vadrel.h"
#include "importexport/windows/backup_window.h"
#include "importexport/windows/export_window.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/widget_find.h"
#include "utility/vum.h"

using namespace tavo;

namespace {

// Tests the export of messages and contacts into CSV files and workbooks, first through runExport
// and then through the wizard that collects the same options. The fixture seeds rows whose dates,
// numbers and texts sit on the borders the export must respect, run() writes a request into a
// temporary folder, and csv() or readTableFile() reads it back. Cancel, completion and the need
// for a row limit pass through the global EXPORT_STATE. Messages land in shown_ or, for questions,
// in an answerer set by the test.
void exec(const QString& sql, const QVariantList& v = {}) {
    QString err;
    ASSERT_TRUE(dbExec(sql, v, &err)) << err.toStdString() << "\n" << sql.toStdString();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the unpacked bytes of one entry, or nothing if the archive or the entry cannot be
// opened. zip_fread gives 0 at the end and -1 on an error, and both end the loop. The archive is
// only read, so it is discarded and not written back.
QByteArray zipEntry(const QString& zipFile, const char* name) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(za, name, 0)) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

// Holds a comma, quotes and a CRLF, the characters that force a CSV writer to quote a value and
// double its quotes.
const QString kMessage = QStringLiteral("Halo, \"kawan\"\r\nbaris dua");

class ExportTest : public test::RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(out_.isValid());
        // The export state is global; a cancel or running mark from an earlier test would disturb
        // the next export.
        EXPORT_STATE.BATAL = 0;
        EXPORT_STATE.BERJALAN = 0;
        setHeadlessMessageSink([this](const QString&, const QString& m) { shown_ << m; });
        seed();
    }
    void TearDown() override {
        // Workers are joined before the message handlers go, because the sink refers to this
        // fixture.
        vadrel::joinLibraryWorkers();
        setHeadlessMessageSink({});
        setHeadlessMessageAnswerer({});
        // The limit is static and would otherwise carry over into later tests of the wizard.
        vadrel::ExportWizard::setRowLimitForTests(0);
        RowsFixture::TearDown();
    }

    void seed() {
        // Replace overwrites a row that may already have this id, where an insert would fail on
        // the duplicate key.
        exec("replace into kota values (5, 'Bandung')");
        exec("replace into propinsi values (7, 'Jawa Barat')");
        // The blanks around Beta are there to be trimmed in the contact export.
        exec("insert into grup (id_grup, nama_grup) values (1, 'Alpha'), (2, ' Beta '), (3, 'Gamma')");
        // The flags differ on purpose: 2 gives the status AKTIF, while 1 gives none and also hides
        // the sent date, although contact 2 has one stored.
        exec("insert into kontak (id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi, tgl_lahir, flag_nomor_aktif, "
             "tanggal_terkirim_sms, blacklist_sms, field1) values "
             "(1, 'Budi', '08123', 5, 7, '1990-05-17', '2', '2024-01-31', 'Y', 'f1'),"
             "(2, 'Ani', '+628222', null, null, null, '1', '2024-01-30', null, null),"
             "(3, 'Citra', '+628333', null, null, null, null, null, null, null)");
        exec("insert into kontak_grup values (1, 1), (1, 2), (1, 3), (2, 3)");
        // Rows 1 and 3 are the first and last second of December 2013, and rows 2 and 4 lie one
        // second outside. Row 6 shares its date and time with a sent row, for the order of ties.
        // The ids are not in date order.
        exec("insert into inbox (id_inbox, tanggal, no_handphone, pesan_sms, id_hardware) values "
             "(1, '2013-12-01 00:00:00', '08123', ?, 1),"
             "(2, '2013-11-30 23:59:59', '+628222', 'sebelum', 2),"
             "(3, '2013-12-31 23:59:59', '+629999', 'akhir', 3),"
             "(4, '2014-01-01 00:00:00', '+629999', 'sesudah', 1),"
             "(5, '2014-02-01 10:00:00', '+628222', 'masuk jam 10', 1),"
             "(6, '2014-02-01 09:30:00', '+628222', 'masuk bersamaan', 1)",
             {kMessage});
        exec("insert into sent (id_sent, tanggal, no_handphone, pesan_sms, id_hardware) values "
             "(1, '2014-02-01 09:00:00', '+628222', 'terkirim jam 9', 4),"
             "(2, '2014-02-01 09:30:00', '+628222', 'terkirim bersamaan', 9903),"
             "(3, '2013-12-05 08:00:00', '08123', 'ke budi', 1)");
        exec("insert into outbox (id_outbox, tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, id_hardware, "
             "flag_flash, flag_referensi, id_referensi) values (1, '2014-03-01 07:00:00', '08123', 'antri', 5, 2, 9901, 'T', 'K', 77)");
    }

    // The request is taken by value, so a caller can change its own copy and run it again under
    // another name. Earlier messages are cleared, so a failure prints only its own.
    QString run(EXPORT_REQUEST r, const QString& name) {
        r.FILENAME = out_.filePath(name);
        shown_.clear();
        EXPECT_TRUE(runExport(r, 0)) << shown_.join("\n").toStdString();
        return r.FILENAME;
    }
    // Row 0 is the header, so the sizes checked in the tests are one more than the number of
    // exported records.
    static QList<QStringList> csv(const QString& path) {
        TableReadOptions o;
        o.kind = TableFileKind::Csv;
        return readTableFile(path, o).rows;
    }

    QTemporaryDir out_;
    QStringList shown_;
};

EXPORT_REQUEST csvRequest(const QString& kind) {
    EXPORT_REQUEST r;
    r.OPT_PILIH = kind;
    r.OPT_FORMAT_FILE = QStringLiteral("V");
    return r;
}

}  // namespace

// Covers both sides of the first separator, 999 and 1.000, and a number that needs two of them.
TEST(ExportText, ThousandsAreSeparatedByDots) {
    EXPECT_EQ(thousandsDot(65536), "65.536");
    EXPECT_EQ(thousandsDot(1048575), "1.048.575");
    EXPECT_EQ(thousandsDot(999), "999");
    EXPECT_EQ(thousandsDot(1000), "1.000");
}

TEST_F(ExportTest, SmsKindsWriteQuotedCrlfLinesInDateOrderWithTheirFilters) {
    const QString all = run(csvRequest("I"), "inbox.csv");
    const QByteArray raw = readFile(all);
    EXPECT_TRUE(raw.contains("\"TGL DITERIMA\",\"JAM\",\"NOMOR\",\"KONTAK\",\"PESAN SMS\",\"MODEM KE\"\r\n"));
    // Checked on the raw bytes because the reader would undo the quoting: quotes inside the text
    // are doubled, and the line break stays within the quoted value.
    EXPECT_TRUE(raw.contains("\"2013-12-01\",\"00:00:00\",\"08123\",\"Budi\",\"Halo, \"\"kawan\"\"\r\nbaris dua\",\"1\"\r\n"));
    auto rows = csv(all);
    ASSERT_EQ(rows.size(), 7);
    // Row 2 of the table comes first, one second before row 1, so the order follows date and time
    // and not the id.
    EXPECT_EQ(rows[1], QStringList({"2013-11-30", "23:59:59", "+628222", "Ani", "sebelum", "2"}));
    EXPECT_EQ(QString(rows[2][4]).remove(u'\r'), QString(kMessage).remove(u'\r'));  // the reader makes CRLF one break
    EXPECT_EQ(rows[3][3], "");  // a number of no contact

    // From 2013-12-01 to 2013-12-31 only the rows at 00:00:00 on the first day and 23:59:59 on the
    // last remain. An end taken as midnight of the last day would lose the second one.
    EXPORT_REQUEST byDate = csvRequest("I");
    byDate.OPT_FILTER_SMS = "T";
    byDate.TANGGAL1 = QDate(2013, 12, 1);
    byDate.TANGGAL2 = QDate(2013, 12, 31);
    rows = csv(run(byDate, "dates.csv"));
    ASSERT_EQ(rows.size(), 3);  // both ends of the range, inclusive
    EXPECT_EQ(rows[1][0], "2013-12-01");
    EXPECT_EQ(rows[2][0], "2013-12-31");

    // Messages carry no contact id in the seed; the filter reaches them through the number of
    // contact 1, which only the third sent row has.
    EXPORT_REQUEST byContact = csvRequest("S");
    byContact.OPT_FILTER_SMS = "K";
    byContact.ID_KONTAK = 1;
    rows = csv(run(byContact, "budi.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "TGL TERKIRIM");
    EXPECT_EQ(rows[1], QStringList({"2013-12-05", "08:00:00", "08123", "Budi", "ke budi", "1"}));

    rows = csv(run(csvRequest("O"), "outbox.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "TGL.KIRIM");
    // The CSV of the outbox has six columns, while the workbook adds five more, checked in the
    // workbook test.
    EXPECT_EQ(rows[1].size(), 6);

    EXPORT_REQUEST both = csvRequest("2");
    both.OPT_FILTER_SMS = "T";
    both.TANGGAL1 = QDate(2014, 2, 1);
    both.TANGGAL2 = QDate(2014, 2, 1);
    rows = csv(run(both, "both.csv"));
    ASSERT_EQ(rows.size(), 5);
    // The combined export has its own form: a first column for the source table, and dates with
    // slashes instead of hyphens.
    EXPECT_EQ(rows[0], QStringList({"LETAK", "TANGGAL", "JAM", "NOMOR", "KONTAK", "PESAN SMS", "MODEM KE"}));
    EXPECT_EQ(rows[1], QStringList({"Sent", "2014/02/01", "09:00:00", "+628222", "Ani", "terkirim jam 9", "4"}));
    // Both rows carry 09:30:00. A fixed order for ties keeps the result the same from run to run.
    EXPECT_EQ(rows[2][0], "Inbox");  // same date and time: the inbox row first
    EXPECT_EQ(rows[3][0], "Sent");
    EXPECT_EQ(rows[3][6], "9903");
    EXPECT_EQ(rows[4][5], "masuk jam 10");
}

// Checks the columns that come from other tables or are derived: city, province, group names and
// number status. The group filter follows at the end.
TEST_F(ExportTest, ContactsCarryCityProvinceGroupsAndTheNumberStatus) {
    auto rows = csv(run(csvRequest("K"), "kontak.csv"));
    ASSERT_EQ(rows.size(), 4);
    // The later checks use fixed positions up to 24, so the width is asserted first.
    ASSERT_EQ(rows[0].size(), 25);
    EXPECT_EQ(rows[0].mid(0, 11), QStringList({"NOMOR", "SAPAAN", "NAMA", "ALAMAT", "KODEPOS", "KOTA", "PROPINSI",
                                               "TGLLAHIR", "AGAMA", "JK", "FIELD1"}));
    EXPECT_EQ(rows[0].mid(20), QStringList({"BLACKLIST SMS", "STATUS NOMOR", "TGL SMS TERKIRIM", "KETERANGAN", "GRUP"}));
    // Name order: Ani, Budi, Citra.
    EXPECT_EQ(rows[1][2], "Ani");
    EXPECT_EQ(rows[1][21], "");  // flag "1": no status
    EXPECT_EQ(rows[1][22], "");
    EXPECT_EQ(rows[1][24], "Gamma");
    const QStringList budi = rows[2];
    EXPECT_EQ(budi[0], "08123");
    EXPECT_EQ(budi[5], "Bandung");
    EXPECT_EQ(budi[6], "Jawa Barat");
    EXPECT_EQ(budi[7], "1990-05-17");
    EXPECT_EQ(budi[10], "f1");
    EXPECT_EQ(budi[20], "Y");
    EXPECT_EQ(budi[21], "AKTIF");
    EXPECT_EQ(budi[22], "2024-01-31");
    // The order of the group names is not part of the check, so they are sorted before comparing.
    // Budi is in three groups yet fills one row, with the names joined in one cell.
    QStringList groups = budi[24].split(", ");
    groups.sort();
    EXPECT_EQ(groups, QStringList({"Alpha", "Beta", "Gamma"}));

    EXPORT_REQUEST g = csvRequest("K");
    g.OPT_FILTER_KONTAK = "G";
    g.ID_GRUP = 3;
    rows = csv(run(g, "gamma.csv"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][2], "Ani");
    EXPECT_EQ(rows[2][2], "Budi");
    // No contact is in group 99. The export still succeeds and writes the header line.
    g.ID_GRUP = 99;
    EXPECT_EQ(csv(run(g, "none.csv")).size(), 1);  // the header only
}

// A spreadsheet would turn 08123 into a number and drop the zero, so the number must be stored as
// text. Dates are real date cells and read back as day-month-year, so 2013-12-01 shows as
// 01-12-2013.
TEST_F(ExportTest, WorkbookKeepsNumbersAsTextWithDateAndTimeCellsAndStyledHeader) {
    // The blanks must be trimmed in the header. The caption is a global setting, so the test sets
    // it back at the end.
    glo::CAPTION_FIELD1.set(" Hobi ");
    EXPORT_REQUEST r = csvRequest("I");
    r.OPT_FORMAT_FILE = "X";
    r.MAX_BARIS = EXPORT_MAX_BARIS_XLSX;
    const QString x = run(r, "inbox.xlsx");
    const TableData d = readTableFile(x);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    ASSERT_EQ(d.rows.size(), 7);
    EXPECT_EQ(d.rows[0], QStringList({"TGL DITERIMA", "JAM", "NOMOR", "KONTAK", "PESAN SMS", "MODEM KE"}));
    EXPECT_EQ(d.rows[2].mid(0, 4), QStringList({"01-12-2013", "00:00:00", "08123", "Budi"}));  // "08123" kept
    // Compared exactly, as the text read from a workbook keeps its CRLF, unlike the CSV reader's
    // result.
    EXPECT_EQ(d.rows[2][4], kMessage);
    const QByteArray sheet = zipEntry(x, "xl/worksheets/sheet1.xml");
    // Row height and column widths are not part of the data that readTableFile returns, so the
    // sheet's XML is searched for them.
    EXPECT_TRUE(sheet.contains("ht=\"20\"")) << sheet.left(600).toStdString();
    EXPECT_TRUE(sheet.contains("<col ")) << sheet.left(600).toStdString();
    EXPECT_TRUE(zipEntry(x, "xl/styles.xml").contains("Tahoma"));

    r.OPT_PILIH = "K";
    const TableData k = readTableFile(run(r, "kontak.xlsx"));
    ASSERT_EQ(k.rows.size(), 4);
    // The contact workbook takes the heading of this column from the caption, whereas the CSV
    // keeps the plain FIELD1.
    EXPECT_EQ(k.rows[0][10], "Hobi");  // the field captions head the user fields
    EXPECT_EQ(k.rows[2][0], "08123");
    EXPECT_EQ(k.rows[2][7], "17-05-1990");
    EXPECT_TRUE(zipEntry(out_.filePath("kontak.xlsx"), "xl/worksheets/sheet1.xml").contains("ht=\"25\""));

    r.OPT_PILIH = "O";
    const TableData o = readTableFile(run(r, "outbox.xlsx"));
    ASSERT_EQ(o.rows.size(), 2);
    EXPECT_EQ(o.rows[0].size(), 11);
    // The five extra columns in order: priority 5, send counter 2, flash flag T, reference flag K
    // and reference id 77, as seeded.
    EXPECT_EQ(o.rows[1].mid(6), QStringList({"5", "2", "T", "K", "77"}));
    glo::CAPTION_FIELD1.set("Field 1");
}

TEST_F(ExportTest, RowLimitAsksFirstThenTakesTheEarliestRows) {
    EXPORT_REQUEST r = csvRequest("I");
    r.OPT_FORMAT_FILE = "X";
    r.MAX_BARIS = 2;
    r.FILENAME = out_.filePath("limit.xlsx");
    // Six inbox rows exceed the limit of 2 and LIMIT is not set, so the run stops before writing
    // and raises BUTUH_BATAS, which tells the caller to ask the user.
    EXPECT_FALSE(runExport(r, 0));
    EXPECT_EQ(EXPORT_STATE.BUTUH_BATAS.load(), 1);
    EXPECT_FALSE(QFileInfo::exists(r.FILENAME));
    // Setting LIMIT stands for the user's consent. The two earliest rows are then written, giving
    // three with the header.
    r.LIMIT = 2;
    ASSERT_TRUE(runExport(r, 0));
    const TableData d = readTableFile(r.FILENAME);
    ASSERT_EQ(d.rows.size(), 3);
    EXPECT_EQ(d.rows[1][4], "sebelum");
    // Inbox and sent: the inbox rows first, then sent rows up to the limit, in date order.
    r.OPT_PILIH = "2";
    // Six inbox rows leave room for one of the three sent rows, the earliest, dated 2013-12-05.
    // After sorting it stands third, behind 2013-11-30 and 2013-12-01.
    r.LIMIT = 7;
    r.MAX_BARIS = 7;
    r.FILENAME = out_.filePath("both.xlsx");
    ASSERT_TRUE(runExport(r, 0));
    const TableData b = readTableFile(r.FILENAME);
    ASSERT_EQ(b.rows.size(), 8);
    int sent = 0;
    for (int i = 1; i < b.rows.size(); ++i) sent += b.rows[i][0] == "Sent";
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(b.rows[1][0], "Inbox");
    EXPECT_EQ(b.rows[3][0], "Sent");  // 2013-12-05 sorts between the inbox rows
}

TEST_F(ExportTest, AFailedOrCancelledWriteLeavesNoFile) {
    EXPORT_REQUEST r = csvRequest("I");
    // The parent folder does not exist, so the output cannot be created. The export must fail with
    // one message and must not create the folder either.
    r.FILENAME = out_.filePath("missing/folder/inbox.csv");
    shown_.clear();
    EXPECT_FALSE(runExport(r, 0));
    EXPECT_EQ(EXPORT_STATE.SELESAI.load(), 0);
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_TRUE(shown_[0].startsWith("Terjadi error dalam mengekspor data.\r\n")) << shown_[0].toStdString();
    r.OPT_FORMAT_FILE = "X";
    r.FILENAME = out_.filePath("missing/inbox.xlsx");
    EXPECT_FALSE(runExport(r, 0));
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // Cancelled (the wizard's Batal, or the program's exit): no file, no message.
    for (int exitFlag = 0; exitFlag < 2; ++exitFlag) {
        (exitFlag ? glo::FLAG_EXIT_PROGRAM : EXPORT_STATE.BATAL) = 1;
        // Round 0 cancels through the export's own flag with a workbook, round 1 through the
        // program's exit flag with CSV, so each flag meets one writer.
        shown_.clear();
        r.OPT_FORMAT_FILE = exitFlag ? "V" : "X";
        r.FILENAME = out_.filePath("cancelled");
        EXPECT_FALSE(runExport(r, 0));
        EXPECT_TRUE(shown_.isEmpty());
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // Both flags are global; left at 1 they would cancel the next round and the export into a
        // folder below.
        EXPORT_STATE.BATAL = 0;
        glo::FLAG_EXIT_PROGRAM = 0;
    }
    // A target that is a folder: the file is written beside it and the rename fails.
    QDir().mkpath(out_.filePath("adir"));
    // A file inside keeps the folder from being replaced as an empty one, so the final rename has
    // to fail.
    QFile(out_.filePath("adir/keep")).open(QIODevice::WriteOnly);
    r.FILENAME = out_.filePath("adir");
    EXPECT_FALSE(runExport(r, 0));
    // Only the folder may be left: the file written beside it has to be removed after the failed
    // rename.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"adir"});
}

// Walks the page order, which depends on the kind: contacts go 1, 5, 3 and messages 1, 2, 3. After
// that it checks the file ending and the refusals that stop an export with incomplete options.
TEST_F(ExportTest, WizardNavigationOptionsAndChecks) {
    vadrel::ExportWizard w;
    w.show();
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(w.kind(), "K");
    EXPECT_EQ(w.format(), "X");
    EXPECT_FALSE(test::byName(&w, "Kembali")->isEnabled());
    EXPECT_FALSE(test::byName(&w, "Ekspor")->isEnabled());
    test::click(&w, "Lanjut");
    EXPECT_EQ(w.page(), 5);  // contacts skip the SMS filter
    EXPECT_FALSE(w.groups()->isEnabled());
    w.setContactFilter("G");
    EXPECT_TRUE(w.groups()->isEnabled());
    EXPECT_EQ(w.groups()->count(), 3);
    test::click(&w, "Lanjut");
    EXPECT_EQ(w.page(), 3);
    test::click(&w, "Kembali");
    EXPECT_EQ(w.page(), 5);
    test::click(&w, "Kembali");
    EXPECT_EQ(w.page(), 1);
    w.setKind("I");
    test::click(&w, "Lanjut");
    EXPECT_EQ(w.page(), 2);
    EXPECT_FALSE(w.firstDate()->isEnabled());
    // Filter T needs dates and K needs a contact, so only the fields of the chosen filter can be
    // used.
    w.setSmsFilter("T");
    EXPECT_TRUE(w.firstDate()->isEnabled());
    EXPECT_FALSE(test::byName(&w, "Cari Kontak")->isEnabled());
    w.setSmsFilter("K");
    EXPECT_FALSE(w.firstDate()->isEnabled());
    EXPECT_TRUE(test::byName(&w, "Cari Kontak")->isEnabled());
    test::click(&w, "Lanjut");
    EXPECT_EQ(w.page(), 3);

    // The ending follows the format; other names stay.
    w.fileEdit()->setText(out_.filePath("laporan.xlsx"));
    // Switching the format replaces a known ending, so laporan.xlsx becomes laporan.csv and back
    // again. A name without an ending is taken as the user's own choice and left alone.
    w.setFormat("V");
    EXPECT_EQ(w.fileEdit()->text(), out_.filePath("laporan.csv"));
    w.setFormat("X");
    EXPECT_EQ(w.fileEdit()->text(), out_.filePath("laporan.xlsx"));
    w.fileEdit()->setText(out_.filePath("laporan"));
    w.setFormat("V");
    EXPECT_EQ(w.fileEdit()->text(), out_.filePath("laporan"));

    // Checks in order: the contact of the contact filter first (back to page 2).
    test::click(&w, "Ekspor");
    ASSERT_FALSE(shown_.isEmpty());
    EXPECT_TRUE(shown_.last().startsWith("Anda memilih filter data berdasarkan Kontak tertentu."));
    EXPECT_EQ(w.page(), 2);
    w.setSmsFilter("T");
    // February 2014 has 28 days, so the text has the right form but is no date and must be
    // refused.
    w.firstDate()->setText("31-02-2014");  // no such date
    test::click(&w, "Ekspor");
    EXPECT_TRUE(shown_.last().startsWith("Anda memilih filter data berdasarkan Tanggal.")) << shown_.last().toStdString();
    // Neither a date nor a contact filter now, so the earlier checks pass and the group check can
    // be reached.
    w.setSmsFilter("S");
    w.setContactFilter("G");
    // Row -1 clears the selection, so the filter by group has no group to use.
    w.groups()->setCurrentRow(-1);
    test::click(&w, "Ekspor");
    EXPECT_TRUE(shown_.last().startsWith("Anda melakukan eskpor Kontak dengan filter Grup.")) << shown_.last().toStdString();
    EXPECT_FALSE(w.exporting());
}

// Runs two real exports to the end, one within the row limit and one above it, and answers each
// question with No.
TEST_F(ExportTest, WizardExportsOffersTheFileAndAsksTheRowLimit) {
    vadrel::setTickMs(20);
    QStringList asked;
    setHeadlessMessageAnswerer([&](const QString&, const QString& m, const QString&) {
        asked << m;
        // Answer 2 declines. In the first export the finished file is not opened; in the second
        // the reduced export is refused.
        return 2;  // "Tidak"
    });
    // The wizard notices the finished worker in its timer, so events are processed until it closes
    // itself, for 60 seconds at most. The running mark must then be 0, or no later export could
    // count on a free state.
    auto runWizard = [&](vadrel::ExportWizard& w) {
        QElapsedTimer t;
        t.start();
        while (w.isVisible() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(EXPORT_STATE.BERJALAN.load(), 0);
    };
    {
        vadrel::ExportWizard w;
        w.show();
        w.setKind("S");
        w.setFormat("V");
        w.fileEdit()->setText(out_.filePath("sent.csv"));
        test::click(&w, "Ekspor");
        EXPECT_EQ(w.page(), 4);
        runWizard(w);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "Proses ekspor data telah selesai.\r\nFile hasil ekspor berada di " + out_.filePath("sent.csv") +
                                "\r\nBuka file tersebut ?");
        // The header and the three seeded sent rows.
        EXPECT_EQ(csv(out_.filePath("sent.csv")).size(), 4);
    }
    asked.clear();
    // Lowers the limit to 2 so that the six inbox rows are enough to bring up the question; a real
    // workbook limit would need a huge table.
    vadrel::ExportWizard::setRowLimitForTests(2);
    {
        vadrel::ExportWizard w;
        w.show();
        w.setKind("I");
        w.fileEdit()->setText(out_.filePath("inbox.xlsx"));
        test::click(&w, "Ekspor");
        runWizard(w);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "Data yang akan diekspor lebih dari 2 SMS.\r\nVersi Microsoft Excel di komputer ini hanya bisa "
                            "menampung sampai 2.\r\nAnda bisa melakukan filter data berdasarkan tanggal atau kontak tertentu "
                            "untuk memperkecil hasil ekspor.\r\n\r\nBatasi hanya 2 SMS saja yang diekspor ?");
        EXPECT_FALSE(QFileInfo::exists(out_.filePath("inbox.xlsx")));  // "Tidak": no file
    }
    // Looks for .part files, hidden ones included, so neither the finished export nor the declined
    // one may leave partial output behind.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Hidden | QDir::Files).filter(".part").isEmpty());
    vadrel::setTickMs(1000);
}

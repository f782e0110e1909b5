/*
 * Prints reports through PrintWindow and CETAK and checks what the user would get: text read back
 * from real PDF files, the preview dialog, or the message boxes. Rows are built in memory as
 * ReportData, a replaced file chooser supplies the PDF path, and Boxes catches the messages. Most
 * printing tests wait for the printEnded signal before they read result(). The file chooser, the
 * message answerer and the exit flag are global, so the fixture and Boxes put them back after use.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"
#include "tests/support/pdf_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/glo.h"
#include "utility/report_layout.h"
#include "utility/vum.h"
#include "utility/windows/print_window.h"

namespace tavo {
namespace {

struct Box {
    QString caption;
    QString message;
};

// Records every message box (answered with its default button).
class Boxes {
public:
    // The answerer keeps a pointer to this object, so a Boxes has to stay where it was built until
    // its destructor removes the answerer. Only one can be active: a second one takes over the
    // recording, and destroying either leaves no answerer at all.
    Boxes() {
        setHeadlessMessageAnswerer([this](const QString& c, const QString& m, const QString&) {
            seen.push_back({c, m});
            return -1;
        });
    }
    ~Boxes() { setHeadlessMessageAnswerer({}); }
    std::vector<Box> seen;
};

// Builds n rows that can be told apart in the printed text. Each phone number ends in six digits,
// from 100000 up, so none is part of another, and the message carries its row number too. CADANGAN
// is left unset.
std::shared_ptr<ReportData> messageRows(int n, const QString& text = QStringLiteral("Halo apa kabar")) {
    auto d = std::make_shared<ReportData>(
        QStringList{"TANGGAL", "JAM", "NO_HP", "NAMA", "CADANGAN", "PANJANG", "KET2"});
    for (int i = 0; i < n; ++i) {
        const std::size_t r = d->addRow();
        // The day runs from 1 to 28 and starts over, so the date stays valid for any n: row 28 is
        // 1 March again.
        d->set(r, "TANGGAL", QDate(2026, 3, 1 + i % 28));
        d->set(r, "JAM", QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QChar(u'0')));
        d->set(r, "NO_HP", QStringLiteral("+62812%1").arg(100000 + i));
        d->set(r, "NAMA", QStringLiteral("Kontak %1").arg(i));
        const QString t = text + QStringLiteral(" nomor%1").arg(i);
        // The length covers the added suffix: row 0 with the default text has 14 + 7 = 21
        // characters.
        d->set(r, "PANJANG", QString::number(t.size()));
        d->set(r, "KET2", t);
    }
    return d;
}

// Polls until done() is true, or gives up with false after ms milliseconds. qWait keeps the event
// loop running, so the timers and paint events of the window under test go on meanwhile; a plain
// sleep would stop them. A condition that already holds returns without waiting.
bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

// Gives each test its own temporary folder for PDFs and clears the global state that a print test
// may leave behind.
class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // TAVO_KEEP_TEST_FILES=1 keeps the PDFs for a look.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("TAVO_KEEP_TEST_FILES"));
        // A flag left at 1 would make a window close itself at its next tick, in the middle of a
        // test.
        glo::FLAG_EXIT_PROGRAM = 0;
    }
    void TearDown() override {
        // printPdf leaves its chooser installed, so it is removed here and no later test writes to
        // an old path.
        PrintWindow::setPdfFileChooser({});
        glo::FLAG_EXIT_PROGRAM = 0;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Prints through the window into a PDF file and returns the window's result.
    std::uint8_t printPdf(const QString& report, ReportRows data, const QStringList& formulas, const QString& file) {
        // The chooser takes the place of the file dialog, which would wait for a user. It holds
        // its own copy of the path because it stays installed after this function returns.
        PrintWindow::setPdfFileChooser([file](QWidget*) { return file; });
        PrintWindow w(report, std::move(data), formulas);
        w.show();
        w.pdfOption()->click();
        EXPECT_EQ(w.outputMode(), OUTPUT_PDF);
        // The spy has to exist before the click, or a print that ends during the click would go
        // unnoticed and the wait would run to its limit.
        QSignalSpy ended(&w, &PrintWindow::printEnded);
        QTest::mouseClick(w.printButton(), Qt::LeftButton);
        // EXPECT is used here since the ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_TRUE(waitFor([&] { return ended.count() > 0; }, 120000));
        EXPECT_TRUE(w.isVisible()) << "the window stays for the next print";
        return w.result();
    }

    QTemporaryDir dir;
};

// A setting reads name;value; and needs both semicolons. The name is stored in lower case and
// outer blanks are dropped, while a line break inside the value stays. Text after the second
// semicolon is ignored, so Judul;x;;y; sets judul to x. A blank setting is passed over silently,
// but one with a missing semicolon raises a message.
TEST_F(PrintWindowTest, FormulaSettingsTable) {
    struct Case {
        const char* setting;
        const char* name;   // nullptr: not set
        const char* value;
        bool message;
    } cases[] = {
        {"judul;DAFTAR KONTAK;true", "judul", "DAFTAR KONTAK", false},
        {"  judul;Dua\r\nBaris;  ", "judul", "Dua\r\nBaris", false},
        {"Judul;x;;y;", "judul", "x", false},
        {"kosong;;", "kosong", "", false},
        {"judul;tanpa akhir", nullptr, nullptr, true},
        {"judul", nullptr, nullptr, true},
        {"   ", nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        Boxes boxes;
        const QHash<QString, QString> f = parseFormulaSettings({QString::fromUtf8(c.setting)});
        if (c.name) {
            ASSERT_TRUE(f.contains(QString::fromUtf8(c.name))) << c.setting;
            EXPECT_EQ(f.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.setting;
        } else {
            EXPECT_TRUE(f.isEmpty()) << c.setting;
        }
        // The count is asserted first because seen[0] below may be read only if a message was
        // recorded.
        ASSERT_EQ(boxes.seen.size(), c.message ? 1u : 0u) << c.setting;
        if (c.message) {
            EXPECT_EQ(boxes.seen[0].caption, "Tavo-SMS");
            EXPECT_EQ(boxes.seen[0].message, "Parameter Salah.\r\n" + QString::fromUtf8(c.setting).trimmed());
        }
    }
    // A bad setting is skipped, the others are still set.
    Boxes boxes;
    // Of the five settings three are stored, the empty one is dropped without a word, and only
    // rusak raises a message.
    const auto f = parseFormulaSettings({"a;1;", "rusak", "", "b;2;", "c;3;"});
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.value("c"), "3");
    EXPECT_EQ(boxes.seen.size(), 1u);
}

// Each block has its own Boxes, so each count starts at zero. A name made of blanks counts as
// missing, just like an empty one, and the window used directly gives the same message as CETAK.
TEST_F(PrintWindowTest, MissingReportOrRowsGiveTheParameterMessagesAndResultZero) {
    {
        Boxes boxes;
        EXPECT_EQ(CETAK(QStringLiteral("  "), messageRows(1), {}, {}, {}, {}, {}, {}, 1), 0);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Cetak");
        EXPECT_EQ(boxes.seen[0].message, "Parameter Salah. Cek prNamaFile");
    }
    {
        Boxes boxes;
        EXPECT_EQ(CETAK(QStringLiteral("lap\\inbox"), nullptr, {}, {}, {}, {}, {}, {}, 1), 0);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Cetak");
        EXPECT_EQ(boxes.seen[0].message, "Parameter Salah. Cek prDataFiles");
    }
    {
        Boxes boxes;
        PrintWindow w(QString(), messageRows(1), {});
        w.printNow();
        EXPECT_EQ(w.result(), 0);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].message, "Parameter Salah. Cek prNamaFile");
    }
}

// Needs a machine without a default printer, since the job would otherwise go to a real one. The
// message is the proof that nothing was printed: the result of 1 is also what a window holds
// before its first print.
TEST_F(PrintWindowTest, DirectWithoutADefaultPrinterSaysSo) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    Boxes boxes;
    EXPECT_EQ(CETAK(QStringLiteral("lap\\inbox"), messageRows(2), {}, {}, {}, {}, {}, {}, 1), 1);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Cetak");
    EXPECT_EQ(boxes.seen[0].message, "Printer default tidak ditemukan.\r\nPilih Layar Monitor atau PDF.");
    // Through the window the same, and the window keeps its last result.
    PrintWindow w(QStringLiteral("lap\\inbox"), messageRows(2), {});
    w.printerOption()->click();
    w.printNow();
    // The same Boxes records both attempts, so the total is 2 after the one through the window.
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(w.result(), 1);
}

// The two windows fail at different points: the first has a report name that does not exist, the
// second a known report but a folder that does not exist. Messages are recorded in that order, so
// seen[0] belongs to w and seen[1] to w2.
TEST_F(PrintWindowTest, UnknownReportAndUnwritablePdfAreToldInWords) {
    Boxes boxes;
    PrintWindow::setPdfFileChooser([](QWidget*) { return QStringLiteral("/nonexistent-folder/x.pdf"); });
    PrintWindow w(QStringLiteral("lap\\tidakada"), messageRows(1), {});
    w.printNow();
    PrintWindow w2(QStringLiteral("lap/inbox"), messageRows(1), {});
    w2.pdfOption()->setChecked(true);
    w2.printNow();
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].message, "Laporan tidak ditemukan : lap\\tidakada");
    // Only the start is compared, which leaves the wording after the path open.
    EXPECT_TRUE(boxes.seen[1].message.startsWith("File PDF tidak dapat ditulis :\r\n/nonexistent-folder/x.pdf"))
        << boxes.seen[1].message.toStdString();
    EXPECT_EQ(w2.result(), 1);
}

TEST_F(PrintWindowTest, MessageListPdfHasTitleHeadsOnEveryPageFooterAndEveryRow) {
    const QString file = path("inbox.pdf");
    // Enough rows to fill more than one page, which the checks for repeated heads and for a title
    // on page 1 only depend on.
    const int n = 120;
    EXPECT_EQ(printPdf(QStringLiteral("lap\\inbox"), messageRows(n), {}, file), OUTPUT_PDF);
    const QStringList pages = pdfPages(file);
    // Fatal on purpose, because pages[1] is read below.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("DAFTAR SMS MASUK"));
    EXPECT_FALSE(pages[1].contains("DAFTAR SMS MASUK")) << "the title is on page 1 only";
    for (int p = 0; p < pages.size(); ++p) {
        for (const char* head : {"Tanggal", "Jam", "No. HP", "Nama", "Panjang", "Pesan"})
            EXPECT_TRUE(pages[p].contains(QString::fromUtf8(head))) << "page " << p + 1 << " head " << head;
        // The footer names the total as well as the page, so page 1 of a three-page file has to
        // read Halaman 1 dari 3.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(pages.size()))) << p;
        EXPECT_TRUE(pages[p].contains("Dicetak : ")) << p;
    }
    // A row may land on any page, so the rows are looked for in the joined text.
    const QString all = pages.join(QChar(u'\n'));
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(all.contains(QStringLiteral("+62812%1").arg(100000 + i))) << i;
        EXPECT_TRUE(all.contains(QStringLiteral("nomor%1").arg(i))) << i;
    }
    // Row 0 is dated 1 March 2026, and the report prints day, month and year in that order.
    EXPECT_TRUE(all.contains("01-03-2026"));
}

// The message has 120 numbered words and an end mark. Finding the first word, the last word and
// the mark shows that it was wrapped and not cut off.
TEST_F(PrintWindowTest, LongMessageIsPrintedWholeAndTheTitleFormulaReplacesTheDefault) {
    QString longText;
    for (int i = 0; i < 120; ++i) longText += QStringLiteral("kata%1 ").arg(i);
    longText += QStringLiteral("AKHIRPESAN");
    const QString file = path("one.pdf");
    Boxes boxes;
    EXPECT_EQ(printPdf(QStringLiteral("lap\\inbox1sms"), messageRows(1, longText), {"judul;SATU SMS;true", "rusak"}, file),
              OUTPUT_PDF);
    // The one box comes from the setting rusak, so this also shows that the print itself raised no
    // message.
    EXPECT_EQ(boxes.seen.size(), 1u) << "the bad setting is told and skipped";
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("SATU SMS"));
    for (const char* label : {"Tanggal :", "Jam :", "No. HP :", "Nama :", "Panjang :", "Pesan :"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
    EXPECT_TRUE(text.contains("kata0 "));
    EXPECT_TRUE(text.contains("kata119"));
    EXPECT_TRUE(text.contains("AKHIRPESAN"));
}

// The rows are added out of order, so the order in the PDF has to come from the report. Every
// contact has all ten captions, but only Budi has a value in FIELD3, which makes Kolom3 the one
// user field that may appear.
TEST_F(PrintWindowTest, ContactReportTwoLineTitleGroupsInOrderWithCountsAndUserFields) {
    auto d = std::make_shared<ReportData>(QStringList{"CADANGAN1", "NAMA", "ALAMAT", "KODEPOS", "TGL_LAHIR", "NO_HP",
                                                      "AGAMA", "SAPAAN", "JK", "FIELD1", "FIELD2", "FIELD3", "FIELD4",
                                                      "FIELD5", "FIELD6", "FIELD7", "FIELD8", "FIELD9", "FIELD10",
                                                      "PROPINSI", "KOTA", "CADANGAN2", "GRUP", "CAPTION1", "CAPTION2",
                                                      "CAPTION3", "CAPTION4", "CAPTION5", "CAPTION6", "CAPTION7",
                                                      "CAPTION8", "CAPTION9", "CAPTION10"});
    const struct {
        const char* name;
        const char* group;
        const char* field3;
    } rows[] = {{"Zaki", "Pelanggan", ""}, {"Budi", "", "ruang 7"}, {"Andi", "Pelanggan", ""},
                {"Citra", "Keluarga", ""}, {"Ani", "", ""}};
    for (const auto& r : rows) {
        const std::size_t i = d->addRow();
        d->set(i, "NAMA", QString::fromUtf8(r.name));
        d->set(i, "GRUP", QString::fromUtf8(r.group));
        d->set(i, "NO_HP", QStringLiteral("08123"));
        d->set(i, "TGL_LAHIR", QDate(1990, 5, 17));
        d->set(i, "FIELD3", QString::fromUtf8(r.field3));
        for (int c = 1; c <= 10; ++c) d->set(i, QStringLiteral("CAPTION%1").arg(c), QStringLiteral("Kolom%1").arg(c));
    }
    const QString file = path("grup.pdf");
    EXPECT_EQ(printPdf(QStringLiteral("lap/kontak_grup"), d,
                       {"judul;DAFTAR KONTAK BERDASARKAN GRUP\r\nKOTA Bandung;true"}, file),
              OUTPUT_PDF);
    const QString text = pdfText(file);
    const QStringList lines = text.split(QChar(u'\n'));
    // Looks for a whole line equal to the first title line. The line break inside the formula
    // value has to put KOTA Bandung on the very next line.
    const int t1 = int(lines.indexOf("DAFTAR KONTAK BERDASARKAN GRUP"));
    ASSERT_GE(t1, 0) << text.toStdString();
    EXPECT_EQ(lines.value(t1 + 1), "KOTA Bandung");
    // Contacts in no group first, then the groups by name; names sorted within a group.
    const QStringList order{"GRUP : Tanpa Grup (2 kontak)", "Ani", "Budi", "GRUP : Keluarga (1 kontak)", "Citra",
                            "GRUP : Pelanggan (2 kontak)", "Andi", "Zaki"};
    // Each search starts behind the previous hit, so the texts must occur in exactly this
    // sequence. Ani and Budi, for instance, have to follow the heading for contacts without a
    // group and come before Keluarga.
    qsizetype at = 0;
    for (const QString& s : order) {
        const qsizetype found = text.indexOf(s, at);
        ASSERT_GE(found, 0) << s.toStdString() << "\n" << text.toStdString();
        at = found + s.size();
    }
    EXPECT_TRUE(text.contains("Kolom3 : ruang 7"));
    EXPECT_FALSE(text.contains("Kolom1 :")) << "empty user fields are left out";
    EXPECT_TRUE(text.contains("17-05-1990"));
}

// The columns come from scheduleReportFields(), so the names set below have to match that list.
// The loop then looks for the title, the column heads and the row's values in one pass.
TEST_F(PrintWindowTest, ScheduleListHasItsTitleHeadsAndRows) {
    auto d = std::make_shared<ReportData>(scheduleReportFields());
    const std::size_t r = d->addRow();
    d->set(r, "TGL_MULAI", QDate(2026, 7, 1));
    d->set(r, "FLAG_KIRIM", QStringLiteral("grup"));
    d->set(r, "KETERANGAN", QStringLiteral("Grup Pelanggan"));
    d->set(r, "PERINTAH", QStringLiteral("tiap bulan"));
    d->set(r, "ID_HARDWARE", QStringLiteral("9903"));
    d->set(r, "PANJANG", QStringLiteral("12"));
    d->set(r, "KET2", QStringLiteral("Tagihan siap"));
    const QString file = path("jadwal.pdf");
    EXPECT_EQ(printPdf(QStringLiteral("lap\\sent_jadwal"), d, {}, file), OUTPUT_PDF);
    const QString text = pdfText(file);
    for (const char* s : {"DAFTAR SMS TERJADWAL", "Tgl. Mulai", "Kirim ke", "Keterangan", "Perintah", "Modem", "Panjang",
                          "Pesan", "01-07-2026", "grup", "Grup Pelanggan", "tiap bulan", "9903", "Tagihan siap"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// The second round shows that the window can print again after a preview was closed. Rejecting the
// preview still counts as a screen print, so the result is OUTPUT_SCREEN.
TEST_F(PrintWindowTest, ScreenOpensTheMaximizedPreviewAndPrintingTwiceWorks) {
    PrintWindow w(QStringLiteral("lap\\sent"), messageRows(30), {});
    w.show();
    EXPECT_EQ(w.outputMode(), OUTPUT_SCREEN) << "screen is preselected";
    int previews = 0;
    for (int round = 0; round < 2; ++round) {
        bool seen = false;
        // The preview is modal and waits for the user, so a timer looks for it every 50 ms and
        // closes it from inside the running event loop. The timer ends with the round, before the
        // locals its handler refers to are gone.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                seen = true;
                EXPECT_EQ(p->windowTitle(), "Tavo-SMS");
                EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
                ++previews;
                p->reject();
            }
        });
        poll.start(50);
        QSignalSpy ended(&w, &PrintWindow::printEnded);
        QTest::mouseClick(w.printButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
        EXPECT_TRUE(seen);
        EXPECT_EQ(w.result(), OUTPUT_SCREEN);
    }
    // One preview per round: a higher number would mean that a dialog was met again after it had
    // been rejected.
    EXPECT_EQ(previews, 2);
}

// The flag is raised only after the window has been shown and has run for a moment, so the closing
// comes from its own tick. TearDown sets the flag back to 0.
TEST_F(PrintWindowTest, TheWindowClosesSoonAfterTheExitFlag) {
    PrintWindow w(QStringLiteral("lap\\inbox"), messageRows(1), {});
    w.show();
    QTest::qWait(50);
    QElapsedTimer t;
    t.start();
    glo::FLAG_EXIT_PROGRAM = 1;
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_LT(t.elapsed(), 2000) << "closes at its next half-second tick (loaded machine allowed)";
    EXPECT_EQ(w.result(), 1) << "closed without a print";
}

// The ampersand marks the Alt key of each control. The letters P, L, D, C and K all differ, which
// is why PDF uses its D: Printer already has the P. A new control needs a letter that is still
// free.
TEST_F(PrintWindowTest, ControlsHaveNamesAndTips) {
    PrintWindow w(QStringLiteral("lap\\inbox"), messageRows(1), {});
    EXPECT_EQ(w.printerOption()->text(), " &Printer");
    EXPECT_EQ(w.printerOption()->toolTip(), "Mencetak langsung ke printer\r\nmenggunakan default printer");
    EXPECT_EQ(w.screenOption()->text(), " &Layar Monitor");
    EXPECT_EQ(w.screenOption()->toolTip(), "Menampilkan cetakan ke layar monitor");
    EXPECT_EQ(w.pdfOption()->text(), " P&DF");
    EXPECT_EQ(w.printButton()->text(), "&Cetak");
    EXPECT_EQ(w.exitButton()->text(), " &Keluar");
    // Screen readers announce the accessible name, so the progress bar, which has no label text of
    // its own here, needs one too.
    for (QWidget* c : std::initializer_list<QWidget*>{w.printerOption(), w.screenOption(), w.pdfOption(),
                                                      w.printButton(), w.exitButton(), w.progressBar()})
        EXPECT_FALSE(c->accessibleName().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Cetak");
}

// A known name is the folder lap, either slash and a bare report name; case and outer blanks do
// not matter.
TEST(ReportLayoutTest, ReportNamesEitherSlashAndTheScheduleList) {
    for (const char* name : {"lap\\inbox", "lap\\inbox1sms", "lap\\sent", "lap\\sent1sms", "lap\\spam", "lap\\spam1sms",
                             "lap\\kontak", "lap\\kontak_grup", "lap\\kontak_kota", "lap\\kontak_agama",
                             "lap/sent_jadwal", " LAP/Kontak "})
        EXPECT_TRUE(isKnownReport(QString::fromUtf8(name))) << name;
    // These fail for an empty name, no folder, no report name, an added extension and a different
    // folder.
    for (const char* name : {"", "inbox", "lap\\", "lap\\inbox.rpt", "x\\inbox"})
        EXPECT_FALSE(isKnownReport(QString::fromUtf8(name))) << name;
}

}  // namespace
}  // namespace tavo

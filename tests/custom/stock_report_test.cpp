// The stock report: work rows, items and the workbook read back with liborcus, and the
// window driven as a user would.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <ixion/model_context.hpp>

#include "database/windows/focus_box.h"
#include "custom/bramo.h"
#include "custom/stock_report.h"
#include "custom/windows/stock_report_window.h"
#include "services/desktop_tools.h"
#include "tests/custom/custom_fixture.h"

namespace tavo::test {
namespace {

// Kind stays Empty for a cell without text or number, even when the cell carries a format or a
// bold font.
struct Cell {
    enum Kind { Empty, Text, Number } kind = Empty;
    QString text;
    double number = 0;
    QString format;
    bool bold = false;
};

// Every cell of the first worksheet's columns A to F, row by row, up to the last used row.
std::vector<std::vector<Cell>> readSheet(const QString& path) {
    // The row and column limits of an xlsx sheet, so that no cell of the file falls outside the
    // document.
    orcus::spreadsheet::range_size_t size{1048576, 16384};
    orcus::spreadsheet::document doc(size);
    orcus::spreadsheet::import_factory factory(doc);
    orcus::orcus_xlsx loader(&factory);
    loader.read_file(path.toStdString());
    const ixion::model_context& cx = doc.get_model_context();
    const orcus::spreadsheet::sheet* sheet = doc.get_sheet(0);
    const orcus::spreadsheet::styles& styles = doc.get_styles();
    std::vector<std::vector<Cell>> rows;
    // Reads at most 100 rows and stops at the first one without text or number in A to F. Rows
    // below a gap would not be seen, so a size check on the result counts unbroken rows from the
    // top.
    for (int r = 0; r < 100; ++r) {
        std::vector<Cell> row(6);
        bool any = false;
        for (int c = 0; c < 6; ++c) {
            const ixion::abs_address_t at(0, r, c);
            Cell& cell = row[c];
            // Other types, such as formulas, leave the cell Empty and do not count as content.
            switch (cx.get_celltype(at)) {
                case ixion::celltype_t::string:
                    cell.kind = Cell::Text;
                    cell.text = QString::fromStdString(std::string(cx.get_string_value(at)));
                    any = true;
                    break;
                case ixion::celltype_t::numeric:
                    cell.kind = Cell::Number;
                    cell.number = cx.get_numeric_value(at);
                    any = true;
                    break;
                default: break;
            }
            if (const auto* f = styles.get_cell_format(sheet->get_cell_format(r, c))) {
                // The cell format names its number format by identifier, not by position in the
                // list, so the list is searched. When no entry with a format string matches,
                // cell.format stays empty.
                for (size_t k = 0; k < styles.get_number_format_count(); ++k) {
                    const auto* nf = styles.get_number_format(k);
                    if (nf && nf->identifier == f->number_format && !nf->format_string.empty())
                        cell.format = QString::fromStdString(std::string(nf->format_string));
                }
                if (const auto* font = styles.get_font(f->font)) cell.bold = font->bold;
            }
        }
        if (!any) break;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Days since 1899-12-30 as a spreadsheet stores a date and time.
double serial(const QDateTime& t) {
    // Whole days plus the elapsed part of the day: 2026-03-05 08:00 gives 46086 days and 28800000
    // / 86400000 = 0.3333, so 46086.3333.
    return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

class StockReportTest : public CustomTest {
protected:
    void SetUp() override {
        CustomTest::SetUp();
        if (HasFatalFailure()) return;
        // The one contact in the table: rows from +62811222 get the name Budi, while +62899000 has
        // to come out with an empty name.
        exec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'Budi', '+62811222')"));
        // This SMS and the next are the two that count for the day, with 2 + 1 = 3 items between
        // them.
        inbox(QStringLiteral("+62811222"), QStringLiteral("STOK#1,B001X3,B34DX2"), QTime(8, 0, 0));
        inbox(QStringLiteral("+62899000"), QStringLiteral("stok#12,0077x5"), QTime(9, 0, 0));
        inbox(QStringLiteral("+62800111"), QStringLiteral("stok#1,b001x3,b34dx2"), QTime(10, 0, 0));  // repeated text
        inbox(QStringLiteral("+62811333"), QStringLiteral("STOK#1, B001X3"), QTime(11, 0, 0));         // a blank
        // Holds a well-formed stock text, but not at the start, so it must not be taken as a stock
        // SMS.
        inbox(QStringLiteral("+62811555"), QStringLiteral("halo stok#1,A1X1"), QTime(12, 0, 0));
        // Valid texts just outside the day: an hour before it begins, and the very first moment of
        // the day after. They hold the period's bounds at both ends.
        inbox(QStringLiteral("+62811444"), QStringLiteral("STOK#2,C1X4"), QTime(23, 0, 0), QDate(2026, 3, 4));
        inbox(QStringLiteral("+62811666"), QStringLiteral("STOK#3,D1X9"), QTime(0, 0, 0), QDate(2026, 3, 6));
    }
    void inbox(const QString& number, const QString& text, const QTime& time, const QDate& date = QDate(2026, 3, 5)) {
        exec(QStringLiteral("insert into inbox(tanggal, no_handphone, pesan_sms) values(?, ?, ?)"),
             {QDateTime(date, time), number, text});
    }
    // The date of the fixture's frozen clock as well, which is why the window's default start date
    // finds these rows.
    const QDate day{2026, 3, 5};
};

}  // namespace

TEST_F(StockReportTest, WorkbookHoldsOneRowPerItemByThePeriodsDistinctValidStockSms) {
    const QString path = out_.filePath(QStringLiteral("stok.xlsx"));
    // The same date at both ends means that whole day; the SMS of 08:00 and 09:00 must both be
    // found.
    const bramo::StockReportResult result = bramo::runStockReport(day, day, path);
    ASSERT_EQ(int(result.status), int(bramo::StockReportStatus::Done)) << result.error.toStdString();
    EXPECT_EQ(result.items, 3);

    const auto rows = readSheet(path);
    // One row of heads and three items. Being fatal, this also guards the indexing below.
    ASSERT_EQ(rows.size(), 4u);
    const QStringList heads = {"Kode", "Jumlah", "Nomor HP", "Nama", "Stok Ke", "Tanggal"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(rows[0][c].text, heads[c]);
        EXPECT_TRUE(rows[0][c].bold);
    }
    // The phone is a number here: the sender +62811222 is written as 62811222, and the plus sign
    // comes back through the cell format.
    struct Expected {
        const char* code;
        double quantity;
        double phone;
        const char* name;
        double n;
        QTime time;
    };
    // One SMS spreads over several rows: B001X3,B34DX2 gives codes B001 and B34D with quantities 3
    // and 2, both with the sender, stock number and time of that SMS.
    const Expected expected[] = {{"B001", 3, 62811222, "Budi", 1, QTime(8, 0, 0)},
                                 {"B34D", 2, 62811222, "Budi", 1, QTime(8, 0, 0)},
                                 {"0077", 5, 62899000, "", 12, QTime(9, 0, 0)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& r = rows[i + 1];
        // Codes must be text cells, or 0077 would lose its leading zeros.
        EXPECT_EQ(r[0].kind, Cell::Text);
        EXPECT_EQ(r[0].text, expected[i].code);
        EXPECT_EQ(r[1].kind, Cell::Number);
        EXPECT_EQ(r[1].number, expected[i].quantity);
        EXPECT_EQ(r[1].format, "######");
        EXPECT_EQ(r[2].kind, Cell::Number);
        EXPECT_EQ(r[2].number, expected[i].phone);
        EXPECT_EQ(r[2].format, "+##############");
        EXPECT_EQ(r[3].text, expected[i].name);
        EXPECT_EQ(r[4].number, expected[i].n);
        EXPECT_EQ(r[4].format, "###");
        EXPECT_EQ(r[5].kind, Cell::Number);
        // The unit is a day, so 1e-6 is about 0.09 seconds: rounding passes, while a time one
        // second off (about 1.16e-5) fails.
        EXPECT_NEAR(r[5].number, serial(QDateTime(day, expected[i].time)), 1e-6);
        EXPECT_EQ(r[5].format, "DD-MM-YYYY HH:MM:SS");
    }
}

TEST_F(StockReportTest, PeriodWithoutStockSmsGivesTheHeadsOnly) {
    const QString path = out_.filePath(QStringLiteral("kosong.xlsx"));
    // The fixture's SMS are all from March, so January matches none. The run still ends as Done
    // and writes a workbook.
    const auto result = bramo::runStockReport(QDate(2026, 1, 1), QDate(2026, 1, 31), path);
    ASSERT_EQ(int(result.status), int(bramo::StockReportStatus::Done));
    EXPECT_EQ(readSheet(path).size(), 1u);
}

TEST_F(StockReportTest, WorkRowsAreSortedBySenderAndInvalidOnesLeftOut) {
    const QDateTime t(day, QTime(8, 0, 0));
    // Texts are compared without regard to case, and of two equal ones the earlier entry wins
    // together with its sender.
    const std::vector<bramo::StockSms> rows = bramo::distinctStockSms({
        {QStringLiteral("stok#2,a1x1"), QStringLiteral("+629"), t, {}},
        {QStringLiteral("STOK#2,A1X1"), QStringLiteral("+621"), t, {}},  // same text: the first stays
        {QStringLiteral("stok#1,b2x"), QStringLiteral("+625"), t, {}},
        {QStringLiteral("stok#0,c3x3"), QStringLiteral("+620"), t, {}},
    });
    // Four messages less one repeat. The invalid stok#0 is still among the three, since this step
    // does not judge the format.
    ASSERT_EQ(rows.size(), 3u);
    // The text comes out in upper case although the surviving entry was given in lower case.
    EXPECT_EQ(rows[0].text, "STOK#2,A1X1");
    EXPECT_EQ(rows[0].sender, "+629");
    // This step drops stok#0 and sorts by sender: +629 came first in the input, but +625 comes
    // first here.
    const auto items = bramo::stockItems(rows);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sender, "+625");
    EXPECT_EQ(items[0].code, "B2");
    // An SMS may leave its last quantity out, so B2X is valid and gives code B2 with an empty
    // quantity, not 0.
    EXPECT_EQ(items[0].quantity, "");
    EXPECT_EQ(items[1].sender, "+629");
    EXPECT_EQ(items[1].number, "2");
}

TEST_F(StockReportTest, SqlErrorIsLoggedAndReported) {
    // Makes the report's query fail, and the log must then name the table.
    exec(QStringLiteral("drop table inbox"));
    const QString path = out_.filePath(QStringLiteral("gagal.xlsx"));
    const auto result = bramo::runStockReport(day, day, path);
    EXPECT_EQ(int(result.status), int(bramo::StockReportStatus::SqlError));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(out_.log().contains("inbox"));
}

TEST_F(StockReportTest, CancelledRunLeavesNoFile) {
    const QString path = out_.filePath(QStringLiteral("batal.xlsx"));
    // Set before the run starts, so the outcome does not depend on timing.
    std::atomic<bool> cancel{true};
    bramo::StockReportCallbacks cb;
    // The run reads the flag through this pointer, so the atomic has to outlive the call.
    cb.cancel = &cancel;
    EXPECT_EQ(int(bramo::runStockReport(day, day, path, cb).status), int(bramo::StockReportStatus::Cancelled));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StockReportTest, WindowWritesTheWorkbookAndOffersToOpenIt) {
    QUrl opened;
    // Catches the URL instead of starting a desktop program; returning true reports it as opened.
    setDesktopToolStarters(nullptr, [&](const QUrl& url) {
        opened = url;
        return true;
    });
    StockReportWindow window;
    EXPECT_NE(window.findChild<FocusBox*>(), nullptr);
    window.show();
    auto* from = window.findChild<QLineEdit*>();
    ASSERT_NE(from, nullptr);
    QLineEdit* fields[2] = {};
    int i = 0;
    for (QLineEdit* f : window.findChildren<QLineEdit*>())
        if (i < 2) fields[i++] = f;
    // The two fields were picked by their position among the window's line edits, so their names
    // are checked before anything is typed.
    ASSERT_EQ(fields[0]->accessibleName(), "Periode :");
    ASSERT_EQ(fields[1]->accessibleName(), "s/d :");
    EXPECT_EQ(fields[0]->text(), "05-03-2026");  // today on the window's clock

    QPushButton* process = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->accessibleName() == QLatin1String("Proses")) process = b;
    ASSERT_NE(process, nullptr);

    // An empty date: the message and nothing else.
    fields[1]->selectAll();
    // With the whole text selected, one Delete empties the field.
    QTest::keyClick(fields[1], Qt::Key_Delete);
    process->click();
    EXPECT_EQ(out_.boxes(), QStringList{"Tanggal harap diisi."});
    EXPECT_FALSE(window.running());

    out_.clearBoxes();
    fields[1]->setFocus();
    // The digits are typed without dashes, so the cursor must stand at the first place for
    // 05032026 to become 05-03-2026.
    fields[1]->home(false);
    QTest::keyClicks(fields[1], QStringLiteral("05032026"));
    // Connected before the click, so that the end of a quick run cannot be missed.
    QSignalSpy ended(&window, &StockReportWindow::runEnded);
    process->click();
    // The click returns while the run is still going; the button stays disabled meanwhile, so a
    // second run cannot be started with it.
    EXPECT_TRUE(window.running());
    EXPECT_FALSE(process->isEnabled());
    // Turns the event loop until runEnded arrives, for at most 20 seconds.
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(window.windowTitle(), "Laporan Stok");
    const QString path = window.lastOutput();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(bramo::stockReportFolder()));
    EXPECT_TRUE(path.endsWith(".xlsx"));
    EXPECT_EQ(readSheet(path).size(), 4u);
    // The boxes were cleared after the empty-date message, so the closing question has to be the
    // one box of this run.
    ASSERT_EQ(out_.boxes().size(), 1);
    EXPECT_EQ(out_.boxes().front(), QStringLiteral("Proses telah selesai.\r\nLetak file Excel di ") + path +
                                        QStringLiteral("\r\n\r\nBuka file Excel sekarang ?"));
    // Set by the starter above, so the question was answered with yes and the file handed over was
    // the one just written.
    EXPECT_EQ(opened, QUrl::fromLocalFile(path));
    setDesktopToolStarters(nullptr, nullptr);
    // The window chose a name in the report folder rather than in the test's own output folder, so
    // the file is removed here.
    QFile::remove(path);
}

}  // namespace tavo::test

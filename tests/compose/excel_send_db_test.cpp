// The spreadsheet compose window queues the numbers and texts of files made by a
// spreadsheet program, whatever their format.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include "compose/windows/excel_window.h"
#include "tests/compose/compose_fixture.h"

namespace tavo::test {
namespace {

// Loads spreadsheet and CSV files into the spreadsheet window, picks the columns for number and
// text, and compares the staged rows. The same table in four formats has to give the same result,
// and a CSV written in a Windows code page has to keep its letters. Return in the path field loads
// the file, and the column choices follow once its columns are known.
class ComposeExcel : public ComposeFixture {};

TEST_F(ComposeExcel, EveryFileFormatQueuesTheSameNumbersAndTexts) {
    // Budi's text holds the separator and doubled quotes; the second row a line break and
    // letters outside ASCII; an empty row is passed over; "+62811" is too short.
    for (const char* file : {"kontak.xlsx", "kontak.xls", "kontak.ods", "kontak.csv"}) {
        SCOPED_TRACE(file);
        // The staging table is not emptied between passes, so rows of the previous format would
        // break the count of 2.
        ASSERT_TRUE(dbExec("delete from outbox_2insert"));
        QPointer<QWidget> opened = KIRIM_SMS_EXCEL_FORMAT_BEBAS();
        auto* w = qobject_cast<sent::ExcelWindow*>(opened.data());
        ASSERT_NE(w, nullptr);
        auto* path = byName<QLineEdit>(w, "File");
        path->setText(QStringLiteral(TAVO_TABLE_FIXTURES "/") + QLatin1String(file));
        QTest::keyClick(path, Qt::Key_Return);
        // The preview has more rows than are queued: those without a usable number drop out at
        // send time.
        EXPECT_EQ(byName<QTableWidget>(w, "Pratinjau")->rowCount(), 4);
        // Column positions start at 0, so the number is in the second column and the text in the
        // fifth.
        byName<QComboBox>(w, "Kolom nomor")->setCurrentIndex(1);
        byName<QRadioButton>(w, "Isi SMS dari kolom")->setChecked(true);
        byName<QComboBox>(w, "Kolom isi SMS")->setCurrentIndex(4);
        byName<QComboBox>(w, "Modem")->setCurrentIndex(0);
        sendAndWait(w);

        const Rows rows = staged();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0].toString(), "+6281234567890");
        EXPECT_EQ(rows[0][1].toString(), "Pelanggan \"lama\"; Jakarta, Barat");
        EXPECT_EQ(rows[1][0].toString(), "+628987654321");
        EXPECT_EQ(rows[1][1].toString(), "baris satu\nbaris dua");
        ASSERT_FALSE(out_.boxes().isEmpty());
        EXPECT_TRUE(out_.boxes().last().contains("+62811")) << out_.boxes().last().toStdString();
        // The skipped number keeps the window open, so it is closed here to let the next format
        // start with a new one.
        if (opened) opened->close();
        QApplication::processEvents();
    }
}

TEST_F(ComposeExcel, AWindowsCodePageCsvWithCommasIsReadAsTyped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("daftar.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In Windows-1252 the byte E9 is é and 80 is the euro sign; neither is valid UTF-8 in this
    // place. The quotes protect the comma inside the text, and a doubled quote stands for one.
    f.write("nomor,pesan\r\n081211110001,\"Caf\xE9 \x80 5, \"\"promo\"\"\"\r\n");
    f.close();
    QPointer<QWidget> opened = KIRIM_SMS_EXCEL_FORMAT_BEBAS();
    auto* w = qobject_cast<sent::ExcelWindow*>(opened.data());
    ASSERT_NE(w, nullptr);
    auto* separator = byName<QComboBox>(w, "Pemisah kolom CSV");
    // Chosen before the file is loaded, and looked up by the stored character so that the entry's
    // label does not matter.
    separator->setCurrentIndex(separator->findData(QStringLiteral(",")));
    auto* file = byName<QLineEdit>(w, "File");
    file->setText(path);
    QTest::keyClick(file, Qt::Key_Return);
    byName<QRadioButton>(w, "Isi SMS dari kolom")->setChecked(true);
    byName<QComboBox>(w, "Kolom isi SMS")->setCurrentIndex(1);
    byName<QComboBox>(w, "Modem")->setCurrentIndex(0);
    sendAndWait(w);
    const Rows rows = staged();
    // The heading row gives no recipient. The number column was left at its default, the first
    // column.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "+6281211110001");
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Caf\u00E9 \u20AC 5, \"promo\""));
}

}  // namespace
}  // namespace tavo::test

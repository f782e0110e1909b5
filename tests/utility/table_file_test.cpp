// Spreadsheet and CSV files: the fixtures in table_files/ were made once by a spreadsheet
// program (Gnumeric's ssconvert) from kontak.gnumeric; kontak.csv got its byte order mark
// added by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/qt_print.h"
#include "utility/table_file.h"
#include "utility/table_file_cells.h"

namespace tavo::test {
namespace {

// TAVO_TABLE_FIXTURES has to be a string literal macro, since it is joined with "/" at compile
// time.
QString fixture(const char* name) { return QStringLiteral(TAVO_TABLE_FIXTURES "/") + QLatin1String(name); }

// Rows have different lengths because empty cells at the end of a row are dropped, while empty
// ones in the middle stay as "". A wholly empty row inside the table is kept as an empty list, so
// later rows keep their index.
QList<QStringList> expectedKontak(bool formulaResults) {
    QStringList budi = {"Budi Santoso", "6281234567890", "17-05-1990", "08:30:00", "Pelanggan \"lama\"; Jakarta, Barat",
                        "5"};
    // The "5" is a formula result and the last cell of its row. Where it reads as empty it falls
    // away like other trailing empty cells, so it is removed here and not replaced by "".
    if (!formulaResults) budi.removeLast();
    return {
        {"Nama", "No. Handphone", "Tgl. Lahir", "Jam", "Keterangan", "Jumlah"},
        budi,
        {QStringLiteral("Zoë Ñandú 日本"), "628987654321", "31-12-2001", "", "baris satu\nbaris dua", "2.5"},
        {},
        {"Dewi", "+62811"},
    };
}

TEST(TableFile, FixturesOfEveryFormatReadToTheSameRows) {
    struct Case {
        const char* file;
        TableFileKind kind;
        bool formulaResults;  // freexl gives formula cells empty
    } cases[] = {
        {"kontak.xlsx", TableFileKind::Xlsx, true},
        {"kontak.ods", TableFileKind::Ods, true},
        {"kontak.xls", TableFileKind::Xls, false},
        {"kontak.csv", TableFileKind::Csv, true},
    };
    for (const Case& c : cases) {
        TableReadOptions options;
        // Needed for the CSV fixture, whose fields are separated by semicolons; one of its texts
        // holds a comma that must not split it.
        options.separator = QLatin1Char(';');
        const TableData data = readTableFile(fixture(c.file), options);
        ASSERT_TRUE(data.ok()) << c.file << " " << data.error.toStdString();
        EXPECT_EQ(data.kind, c.kind) << c.file;
        EXPECT_EQ(data.rows, expectedKontak(c.formulaResults)) << c.file;
        EXPECT_EQ(data.cell(1, 1), "6281234567890") << c.file;
        // A position outside the table gives an empty string, so callers may ask for cells that a
        // short row does not have.
        EXPECT_EQ(data.cell(9, 9), "") << c.file;
        // CSV has no sheets, so names are compared for the workbook formats alone.
        if (c.kind != TableFileKind::Csv) {
            EXPECT_EQ(data.sheets, QStringList({"Kontak", "Lain"})) << c.file;
            EXPECT_EQ(data.sheet, "Kontak") << c.file;
            EXPECT_EQ(tableSheetNames(fixture(c.file)), QStringList({"Kontak", "Lain"})) << c.file;
        }
    }
}

TEST(TableFile, OptionsChooseTheSheetTheDateOrderAndTheEnd) {
    for (const char* file : {"kontak.xlsx", "kontak.ods", "kontak.xls"}) {
        TableReadOptions options;
        options.sheetName = QStringLiteral("Lain");
        TableData data = readTableFile(fixture(file), options);
        ASSERT_TRUE(data.ok()) << file;
        EXPECT_EQ(data.sheet, "Lain");
        EXPECT_EQ(data.rows, QList<QStringList>({{"lembar dua", QStringLiteral("Café €5 Zoë")}})) << file;

        // Start from fresh options each time, or the sheet name of the step before would still be
        // set.
        options = {};
        options.sheetIndex = 1;
        EXPECT_EQ(readTableFile(fixture(file), options).sheet, "Lain") << file;
        // Sheet indexes count from 0 and the workbook has two sheets, so 2 is the first index past
        // the end. It gives an error and does not fall back to another sheet.
        options.sheetIndex = 2;
        EXPECT_FALSE(readTableFile(fixture(file), options).ok()) << file;
        options = {};
        options.sheetName = QStringLiteral("Tidak ada");
        data = readTableFile(fixture(file), options);
        EXPECT_FALSE(data.ok()) << file;
        EXPECT_TRUE(data.error.contains("Tidak ada")) << data.error.toStdString();

        options = {};
        options.dateOrder = DateOrder::YearMonthDay;
        options.dateSeparator = QLatin1Char('/');
        // Row 3 of the fixture is empty, so reading ends there and rows 0 to 2 remain: the heading
        // and two contacts. "Dewi" after the gap is no longer read.
        options.stopAtEmptyRow = true;
        data = readTableFile(fixture(file), options);
        ASSERT_EQ(data.rows.size(), 3) << file;
        // The date is stored as a number in the workbook, so its order and separator come from the
        // options: 17 May 1990 reads as "1990/05/17" here and as "17-05-1990" by default.
        EXPECT_EQ(data.cell(1, 2), "1990/05/17") << file;
        options.dateOrder = DateOrder::MonthDayYear;
        options.dateSeparator = QLatin1Char('-');
        EXPECT_EQ(readTableFile(fixture(file), options).cell(2, 2), "12-31-2001") << file;
    }
    // The Windows-1252 CSV that the program wrote.
    const TableData legacy = readTableFile(fixture("lain-1252.csv"));
    EXPECT_EQ(legacy.rows, QList<QStringList>({{"lembar dua", QStringLiteral("Café €5 Zoë")}}));
}

// What a workbook written by Excel holds and the program-made fixtures do not: shared and
// rich strings, escapes, the 1904 date system, a sheet part named by its relationship,
// cells without references, cached formula results of every type. Made by hand.
TEST(TableFile, ExcelWorkbookPartsAreReadAsExcelShowsThem) {
    const TableData data = readTableFile(fixture("excel-shared.xlsx"));
    ASSERT_TRUE(data.ok()) << data.error.toStdString();
    EXPECT_EQ(data.sheets, QStringList{"Data"});
    // The "\r\n" inside a workbook cell is kept, unlike in CSV fields, where line ends become
    // "\n". The second cell stays as "" because filled cells follow it, and the row without
    // content stays as an empty list.
    const QList<QStringList> expected = {
        {"Nama", "", "Budi O'Neil", "baris\r\ndua & <tiga>"},
        {},
        {"01-01-1904", "01-04-1991", "12.50%", "6280000000000", "ab", "TRUE", "#DIV/0!"},
    };
    EXPECT_EQ(data.rows, expected);
}

// The reader is more lenient than the standard: "\n" and a lone "\r" end a line like "\r\n", and a
// quote inside an unquoted field is plain text, so ab"c stays as it is. Text after a closing quote
// is appended ("d"e gives de), and an unclosed quote runs to the end of the data. Spaces around a
// field are kept.
TEST(TableFile, CsvFollowsRfc4180WithTheChosenSeparatorAndQuote) {
    struct Case {
        // Raw bytes, because the encoding is part of the test: a UTF-8 mark is dropped, a UTF-16
        // mark selects that encoding, and bytes such as E9 that are not valid UTF-8 are read as
        // Windows-1252. The UTF-16 case passes its length of 8, as its zero bytes would otherwise
        // end the literal early.
        QByteArray bytes;
        char separator;
        char quote;
        // Trailing empty cells go first, then trailing empty rows. In "a,,c,," two cells fall away
        // and three remain; the blank line and the line with a lone comma both become {} and stay
        // because "z" follows. Input of nothing but line ends gives no rows, and no error either.
        QList<QStringList> rows;
    } cases[] = {
        {"a,b\r\nc,d\r\n", ',', '"', {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", ',', '"', {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", ',', '"', {{"a", "b"}, {"c", "d"}}},
        {"\"a,1\",\"say \"\"hi\"\"\",\"x\r\ny\"\r\n", ',', '"', {{"a,1", "say \"hi\"", "x\ny"}}},
        {"a;b,c;'d;e'", ';', '\'', {{"a", "b,c", "d;e"}}},
        {"a\tb c\t\"q\"", '\t', '"', {{"a", "b c", "q"}}},
        {"a,,c,,\r\n\r\n,\r\nz", ',', '"', {{"a", "", "c"}, {}, {}, {"z"}}},
        {"ab\"c,\"d\"e,  f  ", ',', '"', {{"ab\"c", "de", "  f  "}}},
        {"\"open,to the end\r\nx", ',', '"', {{"open,to the end\nx"}}},
        {"\xEF\xBB\xBFnama,nomor\r\n", ',', '"', {{"nama", "nomor"}}},
        {"caf\xE9,\x80 5,\x93q\x94", ',', '"', {{QStringLiteral("café"), QStringLiteral("€ 5"), QStringLiteral("“q”")}}},
        {QByteArray("\xFF\xFE" "a\0,\0b\0", 8), ',', '"', {{"a", "b"}}},
        {"", ',', '"', {}},
        {"\r\n\r\n", ',', '"', {}},
    };
    for (const Case& c : cases) {
        TableReadOptions options;
        options.separator = QLatin1Char(c.separator);
        options.quote = QLatin1Char(c.quote);
        const TableData data = readCsvData(c.bytes, options);
        EXPECT_TRUE(data.ok());
        EXPECT_EQ(data.rows, c.rows) << c.bytes.toStdString();
    }
    // The limits cut and do not wrap: column c and the row x,y,z are dropped, and the extra cells
    // do not move into a new row.
    TableReadOptions narrow;
    narrow.maxColumns = 2;
    narrow.maxRows = 2;
    EXPECT_EQ(readCsvData("a,b,c\n1,2,3\nx,y,z\n", narrow).rows, QList<QStringList>({{"a", "b"}, {"1", "2"}}));
}

TEST(TableFile, DamagedOrMissingFilesGiveAnErrorNotACrash) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path of the new file; the bytes are on disk by then, because QFile closes
    // when it goes out of scope.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    auto bytesOf = [](const char* name) {
        QFile f(fixture(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray xlsx = bytesOf("kontak.xlsx");
    const QByteArray xls = bytesOf("kontak.xls");
    const QByteArray ods = bytesOf("kontak.ods");
    QByteArray garbled = xlsx;
    // Flips bits in every 97th byte from 200 on. XOR with a value other than zero changes each
    // byte it touches, and the damage is the same in each run.
    for (qsizetype i = 200; i < garbled.size(); i += 97) garbled[i] = char(garbled[i] ^ 0x5A);
    // Among these are files that are absent, empty, cut in half or filled with noise, one whose
    // content does not fit its ending, and one with an ending that is not a table format. A ZIP
    // container keeps its directory at the end, so half of an .xlsx or .ods has lost it.
    const QStringList files = {
        dir.filePath("missing.xlsx"),
        write("empty.xlsx", {}),
        write("random.xlsx", QByteArray(3000, '\x7F')),
        write("half.xlsx", xlsx.left(xlsx.size() / 2)),
        write("garbled.xlsx", garbled),
        write("half.ods", ods.left(ods.size() / 2)),
        write("half.xls", xls.left(xls.size() / 2)),
        write("text.xls", "nama,nomor\n"),
        write("zip.xlsx", bytesOf("kontak.ods").left(30) + QByteArray(100, '\0')),
        write("plain.pdf", "%PDF-1.4"),
    };
    for (const QString& f : files) {
        const TableData data = readTableFile(f);
        EXPECT_FALSE(data.ok()) << f.toStdString();
        EXPECT_FALSE(data.error.isEmpty());
        // Rows read before the damage was met must not be handed out as if they were the whole
        // table.
        EXPECT_TRUE(data.rows.isEmpty()) << f.toStdString();
        QString error;
        // No result is checked here; the call just has to return for each damaged file.
        tableSheetNames(f, &error);
    }
}

TEST(TableFile, NumbersDatesAndColumnsAsASpreadsheetShowsThem) {
    // Numbers are written in full and never with an exponent: 1e20 gets all its 21 digits and
    // 1.5e-7 becomes 0.00000015. Binary rounding noise is removed, so 0.1 + 0.2 gives "0.3".
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {6281234567890.0, "6281234567890"}, {6.28e12, "6280000000000"}, {2.5, "2.5"},   {0.1 + 0.2, "0.3"},
        {-3, "-3"},                         {1e20, "100000000000000000000"},         {1.5e-7, "0.00000015"},
        {0, "0"},
    };
    for (const auto& n : numbers) EXPECT_EQ(numberText(n.value), n.text) << n.text;

    using tablefile::NumberStyle;
    // The format code decides the kind of value and the decimals, not the whole look. Date codes
    // all give the order from the options, so "d-mmm-yy" yields 17-05-1990 and drops the .75 of
    // the day. Grouping, colours, exponents and quoted text are left out: "#,##0" turns 1234.4
    // into 1234. In "mm:ss" 0.0006944444 of a day is just under 60 seconds and is rounded to
    // 00:01:00.
    const struct {
        const char* code;
        double value;
        const char* text;
    } formats[] = {
        {"General", 628123456789.0, "628123456789"}, {"0.00", 2.5, "2.50"},
        {"#,##0", 1234.4, "1234"},                   {"0%", 0.126, "13%"},
        {"[Red]0.0;-0.0", 3, "3.0"},                 {"dd/mm/yyyy", 33010, "17-05-1990"},
        {"d-mmm-yy", 33010.75, "17-05-1990"},        {"hh:mm:ss", 0.3541666667, "08:30:00"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},             {"yyyy-mm-dd hh:mm", 33010.5, "17-05-1990 12:00"},
        {"mm:ss", 0.0006944444, "00:01:00"},            {"\"Tanggal\" 0", 7, "7"},
        {"0.00E+00", 6.28e12, "6280000000000"},
    };
    TableReadOptions options;
    for (const auto& f : formats) {
        const NumberStyle st = tablefile::styleOfFormatCode(QLatin1String(f.code));
        // The date passed in is day 0 of the count: 33010 days after 30 December 1899 is 17 May
        // 1990.
        EXPECT_EQ(tablefile::styledNumberText(f.value, st, QDate(1899, 12, 30), options), f.text) << f.code;
    }
    // Value 0 is a real date, the start of the 1904 system, and must not be taken for an empty
    // cell.
    EXPECT_EQ(tablefile::styledNumberText(0, tablefile::styleOfBuiltinFormat(14), QDate(1904, 1, 1), options),
              "01-01-1904");

    // Letters count in base 26 without a zero digit, so the index is one less than the letter
    // value: "AN" is 1 * 26 + 14 - 1 = 39, and after "ZZ" (701) comes "AAA" (702).
    const struct {
        int column;
        const char* letters;
    } columns[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {39, "AN"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : columns) {
        EXPECT_EQ(columnLetters(c.column), c.letters);
        EXPECT_EQ(columnIndex(QLatin1String(c.letters)), c.column);
    }
    // Outer spaces and lower case are accepted. Text that is empty or holds something other than
    // letters gives -1, since 0 is already column A.
    EXPECT_EQ(columnIndex(" an "), 39);
    EXPECT_EQ(columnIndex("A1"), -1);
    EXPECT_EQ(columnIndex(""), -1);
}

TEST(TableFile, WrittenWorkbooksAndCsvReadBackAsWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<TableColumn> columns = {
        {"NOMOR", CellFormat::Number, 15},
        {"NAMA", CellFormat::Text, 25, true},
        {"TGLLAHIR", CellFormat::Date, 18},
        {"JAM", CellFormat::Time, 10},
        {"JUMLAH", CellFormat::Text},
    };
    // The values probe what can get lost on the way: "+62811" and "08123" stand in a Number column
    // yet must keep their plus sign and leading zero. An invalid date, an empty variant and a null
    // string each have to come back as an empty cell.
    const QList<QVariantList> rows = {
        {"6281234567890", QStringLiteral("Zoë \"Ñ\", 日本\nbaris dua"), QDate(1990, 5, 17), QTime(8, 30, 5), 2.5},
        {"+62811", "O'Neil; x", QDate(), QVariant(), 7},
        {"08123", QString(), QDate(2001, 12, 31), QTime(23, 59, 59), true},
    };
    const QList<QStringList> expected = {
        {"NOMOR", "NAMA", "TGLLAHIR", "JAM", "JUMLAH"},
        {"6281234567890", QStringLiteral("Zoë \"Ñ\", 日本\nbaris dua"), "17-05-1990", "08:30:05", "2.5"},
        {"+62811", "O'Neil; x", "", "", "7"},
        {"08123", "", "31-12-2001", "23:59:59", "TRUE"},
    };
    TableWriteOptions options;
    options.headerFont = QStringLiteral("Tahoma");
    options.headerFontSize = 12;
    options.headerHeight = 25;
    // The slash is dropped from the sheet name, which reads back as "KontakGrup".
    options.sheetName = QStringLiteral("Kontak/Grup");
    for (TableFileKind kind : {TableFileKind::Xlsx, TableFileKind::Csv}) {
        const QString path = dir.filePath(kind == TableFileKind::Xlsx ? "out.xlsx" : "out.csv");
        TableWriter writer(options);
        ASSERT_TRUE(writer.open(path, kind, columns)) << writer.error().toStdString();
        for (const QVariantList& r : rows) ASSERT_TRUE(writer.addRow(r)) << writer.error().toStdString();
        // The heading row is not counted.
        EXPECT_EQ(writer.rowsWritten(), 3);
        // The file must be closed before it is read back, and a failure to finish it shows up
        // here.
        ASSERT_TRUE(writer.close()) << writer.error().toStdString();
        const TableData back = readTableFile(path);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        QList<QStringList> want = expected;
        if (kind == TableFileKind::Csv) {
            // CSV dates and times are written year first, as the export's files have them.
            want[1][2] = "1990-05-17";
            want[3][2] = "2001-12-31";
        } else {
            EXPECT_EQ(back.sheet, "KontakGrup");
        }
        EXPECT_EQ(back.rows, want) << int(kind);
    }
    QFile csv(dir.filePath("out.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // Fixes the bytes themselves: UTF-8 mark first, headings without quotes, and a quoted name
    // because it holds quotes, a comma and a line break.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFNOMOR,NAMA,TGLLAHIR,JAM,JUMLAH\r\n6281234567890,\"Zo"));
    EXPECT_TRUE(bytes.contains(",\"O'Neil; x\",") || bytes.contains(",O'Neil; x,"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // A writer that cannot create its file says so; nothing is left behind.
    TableWriter bad;
    // The workbook may report the missing folder at open or only at close, so either failure is
    // accepted; the CSV writer further down has to fail at open.
    EXPECT_FALSE(bad.open(dir.filePath("no/such/folder/x.xlsx"), TableFileKind::Xlsx, columns) && bad.close());
    EXPECT_FALSE(bad.error().isEmpty());
    TableWriter badCsv;
    EXPECT_FALSE(badCsv.open(dir.filePath("no/such/folder/x.csv"), TableFileKind::Csv, columns));
    EXPECT_FALSE(badCsv.error().isEmpty());
}

TEST(TableFile, ALongReadingStopsWhenCancelled) {
    QByteArray big;
    for (int i = 0; i < 5000; ++i) big += "nama,6281234\r\n";
    std::atomic<bool> cancel{false};
    TableReadOptions options;
    // The reader gets a pointer to the flag, so the flag must outlive each read that uses these
    // options.
    options.cancel = &cancel;
    EXPECT_EQ(readCsvData(big, options).rows.size(), 5000);
    cancel = true;
    const TableData stopped = readCsvData(big, options);
    // Cancelling counts as an error and drops the rows already read, so a partial table cannot be
    // mistaken for a complete one.
    EXPECT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.rows.isEmpty());
}

}  // namespace
}  // namespace tavo::test

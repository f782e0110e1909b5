#pragma once
// Spreadsheet and CSV files as rows of cell texts, the way a spreadsheet user sees the
// cells, and one writer of .xlsx workbooks and CSV files.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <memory>

namespace tavo {

enum class TableFileKind { Unknown, Csv, Xlsx, Ods, Xls };

// The kind of a file by its first bytes (a zip holding a workbook or an OpenDocument
// spreadsheet, an OLE compound file), else by its extension (.csv, .txt: CSV).
TableFileKind tableFileKind(const QString& path);

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
// Times of date and time cells: as the cell's format shows them, always hh:mm:ss, or
// always h:mm AM/PM.
enum class TimeStyle { AsFormatted, Clock24, Clock12 };

struct TableReadOptions {
    // Read the file as this kind; Unknown: by tableFileKind (a CSV file may have any name).
    TableFileKind kind = TableFileKind::Unknown;
    // Workbooks: the sheet to read by name; empty reads the sheet at sheetIndex (0 the first;
    // -1 the sheet the workbook opens on, the first one for .xls).
    QString sheetName;
    int sheetIndex = 0;
    // Date cells become day, month and year in this order joined by dateSeparator (four-digit
    // year, two-digit day and month), then " " and the time when the cell's format shows one.
    DateOrder dateOrder = DateOrder::DayMonthYear;
    QChar dateSeparator = QLatin1Char('-');
    TimeStyle timeStyle = TimeStyle::AsFormatted;
    // End at the first row whose cells are all blank (that row not included).
    bool stopAtEmptyRow = false;
    // Cells right of this many columns and rows below this many are not read.
    int maxColumns = 1024;
    int maxRows = 1048576;
    // CSV: the separator (',' ';' or '\t') and the quote character ('"' or '\'').
    QChar separator = QLatin1Char(',');
    QChar quote = QLatin1Char('"');
    // Set from another thread to stop a long reading (the result then has an error).
    const std::atomic<bool>* cancel = nullptr;
};

struct TableData {
    TableFileKind kind = TableFileKind::Unknown;
    QStringList sheets;       // the workbook's sheet names in order (CSV: none)
    QString sheet;            // the sheet read
    QList<QStringList> rows;  // from the first row of the sheet; a row ends at its last non-empty cell
    QString error;            // why the file could not be read (user's language); empty when read

    bool ok() const { return error.isEmpty(); }
    // Text of a cell by 0-based row and column; empty outside the data.
    QString cell(int row, int column) const;
};

// Reads the chosen sheet of a .xlsx, .ods or .xls workbook or a CSV file:
// - texts as stored; numbers as their digits, never in exponent form ("6281234567890",
//   "2.5"), in .xlsx with the decimals and percent sign of the cell's number format;
// - dates and times as DateOrder says; formulas as their stored results (.xls: formula
//   cells are empty, freexl does not give their results);
// - CSV after RFC 4180 with the chosen separator and quote: quoted fields may hold the
//   separator, doubled quotes and line breaks; CRLF, LF or CR end a line; UTF-8 with or
//   without a byte order mark, UTF-16 with one, anything else read as Windows-1252.
// A missing, unreadable or damaged file gives an error, never a crash.
TableData readTableFile(const QString& path, const TableReadOptions& options = {});
// CSV from memory, as readTableFile reads a CSV file.
TableData readCsvData(const QByteArray& data, const TableReadOptions& options = {});
// The sheet names of a workbook; empty with error set when it cannot be read.
QStringList tableSheetNames(const QString& path, QString* error = nullptr);

// Column letters of a 0-based column ("A", "Z", "AA", "AN") and back (-1 when not letters).
QString columnLetters(int column);
int columnIndex(const QString& letters);
// A number the way a spreadsheet user sees it in a General cell: digits without exponent.
QString numberText(double value);

// --- Writing -------------------------------------------------------------------------------

enum class CellFormat {
    Text,      // as given
    Number,    // a number, or a text of plain digits (no "+" or leading zero), written without decimals
    Date,      // dd-mm-yyyy
    Time,      // hh:mm:ss
    DateTime,  // dd-mm-yyyy hh:mm:ss
};

struct TableColumn {
    QString title;
    CellFormat format = CellFormat::Text;
    double width = 0;   // in characters; 0 the default (.xlsx only)
    bool wrap = false;  // wrap long texts (.xlsx only)
};

struct TableWriteOptions {
    QString sheetName = QStringLiteral("Sheet1");  // .xlsx
    // .xlsx header row: white bold text of this font on a black fill, this high in points
    // (0 the default height); an empty font leaves the header plain.
    QString headerFont;
    double headerFontSize = 0;
    double headerHeight = 0;
    // CSV: separator and quote; a byte order mark so spreadsheets read the UTF-8 texts.
    QChar separator = QLatin1Char(',');
    QChar quote = QLatin1Char('"');
    bool byteOrderMark = true;
    // CSV: every field between quotes, not only those that need them.
    bool quoteAll = false;
};

// Writes rows in order into a new .xlsx workbook (one sheet, in constant memory, so the
// size of the export does not matter) or a CSV file (RFC 4180, CRLF line ends). Row 1 is
// the column titles. Cell values: QString text, numbers, QDate, QTime, QDateTime; an
// invalid or null value leaves the cell empty. The file is complete only after close()
// returned true.
class TableWriter {
public:
    explicit TableWriter(TableWriteOptions options = {});
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // kind Xlsx or Csv; an existing file is replaced.
    bool open(const QString& path, TableFileKind kind, const QList<TableColumn>& columns);
    bool addRow(const QVariantList& cells);
    bool close();
    // .xlsx: the width of a column in characters, set before close() (e.g. measured from the rows).
    void setColumnWidth(int column, double width);
    // Data rows written so far (the title row not counted).
    qint64 rowsWritten() const;
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tavo

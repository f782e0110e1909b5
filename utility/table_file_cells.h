#pragma once
// Internals of the table file reader: cell texts as a spreadsheet shows them, and the
// grid the format readers fill.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>

#include "utility/table_file.h"

namespace tavo::tablefile {

// What a number format shows.
struct NumberStyle {
    enum Kind { General, Fixed, Percent, Date, Time, DateTime };
    Kind kind = General;
    int decimals = 0;     // Fixed and Percent
    bool seconds = true;  // Time and DateTime
    bool ampm = false;    // Time and DateTime
};

// The style of a format code ("0.00", "dd/mm/yyyy", "h:mm AM/PM", "General", ...).
NumberStyle styleOfFormatCode(const QString& code);
// The style of a built-in number format of the workbook formats (ids 0 to 163).
NumberStyle styleOfBuiltinFormat(int id);

// A date and time as the options ask for them.
QString dateTimeText(const QDate& date, const QTime& time, bool showDate, bool showTime, bool seconds, bool ampm,
                     const TableReadOptions& options);
// A number cell's text by its style; serial dates count days from origin.
QString styledNumberText(double value, const NumberStyle& style, const QDate& origin,
                         const TableReadOptions& options);

// "The file cannot be read" with the path and the reason, in the user's language.
QString readError(const QString& path, const QString& reason);
QString cancelledError();

// Cells by row and column; rows() makes the rows of TableData.
class Grid {
public:
    explicit Grid(const TableReadOptions& options) : options_(options) {}
    bool accepts(long row, long column) const {
        return row >= 0 && column >= 0 && row < options_.maxRows && column < options_.maxColumns;
    }
    void set(long row, long column, const QString& text);
    QList<QStringList> rows() const;

private:
    const TableReadOptions& options_;
    std::map<long, std::map<long, QString>> cells_;
};

// Readers of the workbook formats; each fills data (sheets, sheet, rows or error).
void readWorkbookXml(const QString& path, TableFileKind kind, const TableReadOptions& options, bool namesOnly,
                     TableData* data);
void readWorkbookXls(const QString& path, const TableReadOptions& options, bool namesOnly, TableData* data);

}  // namespace tavo::tablefile

/*
 * Reads table files into rows of text cells: CSV is decoded and split here, while XLSX, ODS and
 * XLS go to the workbook readers. The kind of a file is judged by its first bytes and then by its
 * extension, unless the caller names it. For number cells, a format code or built-in id becomes a
 * NumberStyle, which styledNumberText then applies to the value. Grid gathers cells that arrive by
 * position and turns them into rows; both it and the CSV reader finish with finishRows, so
 * trimming works alike. Failures are handed back as text in the error field of TableData.
 */
#include "utility/table_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

#include "utility/table_file_cells.h"
#include "utility/vum.h"

namespace tavo {

namespace tablefile {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Drops trailing empty cells and rows, keeps the row and column limits, and ends at the
// first blank row when asked.
void finishRows(QList<QStringList>* rows, const TableReadOptions& options) {
    for (QStringList& r : *rows) {
        // Cut before trimming, since the cut can leave empty cells at the new end: with maxColumns
        // 3, the row a, empty, empty, d becomes just a.
        if (r.size() > options.maxColumns) r.resize(options.maxColumns);
        while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    }
    if (options.stopAtEmptyRow) {
        for (qsizetype i = 0; i < rows->size(); ++i) {
            bool blank = true;
            // Cells holding only blanks count as empty here, whereas the trimming of row ends
            // drops only cells without any character.
            for (const QString& c : rows->at(i)) blank = blank && c.trimmed().isEmpty();
            if (blank) {
                rows->resize(i);
                break;
            }
        }
    }
    while (!rows->isEmpty() && rows->last().isEmpty()) rows->removeLast();
}

}  // namespace

// Scans the code once, noting which placeholders occur, and picks the kind from these flags at the
// end. "#,##0.00" sets digits at the first #, so the point counts and the two zeros after it give
// Fixed with 2 decimals.
NumberStyle styleOfFormatCode(const QString& code) {
    NumberStyle st;
    bool y = false, d = false, m = false, h = false, s = false, ampm = false, percent = false, digits = false;
    bool afterPoint = false, exponent = false;
    int decimals = 0;
    const QString c = code.toLower();
    for (qsizetype i = 0; i < c.size(); ++i) {
        const QChar ch = c[i];
        if (ch == u';') break;  // the first section decides
        if (ch == u'"') {
            const qsizetype end = c.indexOf(u'"', i + 1);
            // An unclosed quote ends the scan; the flags found up to there still decide.
            if (end < 0) break;
            i = end;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // The character after one of these is a literal, a width or a filler, so it must not
            // be taken for a placeholder: the d in "\d" makes no date.
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = c.indexOf(u']', i + 1);
            if (end < 0) break;
            const QString inner = c.mid(i + 1, end - i - 1);
            // Elapsed hours, minutes and seconds; colours, conditions and locales are skipped.
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size()) &&
                (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's')) {
                // Only a bracket holding one repeated letter gets here, such as [h] or [mm]; [red]
                // is passed over, so its d does not make a date.
                h = h || inner[0] == u'h';
                s = s || inner[0] == u's';
                m = m || inner[0] == u'm';
            }
            i = end;
        } else if (c.mid(i, 5) == QLatin1String("am/pm")) {
            ampm = true;
            i += 4;
        } else if (c.mid(i, 3) == QLatin1String("a/p")) {
            ampm = true;
            i += 2;
        } else if (c.mid(i, 7) == QLatin1String("general")) {
            // Skipped as a whole, or its e would be taken for an exponent mark.
            i += 6;
        } else if (ch == u'y') {
            y = true;
        } else if (ch == u'd') {
            d = true;
        } else if (ch == u'm') {
            m = true;
        } else if (ch == u'h') {
            h = true;
        } else if (ch == u's') {
            s = true;
        } else if (ch == u'%') {
            percent = true;
        } else if (ch == u'.') {
            afterPoint = digits || afterPoint;
        } else if (ch == u'0' || ch == u'#' || ch == u'?') {
            digits = true;
            if (afterPoint) ++decimals;
        } else if (ch == u'e') {
            exponent = true;
            // The zeros of the exponent are not decimals of the number.
            afterPoint = false;
        }
    }
    // An m is a month or a minute depending on its company: "mmmm" alone gives a date, "h:mm" and
    // "mm:ss" give times, and "d/m h:mm" gives both.
    const bool date = y || d || (m && !h && !s && !digits);
    const bool time = h || s || ampm;
    if (date || time) {
        st.kind = date && time ? NumberStyle::DateTime : date ? NumberStyle::Date : NumberStyle::Time;
        st.seconds = s;
        st.ampm = ampm;
        return st;
    }
    if (percent) {
        st.kind = NumberStyle::Percent;
        st.decimals = decimals;
    } else if (digits && !exponent) {
        // A code with an exponent, such as "0.00E+00", is not Fixed and keeps the default style.
        st.kind = NumberStyle::Fixed;
        st.decimals = decimals;
    }
    return st;
}

// Built-in ids go through styleOfFormatCode too, so an id and a written code for the same format
// give the same style. Ids not covered here get the default style.
NumberStyle styleOfBuiltinFormat(int id) {
    switch (id) {
        case 1: return styleOfFormatCode(QStringLiteral("0"));
        case 2: return styleOfFormatCode(QStringLiteral("0.00"));
        case 3: case 37: case 38: case 41: case 42: return styleOfFormatCode(QStringLiteral("#,##0"));
        case 4: case 39: case 40: case 43: case 44: return styleOfFormatCode(QStringLiteral("#,##0.00"));
        case 9: return styleOfFormatCode(QStringLiteral("0%"));
        case 10: return styleOfFormatCode(QStringLiteral("0.00%"));
        // One code can stand for several date formats because the style records only which parts
        // appear; the order of day, month and year comes from the read options.
        case 14: case 15: case 16: case 17: return styleOfFormatCode(QStringLiteral("dd-mm-yyyy"));
        case 18: return styleOfFormatCode(QStringLiteral("h:mm AM/PM"));
        case 19: return styleOfFormatCode(QStringLiteral("h:mm:ss AM/PM"));
        case 20: case 45: return styleOfFormatCode(QStringLiteral("h:mm"));
        case 21: case 46: case 47: return styleOfFormatCode(QStringLiteral("h:mm:ss"));
        case 22: return styleOfFormatCode(QStringLiteral("d-m-yyyy h:mm"));
        default: break;
    }
    // The East Asian date formats.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return styleOfFormatCode(QStringLiteral("yyyy-mm-dd"));
    return {};
}

// A part that is not wanted or not valid is left out, and the blank between date and time is added
// only when a date was written.
QString dateTimeText(const QDate& date, const QTime& time, bool showDate, bool showTime, bool seconds, bool ampm,
                     const TableReadOptions& options) {
    QString out;
    if (showDate && date.isValid()) {
        const QString sep(options.dateSeparator);
        const QString dd = twoDigits(date.day());
        const QString mm = twoDigits(date.month());
        const QString yyyy = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        switch (options.dateOrder) {
            case DateOrder::DayMonthYear: out = dd + sep + mm + sep + yyyy; break;
            case DateOrder::MonthDayYear: out = mm + sep + dd + sep + yyyy; break;
            case DateOrder::YearMonthDay: out = yyyy + sep + mm + sep + dd; break;
        }
    }
    if (showTime && time.isValid()) {
        // A fixed clock style overrides what the cell's format asks for: 13:05:09 becomes
        // "13:05:09" with Clock24 and "1:05 PM" with Clock12.
        if (options.timeStyle == TimeStyle::Clock24) {
            seconds = true;
            ampm = false;
        } else if (options.timeStyle == TimeStyle::Clock12) {
            seconds = false;
            ampm = true;
        }
        if (!out.isEmpty()) out += QLatin1Char(' ');
        if (ampm) {
            // Hours 0 and 12 both leave remainder 0 and are written as 12, so 00:05 becomes "12:05
            // AM".
            const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
            out += QString::number(h12) + QLatin1Char(':') + twoDigits(time.minute());
            if (seconds) out += QLatin1Char(':') + twoDigits(time.second());
            out += time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
        } else {
            out += twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
            if (seconds) out += QLatin1Char(':') + twoDigits(time.second());
        }
    }
    return out;
}

QString styledNumberText(double value, const NumberStyle& style, const QDate& origin,
                         const TableReadOptions& options) {
    // Must come first, as infinities and NaN cannot be split into days and milliseconds below.
    if (!std::isfinite(value)) return numberText(value);
    switch (style.kind) {
        case NumberStyle::General: return numberText(value);
        case NumberStyle::Fixed: return QString::number(value, 'f', std::min(style.decimals, 30));
        case NumberStyle::Percent:
            // The stored value is a fraction: 0.256 with one decimal gives "25.6%".
            return QString::number(value * 100, 'f', std::min(style.decimals, 30)) + QLatin1Char('%');
        default: break;
    }
    // Serial day numbers; a value out of the calendar's range is shown as a number.
    if (value < 0 || value > 2958466) return numberText(value);
    double days = std::floor(value);
    // The fraction of the serial number is the time of day: 0.75 gives 64800000 ms, which is
    // 18:00.
    qint64 ms = qint64(std::llround((value - days) * 86400000.0));
    // Rounds to the smallest unit the format shows, since a binary fraction seldom hits a time
    // exactly and plain cutting could show a minute or second too few. Without seconds, 12:34:30
    // becomes 12:35.
    if (!style.seconds) ms = ms / 60000 * 60000 + ((ms % 60000) >= 30000 ? 60000 : 0);
    else ms = (ms + 500) / 1000 * 1000;
    // Rounding can reach midnight: 23:59:45 without seconds becomes 86400000 ms, which is no valid
    // time of day, so it turns into 00:00 of the next day.
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    // The origin is the date of serial 0 and comes from the caller. With 30 December 1899, serial
    // 45000 is 15 March 2023.
    const QDate date = origin.addDays(qint64(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return dateTimeText(date, time, style.kind != NumberStyle::Time, style.kind != NumberStyle::Date, style.seconds,
                        style.ampm, options);
}

QString readError(const QString& path, const QString& reason) {
    // Both values go in with a single arg call, so a %2 within a file name is not replaced by the
    // reason.
    return tr2(QStringLiteral("File tidak dapat dibaca : %1\r\n%2"),
               QStringLiteral("The file cannot be read : %1\r\n%2"))
        .arg(QFileInfo(path).fileName(), reason);
}

QString cancelledError() {
    return tr2(QStringLiteral("Pembacaan file dibatalkan."), QStringLiteral("Reading the file was cancelled."));
}

void Grid::set(long row, long column, const QString& text) {
    if (!accepts(row, column)) return;
    if (text.isEmpty()) {
        auto r = cells_.find(row);
        // An empty text removes what an earlier call put there. The row's own entry stays,
        // possibly without cells, and rows() has to allow for that.
        if (r != cells_.end()) r->second.erase(column);
        return;
    }
    cells_[row][column] = text;
}

QList<QStringList> Grid::rows() const {
    QList<QStringList> out;
    if (cells_.empty()) return out;
    // The keys are ordered, so the last one gives the size. Rows without cells stay as empty
    // lists, which keeps each list index equal to the row number: a single cell in row 2 gives
    // three rows.
    out.resize(qsizetype(cells_.rbegin()->first) + 1);
    for (const auto& [r, cols] : cells_) {
        // A row emptied by set() has no last column to read.
        if (cols.empty()) continue;
        QStringList& row = out[qsizetype(r)];
        row.resize(qsizetype(cols.rbegin()->first) + 1);
        for (const auto& [c, text] : cols) row[qsizetype(c)] = text;
    }
    finishRows(&out, options_);
    return out;
}

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeText(const QByteArray& data) {
    if (data.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(data.constData() + 3, data.size() - 3);
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder dec(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec.decode(data.mid(2));
    }
    // UTF-8 is tried before the single-byte reading because text in another encoding with accented
    // letters rarely forms valid UTF-8. Plain ASCII comes out the same either way.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    text.resize(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // One byte gives one character: 0x93 is looked up at index 19 and becomes U+201C, while
        // 0xE9 stays U+00E9.
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

}  // namespace

}  // namespace tablefile

using namespace tablefile;

QString TableData::cell(int row, int column) const {
    // Rows differ in length after trimming, so a position beyond a row's end is normal and reads
    // as an empty text.
    if (row < 0 || row >= rows.size() || column < 0) return {};
    const QStringList& r = rows[row];
    return column < r.size() ? r[column] : QString();
}

QString columnLetters(int column) {
    if (column < 0) return {};
    QString out;
    // There is no letter for zero, hence the n - 1 in each step. Column 26 starts with n = 27: 26
    // % 26 gives A, n becomes 1 and gives another A, so the result is "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

int columnIndex(const QString& letters) {
    const QString t = letters.trimmed().toUpper();
    // Three letters at most keep the sum small; "ZZZ" is 18277. "AB" gives 1 * 26 + 2 - 1 = 27,
    // and anything but letters gives -1.
    if (t.isEmpty() || t.size() > 3) return -1;
    int n = 0;
    for (QChar c : t) {
        if (c < u'A' || c > u'Z') return -1;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n - 1;
}

QString numberText(double value) {
    if (std::isnan(value)) return QStringLiteral("#NUM!");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("#NUM!") : QStringLiteral("-#NUM!");
    if (value == 0) return QStringLiteral("0");
    // Whole numbers below this bound fit a qint64 and are written with all their digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(qint64(value));
    // Fifteen significant digits, as spreadsheets keep them, written without an exponent.
    QString t = QString::number(value, 'g', 15);
    if (!t.contains(u'e')) return t;
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // Chooses the decimals so that about fifteen significant digits remain: 0.00001234 has
    // exponent -5, so 19 decimals are written and the zeros at the end are then cut. Large numbers
    // get no decimals.
    t = QString::number(value, 'f', std::clamp(14 - exponent, 0, 340));
    // Without a point the zeros at the end belong to the number itself and must stay.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

TableFileKind tableFileKind(const QString& path) {
    QFile f(path);
    QByteArray head;
    // An ODS package normally starts with its type stored uncompressed, which fits in these bytes.
    // If the file cannot be opened, head stays empty and the extension alone decides.
    if (f.open(QIODevice::ReadOnly)) head = f.read(100);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (head.startsWith("PK\x03\x04")) {
        if (head.contains("opendocument.spreadsheet") || ext == QLatin1String("ods")) return TableFileKind::Ods;
        // Any other zip archive is taken for XLSX, whatever its extension.
        return TableFileKind::Xlsx;
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TableFileKind::Xls;
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) return TableFileKind::Csv;
    if (ext == QLatin1String("xlsx")) return TableFileKind::Xlsx;
    if (ext == QLatin1String("ods")) return TableFileKind::Ods;
    if (ext == QLatin1String("xls")) return TableFileKind::Xls;
    return TableFileKind::Unknown;
}

TableData readCsvData(const QByteArray& data, const TableReadOptions& options) {
    TableData out;
    out.kind = TableFileKind::Csv;
    const QString text = decodeText(data);
    const QChar sep = options.separator;
    // A quote equal to the separator cannot quote anything.
    const QChar quote = options.quote == sep ? QChar() : options.quote;
    QList<QStringList>& rows = out.rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool fieldOpen = false;   // something of the current line was read
    const qsizetype n = text.size();
    auto endField = [&] {
        // Cells beyond the limit are dropped but still scanned, so that quotes and line ends stay
        // in step.
        if (row.size() < options.maxColumns) row << field;
        field.clear();
    };
    auto endRow = [&] {
        endField();
        rows << row;
        row.clear();
        fieldOpen = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == quote) {
                // A doubled quote stands for one quote character; a single one closes the quoted
                // part. With comma and double quote set, "b ""c""",d gives the cells b "c" and d.
                if (i + 1 < n && text[i + 1] == quote) {
                    field += quote;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                // Line breaks within a quoted cell belong to its text, with CR LF stored as one
                // LF.
                field += u'\n';
                ++i;
            } else {
                field += c;
            }
            continue;
        }
        if (c == sep) {
            endField();
            fieldOpen = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; otherwise each Windows line would be followed by a
            // blank row.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            endRow();
            if (rows.size() >= options.maxRows) break;
            // The cancel flag is looked at once every 1024 rows, and a cancelled read gives back
            // no rows at all.
            if ((rows.size() & 1023) == 0 && options.cancel && options.cancel->load()) {
                out.rows.clear();
                out.error = cancelledError();
                return out;
            }
        } else if (c == quote && field.isEmpty() && !quoted) {
            // A quote opens a quoted field only at the field's start; elsewhere it is text.
            quoted = true;
            fieldOpen = true;
        } else {
            field += c;
            fieldOpen = true;
        }
    }
    // Takes in a last line without a line end, also one whose quote was never closed. A file
    // ending in a line break gets no extra row.
    if ((fieldOpen || !field.isEmpty() || !row.isEmpty()) && rows.size() < options.maxRows) endRow();
    finishRows(&rows, options);
    return out;
}

TableData readTableFile(const QString& path, const TableReadOptions& options) {
    TableData out;
    const QFileInfo info(path);
    if (!info.isFile()) {
        out.error = readError(path, tr2(QStringLiteral("File tidak ditemukan."), QStringLiteral("File not found.")));
        return out;
    }
    // A kind set by the caller is used without looking at the content.
    out.kind = options.kind == TableFileKind::Unknown ? tableFileKind(path) : options.kind;
    switch (out.kind) {
        case TableFileKind::Csv: {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                out.error = readError(path, f.errorString());
                return out;
            }
            const QByteArray bytes = f.readAll();
            // readAll may return part of the data when reading fails, so only the error state
            // tells whether the bytes are complete.
            if (f.error() != QFileDevice::NoError) {
                out.error = readError(path, f.errorString());
                return out;
            }
            out = readCsvData(bytes, options);
            // readCsvData knows no path, so the file name is added to its error here.
            if (!out.ok()) out.error = readError(path, out.error);
            return out;
        }
        case TableFileKind::Xlsx:
        case TableFileKind::Ods:
            readWorkbookXml(path, out.kind, options, false, &out);
            return out;
        case TableFileKind::Xls:
            readWorkbookXls(path, options, false, &out);
            return out;
        case TableFileKind::Unknown:
            break;
    }
    out.error = readError(path, tr2(QStringLiteral("Jenis file tidak dikenal (CSV, XLS, XLSX atau ODS)."),
                                    QStringLiteral("Unknown kind of file (CSV, XLS, XLSX or ODS).")));
    return out;
}

QStringList tableSheetNames(const QString& path, QString* error) {
    TableData data;
    TableReadOptions options;
    data.kind = tableFileKind(path);
    if (!QFileInfo(path).isFile())
        data.error = readError(path, tr2(QStringLiteral("File tidak ditemukan."), QStringLiteral("File not found.")));
    else if (data.kind == TableFileKind::Xlsx || data.kind == TableFileKind::Ods)
        readWorkbookXml(path, data.kind, options, true, &data);
    else if (data.kind == TableFileKind::Xls)
        readWorkbookXls(path, options, true, &data);
    // Written on success as well, so an old text in the caller's variable does not remain. A CSV
    // file has no sheet names and gives an empty list.
    if (error) *error = data.error;
    return data.ok() ? data.sheets : QStringList();
}

}  // namespace tavo

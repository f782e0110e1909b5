// Writing .xlsx (libxlsxwriter in constant-memory mode) and CSV files.
#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTime>

#include "utility/table_file.h"
#include "utility/vum.h"

namespace tavo {

namespace {

// Counts the title row too, so a workbook takes 1048575 data rows.
constexpr int kMaxXlsxRows = 1048576;
// Longer texts are cut to this by cleanText, because the library refuses an overlong string and
// the whole addRow would then fail.
constexpr int kMaxCellChars = 32767;

// Bool is left out because both callers give it its own form: TRUE or FALSE in CSV, a boolean cell
// in a workbook.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// Plain digits that a number column stores as a number: no sign, no leading zero, at most
// fifteen digits (what a workbook keeps exactly).
bool plainDigits(const QString& t) {
    // "0" passes but "007" does not, since a number cell would lose the zeros; a sixteen-digit
    // card or account number also stays text, as a double would alter its last digits.
    if (t.isEmpty() || t.size() > 15 || (t.size() > 1 && t[0] == u'0')) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Texts without the control characters a workbook cannot hold.
QString cleanText(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r') out += c;
    // The cut comes after the filter, so dropped characters do not use up the limit.
    return out.left(kMaxCellChars);
}

// Makes a name that a workbook accepts: forbidden characters are dropped, then it is cut to 31.
// "Q1/Q2: sales" becomes "Q1Q2 sales". Trimming comes last because the cut itself can leave a
// space at the end.
QString sheetName(const QString& wanted) {
    QString n;
    for (QChar c : wanted)
        if (!QStringLiteral("[]:*?/\\").contains(c)) n += c;
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

}  // namespace

// State and helpers behind TableWriter. open() writes the title row through openXlsx or
// writeCsvLine, addRow turns each value into a cell or a field, and close() produces the final
// file. Helpers that can fail store the message with fail() and return false, which the public
// methods pass on.
struct TableWriter::Impl {
    TableWriteOptions options;
    TableFileKind kind = TableFileKind::Unknown;
    QList<TableColumn> columns;
    QString path;
    QString error;
    // Data rows accepted so far. In a workbook the next row goes to index rows + 1, as index 0
    // holds the titles.
    qint64 rows = 0;
    // Set once the titles are written and cleared at the start of close(), so it also tells the
    // destructor whether a workbook is left to give up.
    bool open = false;
    // xlsx
    lxw_workbook* workbook = nullptr;
    // Owned by the workbook, as the formats are: workbook_close frees them, so they must not be
    // used after it.
    lxw_worksheet* sheet = nullptr;
    // Null for a column that needs neither a number format nor wrapping.
    QList<lxw_format*> formats;  // per column
    QByteArray tmpdir;
    // csv
    std::unique_ptr<QSaveFile> csv;

    // Returns false so that callers can write "return fail(...)". The message stays until the next
    // open() that gets past its "already open" check; a later successful addRow does not clear it.
    bool fail(const QString& reason) {
        error = tr2(QStringLiteral("File tidak dapat ditulis : %1\r\n%2"),
                    QStringLiteral("The file cannot be written : %1\r\n%2"))
                    .arg(path, reason);
        return false;
    }

    // With the default options a,b becomes "a,b" and a"b becomes "a""b", while plain ab stays as
    // it is unless quoteAll is set.
    QString csvField(const QString& text) const {
        const QChar q = options.quote;
        if (!options.quoteAll && !text.contains(options.separator) && !text.contains(q) && !text.contains(u'\r') && !text.contains(u'\n'))
            return text;
        QString t = text;
        // Quotes are doubled before the outer pair is added, otherwise the outer pair would be
        // doubled too.
        t.replace(q, QString(q) + q);
        return q + t + q;
    }

    QString csvValue(const QVariant& v, CellFormat format) const {
        if (!v.isValid() || v.isNull()) return {};
        // The value's own type decides the form of dates, not the column's format: 5 March 2024 is
        // 2024-03-05 here, but shows as 05-03-2024 in a workbook's Date column.
        switch (v.typeId()) {
            case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
            case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            case QMetaType::Bool: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            default: break;
        }
        // A Number column rounds to a whole number, so 2.7 is written as 3; other columns keep the
        // decimals.
        if (isNumberType(v)) return format == CellFormat::Number ? QString::number(v.toDouble(), 'f', 0)
                                                                 : numberText(v.toDouble());
        return v.toString();
    }

    bool writeCsvLine(const QStringList& fields) {
        QString line;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i) line += options.separator;
            line += csvField(fields[i]);
        }
        line += QLatin1String("\r\n");
        const QByteArray bytes = line.toUtf8();
        // A short write counts as a failure. QSaveFile buffers, so a full disk may come to light
        // only at commit().
        if (csv->write(bytes) != bytes.size()) return fail(csv->errorString());
        return true;
    }

    // The value's type picks the library call and the column's format sets how the cell looks, so
    // dates need a Date or DateTime column to read as dates. Cells beyond the declared columns
    // count as Text without a format.
    bool writeXlsxCell(int row, int col, const QVariant& v) {
        const CellFormat format = col < columns.size() ? columns[col].format : CellFormat::Text;
        lxw_format* f = col < formats.size() ? formats[col] : nullptr;
        lxw_error rc = LXW_NO_ERROR;
        if (!v.isValid() || v.isNull()) return true;
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(col);
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime) {
            const QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(), v.toTime())
                                 : v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                  : v.toDateTime();
            lxw_datetime x{};
            // For a plain time the year, month and day stay zero, which the library takes as a
            // time without a date: 06:00:00 is stored as 0.25.
            if (v.typeId() != QMetaType::QTime) {
                // A variant can be valid and still hold an invalid date; such a cell is left empty
                // and the row goes on.
                if (!dt.date().isValid()) return true;
                x.year = dt.date().year();
                x.month = dt.date().month();
                x.day = dt.date().day();
            }
            x.hour = dt.time().hour();
            x.min = dt.time().minute();
            x.sec = dt.time().second();
            rc = worksheet_write_datetime(sheet, r, c, &x, f);
        } else if (isNumberType(v) || v.typeId() == QMetaType::Bool) {
            rc = v.typeId() == QMetaType::Bool ? worksheet_write_boolean(sheet, r, c, v.toBool(), f)
                                               : worksheet_write_number(sheet, r, c, v.toDouble(), f);
        } else {
            const QString text = cleanText(v.toString());
            // In a Number column "6281234567890" becomes a number, while "+62812" and "0812" stay
            // texts with their sign and zero.
            if (format == CellFormat::Number && plainDigits(text)) {
                rc = worksheet_write_number(sheet, r, c, text.toDouble(), f);
            } else if (!text.isEmpty()) {
                rc = worksheet_write_string(sheet, r, c, text.toUtf8().constData(), f);
            }
        }
        if (rc != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(rc)));
        return true;
    }

    bool openXlsx() {
        tmpdir = QDir::tempPath().toLocal8Bit();
        lxw_workbook_options opts{};
        // Finished rows go to a temporary file as soon as a later row begins, so cells must be
        // written in row order and an earlier row can't be changed.
        opts.constant_memory = LXW_TRUE;
        opts.tmpdir = tmpdir.data();
        // The library creates the file at this path in workbook_close, so a path that can't be
        // written shows up in close(), not here.
        workbook = workbook_new_opt(path.toLocal8Bit().constData(), &opts);
        if (!workbook) return fail(QStringLiteral("cannot create the workbook"));
        sheet = workbook_add_worksheet(workbook, sheetName(options.sheetName).toUtf8().constData());
        if (!sheet) return fail(QStringLiteral("cannot add the worksheet"));
        lxw_format* header = nullptr;
        // Without a font, header stays null and the titles are written as plain cells.
        if (!options.headerFont.isEmpty()) {
            header = workbook_add_format(workbook);
            format_set_bold(header);
            format_set_font_color(header, LXW_COLOR_WHITE);
            format_set_bg_color(header, LXW_COLOR_BLACK);
            format_set_pattern(header, LXW_PATTERN_SOLID);
            format_set_font_name(header, options.headerFont.toUtf8().constData());
            if (options.headerFontSize > 0) format_set_font_size(header, options.headerFontSize);
        }
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const TableColumn& col = columns[i];
            lxw_format* f = nullptr;
            const char* numFormat = nullptr;
            switch (col.format) {
                // Without this format a General cell would show a long number such as
                // 6281234567890 in exponent form.
                case CellFormat::Number: numFormat = "0"; break;
                case CellFormat::Date: numFormat = "dd-mm-yyyy"; break;
                case CellFormat::Time: numFormat = "hh:mm:ss"; break;
                case CellFormat::DateTime: numFormat = "dd-mm-yyyy hh:mm:ss"; break;
                case CellFormat::Text: break;
            }
            if (numFormat || col.wrap) {
                f = workbook_add_format(workbook);
                if (numFormat) format_set_num_format(f, numFormat);
                if (col.wrap) format_set_text_wrap(f);
            }
            formats << f;
            if (col.width > 0) worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), col.width, nullptr);
        }
        if (options.headerHeight > 0 || header) {
            // Must come while row 0 is still the current row, before any data row is written.
            worksheet_set_row(sheet, 0, options.headerHeight > 0 ? options.headerHeight : LXW_DEF_ROW_HEIGHT, nullptr);
        }
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString title = cleanText(columns[i].title);
            const lxw_error rc = worksheet_write_string(sheet, 0, lxw_col_t(i), title.toUtf8().constData(), header);
            if (rc != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(rc)));
        }
        return true;
    }

    // Does nothing when no workbook was created, so open() can call it after a failure at any step
    // of openXlsx.
    void dropXlsx() {
        if (workbook) {
            // A workbook that is given up is still closed (freeing it), then removed.
            workbook_close(workbook);
            workbook = nullptr;
            QFile::remove(path);
        }
    }
};

TableWriter::TableWriter(TableWriteOptions options) : d_(std::make_unique<Impl>()) { d_->options = options; }

TableWriter::~TableWriter() {
    if (d_->open && d_->kind == TableFileKind::Xlsx) d_->dropXlsx();
    // An unclosed CSV file is discarded by QSaveFile.
}

bool TableWriter::open(const QString& path, TableFileKind kind, const QList<TableColumn>& columns) {
    // Checked before any field is changed, so a second open() leaves the file in progress usable.
    if (d_->open) return d_->fail(QStringLiteral("already open"));
    d_->path = path;
    d_->kind = kind;
    d_->columns = columns;
    d_->rows = 0;
    d_->error.clear();
    if (kind == TableFileKind::Xlsx) {
        if (!d_->openXlsx()) {
            d_->dropXlsx();
            return false;
        }
    } else if (kind == TableFileKind::Csv) {
        // Writes to a temporary file; one already at this path stays untouched until commit() in
        // close().
        d_->csv = std::make_unique<QSaveFile>(path);
        if (!d_->csv->open(QIODevice::WriteOnly)) return d_->fail(d_->csv->errorString());
        // Has to precede the title line, since the mark counts only as the first three bytes of
        // the file.
        if (d_->options.byteOrderMark && d_->csv->write("\xEF\xBB\xBF") != 3) return d_->fail(d_->csv->errorString());
        QStringList titles;
        for (const TableColumn& c : columns) titles << c.title;
        if (!d_->writeCsvLine(titles)) return false;
    } else {
        return d_->fail(QStringLiteral("only .xlsx and CSV are written"));
    }
    // Set last, so after a failed open() both addRow and close() report "not open".
    d_->open = true;
    return true;
}

bool TableWriter::addRow(const QVariantList& cells) {
    if (!d_->open) return d_->fail(QStringLiteral("not open"));
    if (d_->kind == TableFileKind::Xlsx) {
        // After 1048575 data rows the next index would be 1048576, one past the last row of a
        // sheet.
        if (d_->rows + 1 >= kMaxXlsxRows) return d_->fail(QStringLiteral("a worksheet holds at most 1048576 rows"));
        const int row = int(d_->rows + 1);
        // A sheet has 16384 columns; further cells are dropped without an error. CSV rows have no
        // such limit.
        for (qsizetype c = 0; c < cells.size() && c < 16384; ++c)
            if (!d_->writeXlsxCell(row, int(c), cells[c])) return false;
    } else {
        QStringList fields;
        for (qsizetype c = 0; c < cells.size(); ++c)
            fields << d_->csvValue(cells[c], c < d_->columns.size() ? d_->columns[c].format : CellFormat::Text);
        if (!d_->writeCsvLine(fields)) return false;
    }
    // Reached only when the whole row was accepted, so a failed row is not counted.
    ++d_->rows;
    return true;
}

bool TableWriter::close() {
    if (!d_->open) return d_->fail(QStringLiteral("not open"));
    // Cleared before the outcome is known: a failed close() can't be repeated, and the destructor
    // won't close the workbook again.
    d_->open = false;
    if (d_->kind == TableFileKind::Xlsx) {
        const lxw_error rc = workbook_close(d_->workbook);
        // workbook_close frees the workbook even when it fails, so the pointer is dropped before
        // the result is looked at.
        d_->workbook = nullptr;
        if (rc != LXW_NO_ERROR) {
            QFile::remove(d_->path);
            return d_->fail(QString::fromUtf8(lxw_strerror(rc)));
        }
        return true;
    }
    if (!d_->csv->commit()) return d_->fail(d_->csv->errorString());
    d_->csv.reset();
    return true;
}

void TableWriter::setColumnWidth(int column, double width) {
    // The open test also guards sheet, which still holds its old address after close() has freed
    // it. Widths of zero or less are ignored.
    if (d_->open && d_->kind == TableFileKind::Xlsx && d_->sheet && width > 0)
        worksheet_set_column(d_->sheet, lxw_col_t(column), lxw_col_t(column), width, column < d_->formats.size() ? d_->formats[column] : nullptr);
}

qint64 TableWriter::rowsWritten() const { return d_->rows; }

QString TableWriter::error() const { return d_->error; }

}  // namespace tavo

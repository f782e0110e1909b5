// .xls (Excel 97 to 2003) through freexl, which types every cell by its format.
#include <freexl.h>

#include <QDate>

#include "utility/table_file_cells.h"
#include "utility/vum.h"

namespace tavo::tablefile {

namespace {

// Owns the freexl handle for the length of readWorkbookXls, so each of its early returns closes
// the workbook. freexl_open writes the handle through its address, which is why the member is
// public. Keep it as one local: a copy would close the same handle again.
class XlsHandle {
public:
    ~XlsHandle() {
        if (handle) freexl_close(handle);
    }
    const void* handle = nullptr;
};

QString freexlReason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND: return QStringLiteral("file not found");
        case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("not enough memory");
        case FREEXL_BIFF_PASSWORD: return QStringLiteral("the workbook is protected by a password");
        case FREEXL_CRAFTED_FILE: return QStringLiteral("the file is damaged");
        default: return QStringLiteral("not a readable .xls workbook (error %1)").arg(code);
    }
}

// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss" as the options ask.
QString xlsDateText(const char* text, int type, const TableReadOptions& options) {
    const QString t = QString::fromUtf8(text);
    // A time cell has no date part, so a null date is passed and only the time is asked for. Text
    // that does not parse is returned as freexl gave it.
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? dateTimeText({}, time, false, true, true, false, options) : t;
    }
    // For "2024-03-05 14:30:00" the first 10 characters give the date, and the 8 from position 11
    // give "14:30:00".
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return t;
    QTime time;
    if (type == FREEXL_CELL_DATETIME) time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    // The time is shown only when it is valid and not midnight, so "2024-03-05 00:00:00" comes out
    // as a date alone. For a plain date cell the time is still null here.
    return dateTimeText(date, time, true, time.isValid() && time.msecsSinceStartOfDay() != 0, true, false, options);
}

}  // namespace

// Failures are reported in data->error. The rows are collected in a local grid and handed over by
// the last statement, so no early return leaves a half-read table behind.
void readWorkbookXls(const QString& path, const TableReadOptions& options, bool namesOnly, TableData* data) {
    XlsHandle xls;
    const QByteArray file = path.toLocal8Bit();
    int rc = freexl_open(file.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        data->error = readError(path, freexlReason(rc));
        return;
    }
    unsigned int sheetCount = 0;
    rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    if (rc != FREEXL_OK) {
        data->error = readError(path, freexlReason(rc));
        return;
    }
    int chosen = -1;
    // The index is passed to freexl as an unsigned short, hence the limit. Stopping at the first
    // name that fails, instead of skipping it, keeps each position in data->sheets equal to
    // freexl's own sheet index.
    for (unsigned int i = 0; i < sheetCount && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) break;
        const QString n = name ? QString::fromUtf8(name) : QString();
        // freexl does not tell the sheet the workbook opens on: the first one stands for it.
        const int index = options.sheetIndex < 0 ? 0 : options.sheetIndex;
        const bool match = options.sheetName.isEmpty() ? int(i) == index : n == options.sheetName;
        // With duplicate names the first sheet wins. The loop still runs on, because the full list
        // of names is wanted.
        if (match && chosen < 0) chosen = int(i);
        data->sheets << n;
    }
    // A caller that wants only names gets an empty list, without an error, from a workbook that
    // has no sheets.
    if (namesOnly) return;
    if (data->sheets.isEmpty()) {
        data->error = readError(path, tr2(QStringLiteral("File tidak berisi lembar kerja."),
                                          QStringLiteral("The file holds no worksheet.")));
        return;
    }
    if (chosen < 0) {
        // Indexes count from 0 but the message counts from 1, so index 4 is reported as worksheet
        // 5.
        const QString wanted = options.sheetName.isEmpty() ? QString::number(options.sheetIndex + 1) : options.sheetName;
        data->error = readError(path, tr2(QStringLiteral("Lembar kerja %1 tidak ada."),
                                          QStringLiteral("There is no worksheet %1.")).arg(wanted));
        return;
    }
    data->sheet = data->sheets[chosen];
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The dimensions and cell values below are those of the active worksheet, so it must be
    // selected first. A failure of either call ends in the same error.
    rc = freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(chosen));
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
    if (rc != FREEXL_OK) {
        data->error = readError(path, freexlReason(rc));
        return;
    }
    Grid grid(options);
    const unsigned int lastRow = std::min<unsigned int>(rows, unsigned(options.maxRows));
    const unsigned short lastColumn = static_cast<unsigned short>(std::min<int>(columns, options.maxColumns));
    for (unsigned int r = 0; r < lastRow; ++r) {
        // The cancel flag is looked at on rows 0, 1024, 2048 and so on, which keeps the check out
        // of most rows.
        if ((r & 1023) == 0 && options.cancel && options.cancel->load()) {
            data->error = cancelledError();
            return;
        }
        bool blank = true;
        for (unsigned short c = 0; c < lastColumn; ++c) {
            FreeXL_CellValue v;
            // A cell that cannot be read is passed over: nothing is set for it and it does not
            // stop the row from counting as blank.
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (v.value.text_value) text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value) text = xlsDateText(v.value.text_value, v.type, options);
                    break;
                default: break;
            }
            // One cell with something other than white space makes the row non-blank. The flag is
            // kept up to date even when stopAtEmptyRow is off.
            blank = blank && text.trimmed().isEmpty();
            grid.set(long(r), long(c), text);
        }
        // The rest of a long sheet is not needed once the first blank row ends the table.
        if (blank && options.stopAtEmptyRow) break;
    }
    data->rows = grid.rows();
}

}  // namespace tavo::tablefile

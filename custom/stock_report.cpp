/*
 * Turns the stock SMS of a period into an Excel workbook. runStockReport drives the run: it
 * selects the inbox rows, drops repeated texts, looks up the senders' contact names, splits the
 * texts into items and passes these to the libxlsxwriter code. Titles and progress are reported
 * through the callbacks on the thread that runs the report, so a caller with widgets must pass
 * them on to its own thread. The cancel flag is read between rows and for the last time just
 * before the workbook is written.
 */
#include "custom/stock_report.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "common/clock.h"
#include "common/db.h"
#include "custom/bramo.h"
#include "database/lookup_kontak.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::bramo {
namespace {

// A null cancel pointer means that the run cannot be cancelled.
bool cancelled(const StockReportCallbacks& cb) { return cb.cancel && cb.cancel->load(); }
void sayTitle(const StockReportCallbacks& cb, const QString& t) {
    if (cb.title) cb.title(t);
}
void sayProgress(const StockReportCallbacks& cb, int done, int total) {
    if (cb.progress) cb.progress(done, total);
}

// Whole numbers that a spreadsheet keeps exactly.
bool isDigits(const QString& s, int maxDigits = 15) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return !s.isEmpty() && s.size() <= maxDigits && re.match(s).hasMatch();
}

// Owns the libxlsxwriter workbook, which workbook_close both writes out and frees. Worksheets and
// formats belong to it too, so no pointer obtained from it may be used after close().
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(QFile::encodeName(path)) {
        lxw_workbook_options options{};
        // Without constant memory the library keeps the cells in memory until the close, so they
        // may be written in any order.
        options.constant_memory = LXW_FALSE;
        book_ = workbook_new_opt(path_.constData(), &options);
    }
    ~Workbook() {
        if (book_) workbook_close(book_);  // only on a failed write; the file is removed after
    }
    lxw_workbook* get() const { return book_; }
    lxw_error close() {
        lxw_workbook* b = book_;
        // Cleared before the close because workbook_close frees the workbook even when it fails;
        // the destructor must not close it a second time.
        book_ = nullptr;
        return workbook_close(b);
    }

private:
    QByteArray path_;
    lxw_workbook* book_ = nullptr;
};

}  // namespace

std::vector<StockSms> distinctStockSms(const std::vector<StockSms>& inboxRows) {
    std::vector<StockSms> out;
    QSet<QString> seen;
    for (const StockSms& r : inboxRows) {
        // Comparing in upper case makes "stok#1,b001x3" and "STOK#1,B001X3" one text. The
        // upper-case copy is also what stockItemsOf needs, as it looks for a capital X.
        const QString text = r.text.toUpper();
        if (seen.contains(text)) continue;
        seen.insert(text);
        StockSms w = r;
        w.text = text;
        out.push_back(std::move(w));
    }
    return out;
}

// Expects upper-case text. For "STOK#1,B001X3,B34DX2" the number is "1" and the items are B001
// with quantity 3 and B34D with quantity 2.
std::vector<StockItem> stockItemsOf(const StockSms& row) {
    std::vector<StockItem> items;
    if (!stockTextValid(row.text)) return items;
    // Skips the five characters of "STOK#". The validity test has already made sure that a number
    // of one or two characters and a comma follow, so the fixed cuts below stay in step with the
    // text.
    QString s = row.text.mid(5);
    QString n;
    // A comma in second place means a one-digit number: "1,B001X3" gives "1" and "B001X3".
    // Otherwise the number has two digits, and "12,B001X3" is cut after its third character.
    if (s.size() > 1 && s.at(1) == u',') {
        n = s.left(1);
        s = s.mid(2);
    } else {
        n = s.left(2);
        s = s.mid(3);
    }
    for (const QString& part : s.split(u',')) {
        const QString item = part.left(20);
        // The first X parts code from quantity, so "B001X3X2" gives code B001 and quantity "3X2".
        // The cut to 20 characters can take the X off a very long part; then the code is the first
        // ten characters and the quantity is empty.
        const qsizetype x = item.indexOf(u'X');
        StockItem it;
        it.code = (x < 0 ? item : item.left(x)).left(10);
        it.quantity = x < 0 ? QString() : item.mid(x + 1).left(10);
        it.sender = row.sender;
        it.name = row.name;
        it.number = n;
        it.received = row.received;
        items.push_back(std::move(it));
    }
    return items;
}

std::vector<StockItem> stockItems(const std::vector<StockSms>& rows, const std::function<bool(const StockSms&)>& before) {
    std::vector<const StockSms*> order;
    // Pointers are sorted instead of the rows, which spares copying their strings; rows must stay
    // unchanged until the loop below is done.
    for (const StockSms& r : rows) order.push_back(&r);
    // The sort must be stable: rows of one sender compare equal and so keep their order of
    // receipt. Numbers compare as text, so "+62..." comes before "08...".
    std::stable_sort(order.begin(), order.end(), [](const StockSms* a, const StockSms* b) { return a->sender < b->sender; });
    std::vector<StockItem> items;
    for (const StockSms* r : order) {
        // A stop returns the same empty vector as rows without items, so the caller has to check
        // its own cancel flag to tell the two apart.
        if (before && !before(*r)) return {};
        std::vector<StockItem> more = stockItemsOf(*r);
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return items;
}

// Columns are code, quantity, phone number, name, stock number and date. The file itself is
// produced by book.close(), so a full disk or a locked path shows up there and not at the cell
// writes.
bool writeStockWorkbook(const QString& path, const std::vector<StockItem>& items, QString* error) {
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        QFile::remove(path);
        return false;
    };
    {
        Workbook book(path);
        if (!book.get()) return fail(QStringLiteral("File Excel tidak dapat dibuat: ") + path);
        lxw_workbook* wb = book.get();
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* quantity = workbook_add_format(wb);
        format_set_num_format(quantity, "######");
        lxw_format* phone = workbook_add_format(wb);
        format_set_num_format(phone, "+##############");
        lxw_format* number = workbook_add_format(wb);
        format_set_num_format(number, "###");
        lxw_format* stamp = workbook_add_format(wb);
        format_set_num_format(stamp, "DD-MM-YYYY HH:MM:SS");

        const char* heads[] = {"Kode", "Jumlah", "Nomor HP", "Nama", "Stok Ke", "Tanggal"};
        for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, 0, c, heads[c], bold);
        worksheet_set_column(ws, 0, 0, 12, nullptr);
        worksheet_set_column(ws, 1, 1, 10, nullptr);
        worksheet_set_column(ws, 2, 2, 18, nullptr);
        worksheet_set_column(ws, 3, 3, 30, nullptr);
        worksheet_set_column(ws, 4, 4, 8, nullptr);
        worksheet_set_column(ws, 5, 5, 20, nullptr);

        lxw_row_t r = 0;
        // Holds the first write error. Once it is set, the helpers below and the date branch write
        // nothing more, and the error is reported after the loop.
        lxw_error rc = LXW_NO_ERROR;
        auto text = [&](lxw_col_t c, const QString& s, lxw_format* f) {
            if (rc != LXW_NO_ERROR) return;
            rc = s.isEmpty() ? worksheet_write_blank(ws, r, c, f)
                             : worksheet_write_string(ws, r, c, s.toUtf8().constData(), f);
        };
        // Digits become a real number so that the sheet can add them up. Anything else, such as
        // "3X2" or more than 15 digits, stays text, and an empty value gives a blank cell.
        auto numberOrText = [&](lxw_col_t c, const QString& s, lxw_format* f) {
            if (rc != LXW_NO_ERROR) return;
            if (isDigits(s)) rc = worksheet_write_number(ws, r, c, s.toDouble(), f);
            else text(c, s, f);
        };
        for (const StockItem& it : items) {
            // Raised before the cells are written because row 0 holds the heads; the first item
            // lands in row 1. The helpers see the new value, as they capture r by reference.
            ++r;
            text(0, it.code, nullptr);
            numberOrText(1, it.quantity, quantity);
            // The plus sign is taken off so that the rest passes as digits, and the phone format
            // shows it again: "+6281234567890" is stored as 6281234567890. A sender with letters
            // is written unchanged as text.
            const QString digits = it.sender.startsWith(u'+') ? it.sender.mid(1) : it.sender;
            if (isDigits(digits)) {
                if (rc == LXW_NO_ERROR) rc = worksheet_write_number(ws, r, 2, digits.toDouble(), phone);
            } else {
                text(2, it.sender, nullptr);
            }
            text(3, it.name, nullptr);
            numberOrText(4, it.number, number);
            if (rc == LXW_NO_ERROR) {
                if (it.received.isValid()) {
                    const QDate d = it.received.date();
                    const QTime t = it.received.time();
                    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
                    rc = worksheet_write_datetime(ws, r, 5, &dt, stamp);
                } else {
                    rc = worksheet_write_blank(ws, r, 5, stamp);
                }
            }
        }
        if (rc != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(rc)));
        // Closed by hand, not left to the destructor, because only this call gives back the error
        // of writing the file.
        const lxw_error closed = book.close();
        if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
    }
    return true;
}

QString stockReportFolder() { return QDir(dataFolder()).filePath(QStringLiteral("Laporan")); }

QString newStockReportPath() {
    const QDir dir(stockReportFolder());
    const QString stamp = clock::now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    // Draws a number from 1 to 1000000 (the upper bound is exclusive) until the name is free. If
    // the folder does not exist yet, the first name is taken; runStockReport creates the folder.
    for (;;) {
        const QString name = QStringLiteral("laporan_stok_") + stamp + u'_' +
                             QString::number(QRandomGenerator::global()->bounded(1, 1000001)) + QStringLiteral(".xlsx");
        if (!dir.exists(name)) return dir.filePath(name);
    }
}

StockReportResult runStockReport(const QDate& from, const QDate& to, const QString& outputPath,
                                 const StockReportCallbacks& cb) {
    StockReportResult result;
    sayTitle(cb, QStringLiteral("Filter data......."));
    bool ok = false;
    QString error;
    // Both days count in full, from 00:00:00 to 23:59:59. The order by date and id matters:
    // distinctStockSms keeps the first of equal texts, which is thereby the earliest.
    const Rows rows = dbSelect(QStringLiteral("select tanggal, no_handphone, pesan_sms from inbox "
                                              "where tanggal >= ? and tanggal <= ? and left(pesan_sms, 5) = ? "
                                              "order by tanggal, id_inbox"),
                               {QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59)), QStringLiteral("stok#")},
                               &ok, &error);
    if (!ok) {
        WRITE_LOG(error);
        result.status = StockReportStatus::SqlError;
        result.error = error;
        return result;
    }

    std::vector<StockSms> inbox;
    inbox.reserve(rows.size());
    // The select gives date, number, text, while StockSms starts with text, sender, received;
    // hence the indexes 2, 1, 0. The name is filled in below.
    for (const Row& r : rows) inbox.push_back({r.value(2).toString(), r.value(1).toString(), r.value(0).toDateTime(), {}});
    std::vector<StockSms> work = distinctStockSms(inbox);
    // Each work row counts twice, once for its name and once for its items. With 3 rows the total
    // is 6: the name loop reports 1 to 3 and the callback of stockItems goes on with 4 to 6.
    const int total = int(work.size()) * 2;
    int done = 0;
    for (StockSms& w : work) {
        if (cancelled(cb)) return {StockReportStatus::Cancelled, {}, 0, {}};
        // Names must be set before stockItems runs, since it copies them into the items.
        w.name = GET_NAMA_KONTAK(w.sender);
        sayProgress(cb, ++done, total);
    }

    const std::vector<StockItem> items = stockItems(work, [&](const StockSms& w) {
        if (cancelled(cb)) return false;
        sayTitle(cb, QStringLiteral("Proses...") + w.sender);
        sayProgress(cb, ++done, total);
        return true;
    });
    // Needed because a stopped stockItems gives an empty list, which would otherwise be written as
    // a workbook with heads only. A cancel after this point has no effect.
    if (cancelled(cb)) return {StockReportStatus::Cancelled, {}, 0, {}};

    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    if (!writeStockWorkbook(outputPath, items, &error)) {
        WRITE_LOG(QStringLiteral("Tm_Jorb_Sanek_Laporan_Stok Error. ") + error);
        result.status = StockReportStatus::WriteError;
        result.error = error;
        return result;
    }
    result.path = outputPath;
    result.items = int(items.size());
    return result;
}

}  // namespace tavo::bramo

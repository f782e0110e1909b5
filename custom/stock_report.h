#pragma once
// The stock report: the "stok#" SMS of a period in the inbox, one worksheet row per
// reported item, written as a new .xlsx workbook. Runs on any thread; the window
// runs it on a worker and follows it through the callbacks.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace tavo::bramo {

// One distinct stock SMS of the period (the work row).
struct StockSms {
    QString text;  // upper case
    QString sender;
    QDateTime received;
    QString name;  // the sender's contact name, "" when none
};

// One worksheet row.
struct StockItem {
    QString code;
    QString quantity;
    QString sender;
    QString name;
    QString number;  // the report's stock number n
    QDateTime received;
};

// The work rows of inbox rows given in order of receipt: the first of each distinct
// upper-case text (whoever sent it), the text upper-cased. Names are left empty.
std::vector<StockSms> distinctStockSms(const std::vector<StockSms>& inboxRows);
// The items of one work row; empty when the row fails the validity test.
std::vector<StockItem> stockItemsOf(const StockSms& row);
// The items of every work row, the rows taken by sender number (in their order for a
// shared number). before, when given, runs ahead of each row; false stops (no items then).
std::vector<StockItem> stockItems(const std::vector<StockSms>& rows,
                                  const std::function<bool(const StockSms&)>& before = {});

// Writes the workbook: a bold row 1 of column heads, then one row per item.
bool writeStockWorkbook(const QString& path, const std::vector<StockItem>& items, QString* error);

// Folder of the reports (under the data folder) and a new file name in it.
QString stockReportFolder();
QString newStockReportPath();

struct StockReportCallbacks {
    std::function<void(const QString& title)> title;      // "Filter data.......", "Proses..." + number
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancel = nullptr;             // set: the run stops, no file is left
};

enum class StockReportStatus { Done, SqlError, Cancelled, WriteError };
struct StockReportResult {
    StockReportStatus status = StockReportStatus::Done;
    QString path;   // the workbook written (Done)
    int items = 0;  // worksheet rows below the heads
    QString error;  // driver or writer message
};

// The whole run for the period from..to: select, work rows, items, workbook at outputPath.
// An SQL error is logged here; the caller shows its message.
StockReportResult runStockReport(const QDate& from, const QDate& to, const QString& outputPath,
                                 const StockReportCallbacks& callbacks = {});

}  // namespace tavo::bramo

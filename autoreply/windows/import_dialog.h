#pragma once
// "Import Auto-Respond dari Excel": a verification pass reads a workbook (.xlsx, .ods,
// .xls) and lists the rows that pass; the import pass writes the listed rules, each with
// its contact or group list in one transaction, creating missing contacts. Both passes
// run off the GUI thread with progress and Cancel.
#include <QDialog>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;

namespace tavo::lomitar {

struct ImportRecord {
    int count = 0;           // spreadsheet rows read before it, plus one
    int row = 0;             // spreadsheet row number
    QString kataKunci;       // upper case, 254
    QString jenis;           // column B as typed
    QString persis;          // "T" or "Y"
    QString strAndOr;        // column C as typed
    QString andOr;           // "N", "R" or empty
    QString balasan;         // 1600
    QString autoReply;       // "Y" or empty
    QString autoForward;     // "Y" or empty
    QString strFilter;       // column G as typed
    QString syarat;          // column H
    QString balas;           // "G", "K", "A" or "B"
    QString prioritas;       // one digit
    QString like;            // the pattern
};

// Checks one spreadsheet row (cells A to I as read) and shows the refusals; the record
// when the row passes.
std::optional<ImportRecord> verifyImportRow(int row, int count, const QStringList& cells);
// The items of column H: split at ";", the last item trimmed, blank rest ends.
QStringList importListItems(const QString& text);

struct ImportOutcome {
    int inserted = 0, overwritten = 0, skipped = 0, failed = 0;
    QStringList messages;  // shown after the pass, in order
    bool cancelled = false;
};
// Writes the records (keyword order) as the import pass does; progress counts the records done.
ImportOutcome importRecords(const std::vector<ImportRecord>& records, bool overwrite, const std::atomic<bool>* cancel,
                            std::atomic<int>* progress);

class ImportDialog : public QDialog {
public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;
    QLineEdit* fileEdit() const { return file_; }
    QCheckBox* overwriteBox() const { return overwrite_; }
    QPushButton* importButton() const { return import_; }
    QTableWidget* table() const { return table_; }
    const std::vector<ImportRecord>& records() const { return records_; }
    bool busy() const { return worker_.joinable(); }
    // Starts a pass; it ends on the GUI thread (passEnded is called).
    void verify();
    void runImport();
    // Waits for a running pass (tests).
    bool waitForPass(int ms);

private:
    void chooseFile();
    void showRecords();
    void finishVerify();
    void finishImport();
    void startWorker(const QString& label, int maximum, std::function<void()> work, std::function<void()> done);

    QLineEdit* file_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* import_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPlainTextEdit* reply_ = nullptr;
    QProgressDialog* progressDialog_ = nullptr;
    std::vector<ImportRecord> records_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> workDone_{false};
    std::atomic<int> progress_{0};
    std::function<void()> done_;
    // Results handed from the worker.
    QList<QStringList> readRows_;
    QString readError_;
    ImportOutcome outcome_;
};

}  // namespace tavo::lomitar

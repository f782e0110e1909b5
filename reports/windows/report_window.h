#pragma once
// What the report windows share: a print request whose rows are counted and collected on
// a worker (progress in the title, cancelled by "Keluar"), the question above 100 000
// rows, the print through CETAK and the failure of a select.
#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>

#include "reports/report_rows.h"

class QLineEdit;
class QPushButton;
class QThread;

namespace tavo::zeb {

struct ReportRequest {
    // Count select; not run when empty (the single message).
    std::function<qint64()> count;
    QString question;  // asked when the count is above the limit
    std::function<CollectResult(qint64 total, const std::atomic<bool>* cancel, const Progress& progress)> collect;
    QString logFirstLine;  // first log line of a failed select
    QString report;        // the layout
    QString formula1;      // the first formula setting
};

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(const QString& title, QWidget* parent = nullptr);
    ~ReportWindow() override;

    bool running() const { return worker_ != nullptr; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exitButton() const { return exit_; }

signals:
    // A print request ended: printed, declined, cancelled or failed.
    void requestEnded();

protected:
    // The buttons " &Cetak" and " Kelua&r", made by the base for the subclass's layout.
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;

    void startRequest(ReportRequest request);
    virtual void onPrint() = 0;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // A date entry dd-mm-yyyy with its tip; today's date.
    QLineEdit* dateEntry(const QString& tip);
    static QDate dateOf(const QLineEdit* entry);

private:
    void startCollect(qint64 total);
    void collectEnded(const CollectResult& result);
    void stopWorker();
    void setRunning(bool running);
    void finishWorker();

    QString title_;
    ReportRequest request_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
};

// "&Cetak" as an accessible name: "Cetak".
QString captionName(const QString& caption);

}  // namespace tavo::zeb

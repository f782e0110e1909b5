#pragma once
// "Laporan Stok": the stock SMS of a period written into a new workbook.
#include <QDialog>
#include <QString>
#include <atomic>

#include "custom/stock_report.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace tavo {

class StockReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit StockReportWindow(QWidget* parent = nullptr);
    ~StockReportWindow() override;

    bool running() const { return worker_ != nullptr; }
    // The workbook of the last finished run ("" before one).
    QString lastOutput() const { return lastOutput_; }

signals:
    // A run ended (done, failed or cancelled).
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void process();
    void cancelRun();
    void runFinished(const bramo::StockReportResult& result);
    void stopWorker();

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* process_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* exit_ = nullptr;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancelFlag_{false};
    QString title_;
    QString lastOutput_;
};

}  // namespace tavo

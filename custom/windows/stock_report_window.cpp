/*
 * Lets the user choose a period and runs the stock report on a worker thread, so that the window
 * stays responsive. process() starts the worker, whose callbacks post title, progress and result
 * back to the window's own thread, where runFinished cleans up and shows the outcome. A non-null
 * worker_ marks a run in progress and is touched only on the window's thread; cancelFlag_ is the
 * signal in the other direction. Closing, rejecting or destroying the window stops and waits for
 * the worker first, because its code uses the window's members.
 */
#include "custom/windows/stock_report_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "custom/bramo.h"
#include "custom/windows/window_parts.h"
#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "database/windows/focus_box.h"

namespace tavo {
namespace {

const QString DATE_FORMAT = QStringLiteral("dd-MM-yyyy");

QLineEdit* dateField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // The mask admits digits only, but an unfinished or impossible date such as 31-02-2024 can
    // still be typed; dateOf then gives an invalid date, which process() refuses.
    field->setInputMask(QStringLiteral("99-99-9999"));
    field->setText(clock::now().date().toString(DATE_FORMAT));
    return field;
}

QDate dateOf(const QLineEdit* field) { return QDate::fromString(field->text(), DATE_FORMAT); }

}  // namespace

StockReportWindow::StockReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LaporanStok"));
    title_ = QStringLiteral("Laporan Stok");
    setWindowTitle(title_);
    new FocusBox(this);

    from_ = dateField(this);
    to_ = dateField(this);
    auto* group = new QGroupBox(QStringLiteral(" Export Laporan Stok Ke Excel : "), this);
    auto* period = new QHBoxLayout(group);
    period->addWidget(bramo::labelFor(QStringLiteral("Periode : "), from_, group));
    period->addWidget(from_);
    period->addWidget(bramo::labelFor(QStringLiteral("s/d : "), to_, group));
    period->addWidget(to_);
    period->addStretch(1);

    progress_ = new QProgressBar(this);
    // An idle bar has the range 0 to 1, so that a finished run can show it full with the value 1.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setAccessibleName(QStringLiteral("Kemajuan proses"));

    process_ = new QPushButton(QStringLiteral(" &Proses"), this);
    cancel_ = new QPushButton(QStringLiteral("&Batal"), this);
    exit_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    for (QPushButton* b : {process_, cancel_, exit_}) {
        b->setAccessibleName(bramo::captionName(b->text()));
        b->setAutoDefault(false);
    }
    cancel_->setEnabled(false);
    connect(process_, &QPushButton::clicked, this, &StockReportWindow::process);
    connect(cancel_, &QPushButton::clicked, this, &StockReportWindow::cancelRun);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(process_);
    buttons->addWidget(cancel_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    setTabOrder(from_, to_);
    setTabOrder(to_, process_);
    setTabOrder(process_, cancel_);
    setTabOrder(cancel_, exit_);

    auto* exitWatch = new QTimer(this);
    // Looks once a second whether the program is to end. close() goes through closeEvent, so a
    // running report is stopped as well.
    connect(exitWatch, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) close();
    });
    exitWatch->start(1000);
}

StockReportWindow::~StockReportWindow() { stopWorker(); }

// QDialog::closeEvent may itself call reject(), which calls stopWorker again; with worker_ already
// null that call does nothing.
void StockReportWindow::closeEvent(QCloseEvent* event) {
    stopWorker();
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject() without a close event, so the worker has to be stopped
// here too.
void StockReportWindow::reject() {
    stopWorker();
    QDialog::reject();
}

// Blocks the window's thread until the run sees the flag or ends. This cannot deadlock on the
// callbacks, since they only post to the window and do not wait for it. runEnded is not emitted on
// this path.
void StockReportWindow::stopWorker() {
    if (!worker_) return;
    cancelFlag_ = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setWindowTitle(title_);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    process_->setEnabled(true);
    cancel_->setEnabled(false);
}

// Only asks for the stop. The worker ends at its next check, and runFinished then resets the
// window. A run already writing its workbook still finishes as Done.
void StockReportWindow::cancelRun() { cancelFlag_ = true; }

void StockReportWindow::process() {
    if (worker_) return;
    const QDate from = dateOf(from_);
    const QDate to = dateOf(to_);
    if (!from.isValid() || !to.isValid()) {
        MESSAGEEX(QStringLiteral("Tanggal harap diisi."), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
        return;
    }
    const QString output = bramo::newStockReportPath();
    // Must be cleared before the worker starts: after a cancelled run it is still true, and the
    // new run would stop at its first check.
    cancelFlag_ = false;
    process_->setEnabled(false);
    cancel_->setEnabled(true);
    // A range of 0 to 0 makes the bar show a busy state while the select runs and no total is
    // known; the first progress call replaces it.
    progress_->setRange(0, 0);

    bramo::StockReportCallbacks cb;
    cb.cancel = &cancelFlag_;
    // Called on the worker, where widgets must not be touched. The queued call moves the change to
    // the window's thread, with t copied because the reference does not outlive the callback.
    cb.title = [this](const QString& t) {
        QMetaObject::invokeMethod(this, [this, t] { setWindowTitle(t); }, Qt::QueuedConnection);
    };
    cb.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                progress_->setRange(0, total);
                progress_->setValue(done);
            },
            Qt::QueuedConnection);
    };
    // Dates, path and callbacks are captured by value, as process() returns while the thread is
    // still running.
    worker_ = QThread::create([this, from, to, output, cb] {
        const bramo::StockReportResult result = bramo::runStockReport(from, to, output, cb);
        // Called here because it concerns the database connection of the thread it runs on; the
        // report has made its last query by now.
        closeThreadDb();
        // Posted after all title and progress calls, and so delivered after them; the resets in
        // runFinished are not overwritten by a late one.
        QMetaObject::invokeMethod(this, [this, result] { runFinished(result); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void StockReportWindow::runFinished(const bramo::StockReportResult& result) {
    if (!worker_) return;  // stopped by the window's close
    // The result is posted from inside the thread function, so the thread may still be on its way
    // out; deleting a running QThread would abort the program.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setWindowTitle(title_);
    progress_->setRange(0, 1);
    progress_->setValue(result.status == bramo::StockReportStatus::Done ? 1 : 0);
    // The window is made ready again before a message is shown, whatever the outcome.
    process_->setEnabled(true);
    cancel_->setEnabled(false);

    // A cancelled run ends without a message, as the user asked for it.
    switch (result.status) {
        case bramo::StockReportStatus::SqlError:
            MESSAGEEX(QStringLiteral("Terjadi error dalam SQL. Lihat pada menu Program / Log Program."),
                      QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            break;
        case bramo::StockReportStatus::WriteError:
            MESSAGEEX(QStringLiteral("File Excel tidak dapat dibuat.\r\nData tidak dapat di-export.\r\n") + result.error,
                      QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            break;
        case bramo::StockReportStatus::Cancelled: break;
        case bramo::StockReportStatus::Done: {
            lastOutput_ = result.path;
            const QString path = QFileInfo(result.path).absoluteFilePath();
            // Only an answer of 1 opens the workbook; any other leaves the file where it is.
            if (MESSAGEEX(QStringLiteral("Proses telah selesai.\r\nLetak file Excel di ") + path +
                              QStringLiteral("\r\n\r\nBuka file Excel sekarang ?"),
                          QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 1) == 1)
                RUN_FILE_DESKTOP(path);
            break;
        }
    }
    // Sent for all four outcomes, and only after the message above has returned.
    emit runEnded();
}

void TM_JORB_SANEK_LAPORAN_STOK(const QString& flag) {
    // Must match the name that BRAMO_INIT registers for StockReportWindow.
    openWindow(QStringLiteral("TM_JORB_SANEK_LAPORAN_STOK"), {flag});
}

}  // namespace tavo

/*
 * Runs a report request in up to two worker threads, one after the other: first the count, then
 * the data select, with a question to the user between them when the count is large. Worker code
 * never touches widgets; it posts progress and results to the window's thread through queued
 * calls. worker_ is set while a thread exists and is changed only on the window's side, so a
 * queued call that finds it null knows the request was stopped. Closing, rejecting or destroying
 * the window cancels the worker and waits for it.
 */
#include "reports/windows/report_window.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "utility/vum.h"
#include "utility/windows/print_window.h"

namespace tavo::zeb {
namespace {
const QString DATE_FORMAT = QStringLiteral("dd-MM-yyyy");
}

// Turns a caption into an accessible name without the shortcut mark or outer blanks: " Kelua&r"
// gives "Keluar".
QString captionName(const QString& caption) {
    QString s = caption;
    s.remove(u'&');
    return s.trimmed();
}

ReportWindow::ReportWindow(const QString& title, QWidget* parent) : QDialog(parent), title_(title) {
    setWindowTitle(title_);
    print_ = new QPushButton(QStringLiteral(" &Cetak"), this);
    print_->setToolTip(QStringLiteral("Cetak ke layar"));
    exit_ = new QPushButton(QStringLiteral(" Kelua&r"), this);
    for (QPushButton* b : {print_, exit_}) {
        b->setAccessibleName(captionName(b->text()));
        b->setAutoDefault(true);
    }
    connect(print_, &QPushButton::clicked, this, [this] {
        if (!worker_) onPrint();
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        // While rows are collected "Keluar" cancels the collection; else it closes.
        if (worker_)
            cancel_ = true;
        else
            close();
    });
    // Checks once a second whether the program is ending, so an open report window closes by
    // itself and stops its worker on the way.
    auto* exitWatch = new QTimer(this);
    connect(exitWatch, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) close();
    });
    exitWatch->start(1000);
    new FocusBox(this);
}

// The thread's function uses this window, so the thread must have ended before the members go.
ReportWindow::~ReportWindow() { stopWorker(); }

QLineEdit* ReportWindow::dateEntry(const QString& tip) {
    auto* e = new QLineEdit(this);
    // The mask keeps the dashes in place and admits only digits, but not only real dates:
    // 31-02-2013 can be typed, and dateOf then returns an invalid date.
    e->setInputMask(QStringLiteral("99-99-9999"));
    e->setText(clock::now().date().toString(DATE_FORMAT));
    e->setToolTip(tip);
    return e;
}

QDate ReportWindow::dateOf(const QLineEdit* entry) { return QDate::fromString(entry->text(), DATE_FORMAT); }

void ReportWindow::closeEvent(QCloseEvent* event) {
    stopWorker();
    QDialog::closeEvent(event);
}

// Escape ends a dialog through reject without a close event, so the worker has to be stopped here
// too.
void ReportWindow::reject() {
    stopWorker();
    QDialog::reject();
}

// Blocks until the thread ends. The collection is given cancel_ to watch, but the count is not, so
// a running count is waited out. The wait cannot deadlock, because the worker posts its calls
// without waiting for them.
void ReportWindow::stopWorker() {
    if (!worker_) return;
    cancel_ = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setRunning(false);
}

// The result is posted shortly before the thread ends, and deleting a running QThread aborts the
// program, hence the wait.
void ReportWindow::finishWorker() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void ReportWindow::setRunning(bool running) {
    print_->setEnabled(!running);
    if (!running) setWindowTitle(title_);
}

// A request without a count function goes straight to the collection with a total of 1. Print
// stays disabled from here until the request ends, also while the question is open and worker_ is
// null.
void ReportWindow::startRequest(ReportRequest request) {
    if (worker_) return;
    request_ = std::move(request);
    cancel_ = false;
    setRunning(true);
    if (!request_.count) {
        startCollect(1);
        return;
    }
    const auto count = request_.count;
    worker_ = QThread::create([this, count] {
        const qint64 total = count();
        // Runs on the worker, since the connection to close belongs to this thread.
        closeThreadDb();
        QMetaObject::invokeMethod(
            this,
            [this, total] {
                if (!worker_) return;  // stopped by the window's close
                finishWorker();
                // The exit button may have been pressed during the count; the collection is then
                // not started.
                if (cancel_) {
                    setRunning(false);
                    emit requestEnded();
                    return;
                }
                // Exactly 100000 rows go on without a question, 100001 ask. Only the first answer,
                // "Ya", returns 1 and continues.
                if (total > REPORT_QUESTION_LIMIT &&
                    MESSAGEEX(request_.question, QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("Ya|Tidak"),
                              2) != 1) {
                    setRunning(false);
                    emit requestEnded();
                    return;
                }
                // A failed count is not reported by itself; the data select tells.
                startCollect(std::max<qint64>(total, 0));
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

// The collect function is copied into the thread, so the worker does not read request_.
void ReportWindow::startCollect(qint64 total) {
    const auto collect = request_.collect;
    const auto progress = [this](int percent) {
        QMetaObject::invokeMethod(
            this,
            [this, percent] {
                // Percentages still queued after a stop must not overwrite the title that
                // setRunning restored.
                if (worker_) setWindowTitle(QStringLiteral("Memproses laporan.....%1%").arg(percent));
            },
            Qt::QueuedConnection);
    };
    worker_ = QThread::create([this, collect, total, progress] {
        const CollectResult result = collect(total, &cancel_, progress);
        closeThreadDb();
        QMetaObject::invokeMethod(this, [this, result] { collectEnded(result); }, Qt::QueuedConnection);
    });
    worker_->start();
}

// Runs on the window's thread. The worker is removed and the buttons are restored before the
// result is handled, so the window is idle again when a message or the report appears.
void ReportWindow::collectEnded(const CollectResult& result) {
    if (!worker_) return;  // stopped by the window's close
    finishWorker();
    setRunning(false);
    switch (result.status) {
        case CollectResult::Cancelled: break;
        case CollectResult::Failed:
            WRITE_LOG(request_.logFirstLine);
            WRITE_LOG(QStringLiteral("SQL Error : ") + result.error);
            WRITE_LOG(QStringLiteral("SQL Code : ") + result.statement);
            MESSAGEEX(QStringLiteral("Laporan tidak dapat diproses.\r\nMohon infokan ke Skomira agar dilakukan pembenahan "
                                     "disertai dengan pengiriman file log.\r\nLog dapat dilihat di menu Program / Log "
                                     "Program."),
                      QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            // Listeners hear of the end before the window closes; a failed select closes it, while
            // a cancelled or finished one leaves it open for another report.
            emit requestEnded();
            close();
            return;
        case CollectResult::Done:
            // Rows that arrive while the program is ending are dropped instead of opening a
            // report.
            if (glo::FLAG_EXIT_PROGRAM.load() == 0) CETAK(request_.report, result.rows, request_.formula1);
            break;
    }
    emit requestEnded();
}

}  // namespace tavo::zeb

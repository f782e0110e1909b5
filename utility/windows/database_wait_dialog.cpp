/*
 * Waits in a modal dialog until a check reports that the database is up. The check runs on a Probe
 * thread, while a 500 ms timer drives tick, which polls the result, starts the next check and
 * moves the progress bar. When the limit is reached the user is asked whether to go on; accepting
 * the dialog means connected, rejecting it means stopped or given up.
 */
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "utility/small_services.h"
#include "utility/vum.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {

// One check at a time on a thread of its own: a login attempt may take seconds.
struct DatabaseWaitDialog::Probe {
    QThread* thread = nullptr;
    std::atomic<bool> done{false};
    std::atomic<bool> answer{false};

    // Call it only after finish has cleared the previous thread, since the pointer is overwritten.
    // done is reset before the thread starts, so running is true from the outset.
    void start(const Check& check) {
        done = false;
        thread = QThread::create([this, check] {
            // answer is stored before done, so once running turns false the GUI thread reads the
            // finished result.
            answer = check();
            done = true;
        });
        thread->start();
    }
    bool running() const { return thread && !done; }
    // Blocks until the check returns. It may be called with no thread, or twice in a row.
    void finish() {
        if (!thread) return;
        thread->wait();
        delete thread;
        thread = nullptr;
    }
};

DatabaseWaitDialog::DatabaseWaitDialog(Check check, std::function<bool()> stopped, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), stopped_(std::move(stopped)), probe_(new Probe) {
    setWindowTitle(QStringLiteral("Connecting....."));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Tavo-SMS sedang menunggu untuk terhubung dengan database server."), this));
    layout->addWidget(new QLabel(QStringLiteral("Sepertinya database server belum berjalan."), this));
    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(QStringLiteral("Connecting"));
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    layout->addWidget(
        new QLabel(QStringLiteral("Jika anda baru saja melakukan instalasi, restart komputer terlebih dahulu."), this));
    setLimit(6000);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &DatabaseWaitDialog::tick);
    timer_->start(500);
    probe_->start(check_);
}

DatabaseWaitDialog::~DatabaseWaitDialog() {
    // The thread's lambda uses the Probe, so it must end before the delete. Closing the dialog
    // during a slow check therefore waits for that check.
    probe_->finish();
    delete probe_;
}

void DatabaseWaitDialog::setLimit(int hundredths) {
    limit_ = hundredths;
    progress_->setRange(0, limit_);
    progress_->setValue(waited_);
}

void DatabaseWaitDialog::tick() {
    if (stopped_ && stopped_()) {
        reject();
        return;
    }
    // A check slower than one tick is left running while the time goes on counting; no second one
    // is started beside it.
    if (!probe_->running()) {
        const bool up = probe_->thread && probe_->answer;
        probe_->finish();
        if (up) {
            accept();
            return;
        }
        probe_->start(check_);
    }
    // Counts hundredths of a second: each 500 ms tick adds 50, so the limit of 6000 is reached
    // after 120 ticks, one minute.
    waited_ += 50;
    progress_->setValue(std::min(waited_, limit_));
    if (waited_ < limit_) return;
    timer_->stop();  // no tick while the question waits
    const std::uint8_t again = MESSAGEEX(
        QStringLiteral("Tavo-SMS sudah menunggu selama 1 menit untuk terhubung dengan Database Server, namun "
                       "sepertinya Database Server belum berjalan.\r\n\r\nTunggu selama 1 menit lagi ?"),
        QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2);
    // Only answer 1 starts another round, with the count back at zero.
    if (again != 1) {
        reject();
        return;
    }
    waited_ = 0;
    progress_->setValue(0);
    timer_->start(500);
}

std::uint8_t KONEK_DATABASE(const DatabaseWaitDialog::Check& check, const std::function<bool()>& stopped) {
    DatabaseWaitDialog d(check, stopped);
    return d.exec() == QDialog::Accepted ? 1 : 0;
}

std::uint8_t KONEK_DATABASE() {
    // The service query runs on the Probe thread, not on the GUI thread.
    return KONEK_DATABASE([] { return ISRUNNING_SERVICE_TAVO_SMS() == SERVICE_RUNNING; });
}

}  // namespace tavo

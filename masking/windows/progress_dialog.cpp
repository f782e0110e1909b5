// "Proses.....": waits on a one-second tick for a balance request (mode 1) or for the
// program's exit (modes 2 to 11, the send slots 1 to 10).
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "common/glo_masking.h"
#include "masking/mask.h"
#include "utility/vum.h"
#include "database/windows/focus_box.h"

namespace tavo {
namespace {

// Each start of the timer reads this again, so a change reaches an open dialog at its next tick.
std::atomic<int> tickMs{1000};

// The timer is single-shot and tick starts it again only while the wait goes on, so a slow raise_
// cannot pile up ticks and no tick follows finish.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(const QString& text, std::uint8_t mode, std::function<bool()> raise)
        : mode_(mode), raise_(std::move(raise)) {
        setWindowTitle(QStringLiteral("Proses....."));
        setObjectName(QStringLiteral("DLG_PROGRESS_MASKING"));
        new FocusBox(this);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), this);
        label->setWordWrap(true);
        label->setMinimumWidth(360);
        layout->addWidget(label);
        // An empty raise_ counts as raised and is not called; after a false result here, tick
        // tries again.
        raised_ = !raise_ || raise_();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &ProgressDialog::tick);
        timer_.start(tickMs.load());
    }

    bool endedByItself() const { return endedByItself_; }

private:
    void tick() {
        if (glo::FLAG_EXIT_PROGRAM.load()) {
            if (mode_ == 1) glom::STATUS_REQUEST_BALANCE.store(3);
            // Mode 2 marks slot 1 and mode 11 marks slot 10.
            if (mode_ >= 2 && mode_ <= 11) glom::STATUS_SENDING_SMS_THREAD[mode_ - 1].store(3);
            finish();
            return;
        }
        if (!raised_) raised_ = raise_();
        const std::uint8_t state = glom::STATUS_REQUEST_BALANCE.load();
        // The state counts only once raise_ has succeeded, so a 4 or 5 seen while the request is
        // still refused does not close the dialog.
        if (mode_ == 1 && raised_ && (state == 4 || state == 5)) {
            finish();
            return;
        }
        timer_.start(tickMs.load());
    }

    // The dialog closes half a second after its wait ended, without holding the event loop.
    void finish() {
        endedByItself_ = true;
        QTimer::singleShot(500, this, &QDialog::accept);
    }

    std::uint8_t mode_;
    std::function<bool()> raise_;
    bool raised_ = true;
    bool endedByItself_ = false;
    QTimer timer_;
};

}  // namespace

// Blocks in the dialog's own event loop. False means the dialog was closed before tick ended the
// wait.
bool DLG_PROGRESS_MASKING(const QString& text, std::uint8_t mode, std::function<bool()> raise) {
    ProgressDialog dialog(text, mode, std::move(raise));
    dialog.exec();
    return dialog.endedByItself();
}

namespace mask {
void setProgressDialogTickMs(int ms) { tickMs.store(ms); }
}  // namespace mask

}  // namespace tavo

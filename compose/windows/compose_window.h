#pragma once
// The one compose form: recipients (given by each window), text with its counter and
// placeholder menu, channel, flash, "Kirim" and "Batal". Sending checks the text, the
// recipients and the channel, then queues on a worker thread with progress and Cancel.
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "common/glo_compose.h"
#include "compose/queue_sms.h"
#include "compose/windows/sent_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QHBoxLayout;

namespace tavo::sent {

// Channel of an entry of the channel list (SET_LIST_MODEM(0)) and back.
long channelOfIndex(int index);
int indexOfChannel(long channel);
// Whether a hand-over channel can send now (a modem of role "2", 9901 with the prefix
// choice on, 9903).
bool channelCanSend(long channel);

class ComposeWindow : public SentWindow {
    Q_OBJECT
public:
    ComposeWindow(std::uint8_t kind, const QString& title, QWidget* parent = nullptr);
    ~ComposeWindow() override;

    QPlainTextEdit* textEdit() const { return text_; }
    QComboBox* channelBox() const { return channel_; }
    QCheckBox* flashBox() const { return flash_; }
    QLabel* counterLabel() const { return counter_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* closeButton() const { return close_; }

    long channel() const;
    void setChannel(long channel);
    bool busy() const { return worker_.joinable(); }
    const QueueResult& lastResult() const { return lastResult_; }
    // Presses "Kirim".
    void startSend();

signals:
    void queueFinished();

protected:
    // The layout above the message part, for the window's recipients.
    QVBoxLayout* recipientsArea() const { return top_; }
    // The row of buttons beside "Kirim" (for a window's own buttons).
    QHBoxLayout* buttonRow() const { return buttons_; }
    // Fills job with a function that gives the recipients (run on the worker thread);
    // false (after telling the user) when there is nothing to send to.
    virtual bool recipientsJob(std::function<std::vector<Recipient>()>* job) = 0;
    // Rows need a text of their own (no window text).
    virtual bool rowsCarryText() const { return false; }
    virtual void afterQueued(const QueueResult&) {}
    // Text, channel, flash and references of the request.
    QueueRequest request() const;
    // Applies the hand-over's text, channel, flash and source (3 schedule, 4 draft,
    // 5 template); number and group are the window's matter.
    void applyHandover(const ComposeHandover& h);
    // Source-row work after queueing: a sent draft is deleted, a one-off schedule too.
    void handoverAfterQueued(const QueueResult& r);
    void closeEvent(QCloseEvent* e) override;

    ComposeHandover handover_;
    long refId_ = 0;
    QString refFlag_;
    QString ikon_ = QStringLiteral("S");

private:
    void updateCounter();
    void poll();
    void finish();

    QVBoxLayout* top_;
    QHBoxLayout* buttons_;
    QPlainTextEdit* text_;
    QLabel* counter_;
    QComboBox* channel_;
    QCheckBox* flash_;
    QPushButton* send_;
    QPushButton* close_;
    QTimer* pollTimer_;
    QPointer<QProgressDialog> progressDialog_;
    QElapsedTimer elapsed_;
    std::thread worker_;
    std::shared_ptr<QueueProgress> progress_;
    std::shared_ptr<QueueResult> workerResult_;
    std::shared_ptr<std::atomic<bool>> workerDone_;
    QueueResult lastResult_;
};

// Message box text of a queueing result.
QString resultText(const QueueResult& r);

}  // namespace tavo::sent

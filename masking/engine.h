#pragma once
// The masking workers. Each does one step per tick() (the threads tick once a
// second); tests call tick() directly instead of waiting.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

#include "masking/http_client.h"
#include "masking/mask.h"

namespace tavo::mask {

// Request time-outs, milliseconds.
inline constexpr int SEND_TIMEOUT_MS = 5000;
inline constexpr int BALANCE_TIMEOUT_MS = 10000;
inline constexpr int DELIVERY_TIMEOUT_MS = 10000;

// Period of the threads' ticks (1000 ms); tests may shorten it.
void setTickPeriod(int ms);
int tickPeriod();

// The send thread of slot 1.
class SendWorker {
public:
    explicit SendWorker(int timeoutMs = SEND_TIMEOUT_MS);
    ~SendWorker();
    // One tick; false once the thread is to end.
    bool tick();
    QString statusText() const { return status_; }
    int retryCount() const { return retry_; }
    void setTimeout(int ms) { client_.setTimeout(ms); }

private:
    void sendJob();
    void endJob(std::uint8_t state);
    void finishAccepted();
    // Records the sent rows of SMS accepted by an earlier run and logs its unfinished sends.
    void recoverJournal();

    HttpClient client_;
    int retry_ = 0;
    QString status_;
    bool recovered_ = false;
    // The label without a send form last logged (until a label with one is used).
    bool noFormLogged_ = false;
    QString noFormLabel_;
};

// The masking dispatcher: balance cycle, hand-over of outbox rows, notices.
class Dispatcher {
public:
    using BalanceLauncher = std::function<void(const QString& label, const QString& user, const QString& password)>;
    Dispatcher(BalanceLauncher launcher, MaskingNotifier notifier);
    bool tick();
    QString lastSelect() const { return lastSelect_; }

private:
    void readingOutbox();
    void notify(const QString& text, const QString& kind) const;

    BalanceLauncher launcher_;
    MaskingNotifier notifier_;
    long balanceCounter_ = 0;
    long outboxCounter_ = 0;
    long noticeCounter_ = 0;
    bool rowsWaiting_ = false;
    bool refusalShown_ = false;
    // "No account" is told once until a job is accepted or the label changes.
    bool noAccountShown_ = false;
    QString noAccountLabel_;
    QString lastSelect_;
};

// The delivery poll: one sent row per poll, newest first, each asked once.
class DeliveryPoll {
public:
    explicit DeliveryPoll(int timeoutMs = DELIVERY_TIMEOUT_MS);
    bool tick();
    void setTimeout(int ms) { client_.setTimeout(ms); }

    // Transport failures a row may meet before its failure is written (about ten hours of pauses).
    static constexpr int MAX_TRANSPORT_FAILURES = 12;
    // Pause before a row is asked again after its n-th transport failure: 1 min doubling, at most 2 h.
    static qint64 retryPauseMs(int failures);
    // Rows waiting for their next attempt after transport failures.
    int rowsWaitingAgain() const { return static_cast<int>(retry_.size()); }

private:
    void readingSent();
    void markUnanswered(qlonglong id, long code);
    void transportFailed(qlonglong id, long code);

    struct Retry {
        int failures = 0;
        QDateTime due;
    };
    HttpClient client_;
    long wait_ = 0;
    QHash<qlonglong, Retry> retry_;
};

// One balance request (at most three attempts); ends with state 4 or 5.
void runBalanceRequest(const QString& label, const QString& user, const QString& password,
                       int timeoutMs = BALANCE_TIMEOUT_MS);

// The footer lines, deciphered, joined to text as every masking SMS ends.
QString appendFooter(const QString& text, const QString& line1, const QString& line2);

}  // namespace tavo::mask

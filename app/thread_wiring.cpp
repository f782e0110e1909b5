// The program's own set of background threads: each start goes to the subsystem that
// owns the thread.
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include "app/thread_start.h"
#include "utility/vum.h"

#include "modem/kiz.h"
#include "modem/scheduler.h"
#include "modem/notification.h"
#include "masking/mask.h"
#include "database/sync_thread.h"

namespace tavo {
namespace {

using std::chrono::milliseconds;

// Workers that run a plain procedure go into the pool; the other threads are started and joined by
// their own subsystems.
class SystemThreads : public BackgroundThreads {
public:
    void startMaskingEngine() override {
        pool_.spawn(QStringLiteral("SMS_DIALOG_MASKING"), [] { SMS_DIALOG_MASKING(); });
    }
    void startMaskingDelivered() override {
        pool_.spawn(QStringLiteral("MASKING_GET_DELIVERED"), [] { MASKING_GET_DELIVERED(); });
    }
    void startMaskingSend() override {
        pool_.spawn(QStringLiteral("MASKING_SEND_SMS_THREAD1"), [] { MASKING_SEND_SMS_THREAD1(); });
    }
    void startModem(int n) override {
        START_THREAD_MODEM(n);
    }
    void startSynchroniser() override {
        START_THREAD_SINKRON_MYSQL_TPS_ALL();
    }
    void startScheduler() override {
        kiz::startSchedulerThread();
    }
    void startNotification() override {
        kiz::startNotificationThread();
    }
    void startOutboxDispatcher() override {
        kiz::startDispatcher();
    }
    void pause(milliseconds ms) override { QThread::msleep(static_cast<unsigned long>(ms.count())); }

    bool joinModemThreads(milliseconds timeout) override {
        QElapsedTimer t;
        t.start();
        // Modem threads are not in the pool, so their count is polled every 20 ms. The count comes
        // before the time test: with none running the result is true even for a time-out of 0.
        while (kiz::runningModemThreads() > 0) {
            if (t.elapsed() >= timeout.count()) return false;
            QThread::msleep(20);
        }
        return true;
    }

    bool joinWorkers(milliseconds timeout) override {
        QElapsedTimer t;
        t.start();
        // The pool may use the whole time-out; the next three calls take no limit, and the engine
        // gets what is left.
        bool ok = pool_.joinAll(timeout);
        STOP_THREAD_SINKRON_MYSQL_TPS_ALL();
        kiz::joinSchedulerThread();
        kiz::joinNotificationThread();
        // At least 100 ms stay for the engine: with 5000 ms given and 4950 used, it gets 100 and
        // not 50.
        const long left = std::max<long>(100, static_cast<long>(timeout.count() - t.elapsed()));
        // joinEngine stands first in the condition so that it also runs when the pool was late.
        ok = kiz::joinEngine(left) && ok;
        return ok;
    }

private:
    WorkerPool pool_;
};

}  // namespace

std::unique_ptr<BackgroundThreads> makeSystemThreads() { return std::make_unique<SystemThreads>(); }


}  // namespace tavo

// The program's own set of background threads: each start goes to the subsystem that
// owns the thread. A subsystem not built in leaves its start empty (see missingThreadParts).
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include "app/thread_start.h"
#include "utility/vum.h"

#if defined(TAVO_HAVE_KIZ)
#include "modem/kiz.h"
#if __has_include("modem/scheduler.h")
#include "modem/scheduler.h"
#define TAVO_HAVE_SCHEDULER 1
#endif
#if __has_include("modem/notification.h")
#include "modem/notification.h"
#define TAVO_HAVE_NOTIFICATION 1
#endif
#endif
#if defined(TAVO_HAVE_MASK)
#include "masking/mask.h"
#endif
#if __has_include("database/sync_thread.h")
#include "database/sync_thread.h"
#define TAVO_HAVE_SYNC_THREAD 1
#endif

namespace tavo {
namespace {

using std::chrono::milliseconds;

class SystemThreads : public BackgroundThreads {
public:
    void startMaskingEngine() override {
#if defined(TAVO_HAVE_MASK)
        pool_.spawn(QStringLiteral("SMS_DIALOG_MASKING"), [] { SMS_DIALOG_MASKING(); });
#endif
    }
    void startMaskingDelivered() override {
#if defined(TAVO_HAVE_MASK)
        pool_.spawn(QStringLiteral("MASKING_GET_DELIVERED"), [] { MASKING_GET_DELIVERED(); });
#endif
    }
    void startMaskingSend() override {
#if defined(TAVO_HAVE_MASK)
        pool_.spawn(QStringLiteral("MASKING_SEND_SMS_THREAD1"), [] { MASKING_SEND_SMS_THREAD1(); });
#endif
    }
    void startModem(int n) override {
#if defined(TAVO_HAVE_KIZ)
        START_THREAD_MODEM(n);
#else
        (void)n;
#endif
    }
    void startSynchroniser() override {
#if defined(TAVO_HAVE_SYNC_THREAD)
        START_THREAD_SINKRON_MYSQL_TPS_ALL();
#endif
    }
    void startScheduler() override {
#if defined(TAVO_HAVE_SCHEDULER)
        kiz::startSchedulerThread();
#endif
    }
    void startNotification() override {
#if defined(TAVO_HAVE_NOTIFICATION)
        kiz::startNotificationThread();
#endif
    }
    void startOutboxDispatcher() override {
#if defined(TAVO_HAVE_KIZ)
        kiz::startDispatcher();
#endif
    }
    void pause(milliseconds ms) override { QThread::msleep(static_cast<unsigned long>(ms.count())); }

    bool joinModemThreads(milliseconds timeout) override {
#if defined(TAVO_HAVE_KIZ)
        QElapsedTimer t;
        t.start();
        while (kiz::runningModemThreads() > 0) {
            if (t.elapsed() >= timeout.count()) return false;
            QThread::msleep(20);
        }
#else
        (void)timeout;
#endif
        return true;
    }

    bool joinWorkers(milliseconds timeout) override {
        QElapsedTimer t;
        t.start();
        bool ok = pool_.joinAll(timeout);
#if defined(TAVO_HAVE_SYNC_THREAD)
        STOP_THREAD_SINKRON_MYSQL_TPS_ALL();
#endif
#if defined(TAVO_HAVE_SCHEDULER)
        kiz::joinSchedulerThread();
#endif
#if defined(TAVO_HAVE_NOTIFICATION)
        kiz::joinNotificationThread();
#endif
#if defined(TAVO_HAVE_KIZ)
        const long left = std::max<long>(100, static_cast<long>(timeout.count() - t.elapsed()));
        ok = kiz::joinEngine(left) && ok;
#endif
        return ok;
    }

private:
    WorkerPool pool_;
};

}  // namespace

std::unique_ptr<BackgroundThreads> makeSystemThreads() { return std::make_unique<SystemThreads>(); }

QString missingThreadParts() {
    QStringList missing;
#if !defined(TAVO_HAVE_MASK)
    missing << QStringLiteral("masking threads");
#endif
#if !defined(TAVO_HAVE_KIZ)
    missing << QStringLiteral("modem threads") << QStringLiteral("outbox dispatcher");
#endif
#if !defined(TAVO_HAVE_SYNC_THREAD)
    missing << QStringLiteral("list-cache synchroniser");
#endif
#if !defined(TAVO_HAVE_SCHEDULER)
    missing << QStringLiteral("scheduler");
#endif
#if !defined(TAVO_HAVE_NOTIFICATION)
    missing << QStringLiteral("notification thread");
#endif
    return missing.join(QStringLiteral(", "));
}

}  // namespace tavo

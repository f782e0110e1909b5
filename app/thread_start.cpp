/*
 * Starts the background threads in a fixed order and keeps the pool of threads that are joined at
 * shut-down. Pool workers report their own end through a flag guarded by the mutex, and joinAll
 * waits on that flag, because std::thread has no join with a time-out.
 */
#include "app/thread_start.h"

#include <QThread>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "app/settings_load.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "utility/vum.h"

namespace tavo {

int START_THREAD_ALL(BackgroundThreads& t) {
    WRITE_LOG(QStringLiteral("Tavo-SMS Versi 2.7.0.2700"));
    // Asked again before each start, so an exit request during the sequence stops the remaining
    // ones.
    const auto running = [] { return glo::FLAG_EXIT_PROGRAM.load() == 0; };
    int recorded = 0;
    if (running()) {
        t.startMaskingEngine();
        ++recorded;
    }
    if (running()) {
        t.startMaskingDelivered();
        ++recorded;
        if (glom::MASKING_JUMLAH_THREAD.load() >= 1) {
            t.startMaskingSend();
            ++recorded;
        }
    }
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        if (!running()) break;
        // Slots count from 1. An empty role differs from "0" and so starts a thread too.
        if (glo::FILTER_MODEM[n].get() != QLatin1String("0")) {
            t.startModem(n);
            t.pause(std::chrono::milliseconds(100));
        }
    }
    if (running()) {
        t.startSynchroniser();
        ++recorded;
    }
    if (running()) {
        t.startScheduler();
        ++recorded;
    }
    if (running()) {
        t.startNotification();
        ++recorded;
    }
    if (running()) {
        t.startOutboxDispatcher();
        ++recorded;
    }
    return recorded;
}

struct WorkerPool::State {
    std::mutex m;
    std::condition_variable cv;
    struct Worker {
        QString name;
        std::thread thread;
        bool done = false;
    };
    std::list<Worker> workers;
};

std::shared_ptr<WorkerPool::State> WorkerPool::state() {
    if (!state_) state_ = std::make_shared<State>();
    return state_;
}

WorkerPool::~WorkerPool() {
    if (!state_) return;
    std::lock_guard lock(state_->m);
    // Destroying a joinable std::thread ends the program, so workers left over are detached.
    for (auto& w : state_->workers)
        if (w.thread.joinable()) w.thread.detach();
}

void WorkerPool::spawn(const QString& name, std::function<void()> fn) {
    auto s = state();
    std::lock_guard lock(s->m);
    s->workers.push_back({name, {}, false});
    // The pointer stays valid while other workers come and go, because list elements do not move.
    State::Worker* w = &s->workers.back();
    // The captured s keeps the state alive for a detached worker after the pool is gone. The lock
    // held here also makes a quick worker wait before it sets done, until its thread object has
    // been assigned.
    w->thread = std::thread([s, w, fn = std::move(fn)] {
        fn();
        // Called on the worker itself, since the connection belongs to the thread.
        closeThreadDb();
        std::lock_guard l(s->m);
        w->done = true;
        s->cv.notify_all();
    });
}

bool WorkerPool::joinAll(std::chrono::milliseconds timeout) {
    auto s = state();
    std::unique_lock lock(s->m);
    const bool all = s->cv.wait_for(lock, timeout, [&] {
        for (const auto& w : s->workers)
            if (!w.done) return false;
        return true;
    });
    for (auto it = s->workers.begin(); it != s->workers.end();) {
        if (it->done) {
            // done was set under the mutex held here, so the worker no longer needs it and the
            // join is short.
            if (it->thread.joinable()) it->thread.join();
            it = s->workers.erase(it);
        } else {
            WRITE_LOG(QStringLiteral("Thread ") + it->name + QStringLiteral(" did not end in time"));
            ++it;
        }
    }
    return all;
}

int WorkerPool::running() const {
    if (!state_) return 0;
    std::lock_guard lock(state_->m);
    int n = 0;
    for (const auto& w : state_->workers)
        if (!w.done) ++n;
    return n;
}

}  // namespace tavo

/*
 * Brings change-feed rows to the list caches: a background loop wakes in short ticks, and a
 * dispatch reads the distinct table names in buffer_table and starts a drain thread for each cache
 * that is not already being drained. The loop, the stop request and the drain threads share one
 * Synchroniser object, with one mutex for the loop's state and another for the drains.
 * STOP_THREAD_SINKRON_MYSQL_TPS_ALL has to run before the program ends, since destroying a
 * joinable std::thread terminates it.
 */
#include "database/sync_thread.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/db.h"
#include "common/glo_cache.h"
#include "database/cache_store.h"
#include "database/sync_drains.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::atomic<long long> periodMs{5000};

struct Synchroniser {
    std::mutex lock;
    std::condition_variable wake;
    bool stopRequested = false;
    std::thread thread;
    std::mutex drainLock;
    std::array<std::thread, CACHE_KIND_COUNT> drains;
};

Synchroniser& sync() {
    static Synchroniser s;
    return s;
}

// Takes sync().lock itself, and std::mutex is not recursive, so a caller must not already hold
// that lock.
bool stopping() {
    if (glo::FLAG_EXIT_PROGRAM) return true;
    std::lock_guard l(sync().lock);
    return sync().stopRequested;
}

// Starts the drain of kind on a thread of its own, unless one runs.
void startDrain(CacheKind kind, const QString& mode) {
    Synchroniser& s = sync();
    std::lock_guard l(s.drainLock);
    std::thread& t = s.drains[static_cast<int>(kind)];
    if (t.joinable()) {
        if (*cacheInfo(kind).inProgress) return;  // still at work
        // An ended thread stays joinable until joined, and assigning to a joinable std::thread
        // terminates the program, so the old one is joined before its slot is reused.
        t.join();
    }
    // The drain sets its own in-progress flag; mark it now so the next dispatch waits.
    std::uint8_t idle = 0;
    if (!cacheInfo(kind).inProgress->compare_exchange_strong(idle, 1)) return;
    t = std::thread([kind, mode] {
        *cacheInfo(kind).inProgress = 0;
        runDrain(kind, mode);
        closeThreadDb();
    });
}

}  // namespace

void setSinkronPeriod(std::chrono::milliseconds period) { periodMs = std::max<long long>(1, period.count()); }

void waitSinkronDrains() {
    Synchroniser& s = sync();
    // drainLock stays held during the joins, so a dispatch that wants to start a drain meanwhile
    // blocks until they have ended.
    std::lock_guard l(s.drainLock);
    for (std::thread& t : s.drains)
        if (t.joinable()) t.join();
}

void SINKRON_DISPATCH(bool wait) {
    if (stopping()) return;
    std::uint8_t idle = 0;
    if (!glo::FLAG_ALL_SINKRON_INPROSES.compare_exchange_strong(idle, 1)) return;
    const QString sql = QStringLiteral("select distinct nama_table as rcol2 from buffer_table");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {}, &ok, &err);
    bool outboxSeen = false;
    if (!ok) {
        WRITE_LOG(QStringLiteral("Sinkron_MySQL_TPS_ALL Generate error SQL. ") + err);
        WRITE_LOG(sql);
    } else {
        for (const Row& r : rows) {
            if (stopping()) break;
            const auto kind = cacheKindOfTable(r.value(0).toString());
            if (!kind) continue;
            if (*kind == CacheKind::Outbox) {
                if (glo::FLAG_OUTBOX_SINKRON_PAUSED || glo::FLAG_OUTBOX_SINKRON_INPROSES) continue;
                outboxSeen = true;
            }
            if (*cacheInfo(*kind).inProgress) continue;
            startDrain(*kind, QStringLiteral("6"));
        }
        // Mode 7 needs a successful read that showed no outbox rows; after a failed read no drain
        // is started.
        if (!stopping() && !outboxSeen && !glo::FLAG_OUTBOX_SINKRON_PAUSED && !glo::FLAG_OUTBOX_SINKRON_INPROSES)
            startDrain(CacheKind::Outbox, QStringLiteral("7"));
    }
    glo::FLAG_ALL_SINKRON_INPROSES = 0;
    if (wait) waitSinkronDrains();
}

void THREAD_SINKRON_MYSQL_TPS_ALL() {
    Synchroniser& s = sync();
    glo::TIMER_CEK_BUFFER_TABLE_ALL = 0;
    while (!stopping()) {
        // Ticks of a fifth of the period; the dispatch runs at the fifth tick.
        const auto tick = std::chrono::milliseconds(std::max<long long>(1, periodMs / 5));
        {
            // With the default 5000 ms a tick lasts 1000 ms; the wait ends early once
            // stopRequested is set, so a stop need not sit out the tick.
            std::unique_lock l(s.lock);
            s.wake.wait_for(l, tick, [&] { return s.stopRequested; });
        }
        if (stopping()) break;
        glo::TIMER_CEK_BUFFER_TABLE_ALL += 100;
        if (glo::TIMER_CEK_BUFFER_TABLE_ALL >= 500) {
            glo::TIMER_CEK_BUFFER_TABLE_ALL = 0;
            if (!glo::FLAG_ALL_SINKRON_INPROSES) SINKRON_DISPATCH(false);
        }
    }
    closeThreadDb();
}

void START_THREAD_SINKRON_MYSQL_TPS_ALL() {
    Synchroniser& s = sync();
    std::lock_guard l(s.lock);
    if (s.thread.joinable()) return;
    s.stopRequested = false;
    s.thread = std::thread(THREAD_SINKRON_MYSQL_TPS_ALL);
}

void STOP_THREAD_SINKRON_MYSQL_TPS_ALL() {
    Synchroniser& s = sync();
    std::thread t;
    {
        std::lock_guard l(s.lock);
        s.stopRequested = true;
        // The handle is moved out so that the join below happens without the lock, which the loop
        // needs in stopping() to see the request.
        t = std::move(s.thread);
    }
    s.wake.notify_all();
    if (t.joinable()) t.join();
    waitSinkronDrains();
    std::lock_guard l(s.lock);
    s.stopRequested = false;
}

bool isSinkronRunning() {
    std::lock_guard l(sync().lock);
    return sync().thread.joinable();
}

}  // namespace tavo

#include "modem/engine_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/glo.h"
#include "common/guarded.h"
#include "modem/engine_rows.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

std::mutex wakeMutex;
std::condition_variable wakeCv;
unsigned long wakeGeneration = 0;

Guarded<std::vector<PendingRecord>>& pending() {
    static Guarded<std::vector<PendingRecord>> p;
    return p;
}

}  // namespace

void sleepInterruptible(long ms, const std::function<bool()>& stop) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    std::unique_lock lock(wakeMutex);
    const unsigned long gen = wakeGeneration;
    while (steady_clock::now() < end) {
        if (glo::FLAG_EXIT_PROGRAM.load() || gen != wakeGeneration) return;
        if (stop) {
            lock.unlock();
            const bool s = stop();
            lock.lock();
            if (s) return;
        }
        const auto step = std::min<steady_clock::duration>(end - steady_clock::now(), milliseconds(100));
        wakeCv.wait_for(lock, step);
    }
}

void wakeEngine() {
    {
        std::lock_guard lock(wakeMutex);
        ++wakeGeneration;
    }
    wakeCv.notify_all();
}

void addPendingRecord(const PendingRecord& r) {
    pending().with([&](auto& v) { v.push_back(r); });
}

void retryPendingRecords(bool force) {
    static std::mutex oneAtATime;
    std::unique_lock lock(oneAtATime, std::try_to_lock);
    if (!lock.owns_lock()) return;
    std::vector<PendingRecord> todo = pending().with([](auto& v) { return v; });
    if (todo.empty()) return;
    (void)force;
    for (const PendingRecord& r : todo) {
        QString err;
        if (!recordSent(r.idOutbox, r.modem, r.number, r.text, r.reference, r.writeSent, &err)) continue;
        WRITE_LOG(QStringLiteral("Sent SMS recorded after a retry, outbox id ") + QString::number(r.idOutbox));
        pending().with([&](auto& v) {
            std::erase_if(v, [&](const PendingRecord& p) { return p.idOutbox == r.idOutbox; });
        });
    }
}

std::vector<long> pendingOutboxIds() {
    return pending().with([](const auto& v) {
        std::vector<long> ids;
        for (const auto& r : v) ids.push_back(r.idOutbox);
        return ids;
    });
}

}  // namespace tavo::kiz

// Starting, stopping and joining the engine's threads.
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "common/glo_modem.h"
#include "modem/engine_threads.h"
#include "modem/kiz.h"
#include "modem/modem_thread.h"
#include "utility/vum.h"

namespace tavo {
namespace kiz {
namespace {

std::atomic<bool> stopRequested{false};
std::atomic<long> threadNumbers{0};
std::atomic<int> running{0};

struct Registry {
    std::mutex mutex;
    std::vector<std::thread> threads;
    bool dispatcher = false;
};

// Never destroyed: a thread that missed its join at shut-down must not be destroyed
// joinable at exit (that ends the process); it ends at its next safe point.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

bool engineStopRequested() { return stopRequested.load(); }
bool dispatcherStopRequested() { return stopRequested.load(); }

// Only one dispatcher can exist at a time, because the flag is tested and set under the registry
// lock.
void startDispatcher() {
    std::lock_guard lock(registry().mutex);
    if (registry().dispatcher) return;
    // A request left from an earlier stop would make the new dispatcher end at once.
    stopRequested = false;
    registry().dispatcher = true;
    registry().threads.emplace_back([] {
        THREAD_PROSES_CEK_OUTBOX();
        // The flag drops as the thread's last step, and joinEngine() polls it before it joins.
        std::lock_guard l(registry().mutex);
        registry().dispatcher = false;
    });
}

void stopEngine() {
    stopRequested = true;
    wakeEngine();
}

bool joinEngine(long timeoutMs) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(timeoutMs);
    // std::thread has no timed join, so the deadline is kept by polling these two conditions every
    // 10 ms; the joins below then wait only for threads that are already returning.
    while (running.load() > 0 || [] {
        std::lock_guard l(registry().mutex);
        return registry().dispatcher;
    }()) {
        if (steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::vector<std::thread> threads;
    {
        // The list is moved out so that the mutex is not held during the joins.
        std::lock_guard lock(registry().mutex);
        threads.swap(registry().threads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
    // Reached only after a full join: on a timeout the request stays set, so late threads still
    // see it.
    stopRequested = false;
    return true;
}

int runningModemThreads() { return running.load(); }

}  // namespace kiz

void SMS_DIALOG_MODEM(const QString& modem) {
    const int n = modem.trimmed().toInt();
    if (!glo::isModemSlot(n)) return;
    kiz::ModemThread t(n);
    t.run();
}

void START_THREAD_MODEM(long n) {
    if (!glo::isModemSlot(n)) return;
    auto& reg = kiz::registry();
    std::lock_guard lock(reg.mutex);
    long expected = 0;
    const long number = ++kiz::threadNumbers;
    // run() puts the slot back to 0 when it ends, so a second start while a thread holds the slot
    // fails the exchange and only uses up a number.
    if (!glo::ARR_MODEM_THREAD[n].compare_exchange_strong(expected, number)) return;
    // Counted before the thread exists; counting inside it would let joinEngine() see 0 while it
    // is starting.
    ++kiz::running;
    reg.threads.emplace_back([n] {
        SMS_DIALOG_MODEM(QString::number(n));
        --kiz::running;
    });
}

void KIZ_INIT() { kiz::registerModemWindows(); }
void KIZ_KILL() {
    kiz::stopEngine();
    if (!kiz::joinEngine(30000))
        WRITE_LOG(QStringLiteral("Kiz_Kill. A modem thread did not end in time; the SMS it was sending is recorded "
                                 "at the next start or stays in the outbox."));
}

}  // namespace tavo

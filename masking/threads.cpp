// The masking threads: each ticks its worker once a period until shut-down.
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/db.h"
#include "common/glo_masking.h"
#include "masking/engine.h"
#include "utility/windows/popup_tray.h"

namespace tavo {
namespace mask {
namespace {

// Milliseconds between ticks. waitPeriod reads it once when a wait begins, so a new value counts
// from the next wait on; it is atomic because the worker threads read it.
std::atomic<int> period{1000};
Guarded<MaskingNotifier> notifierStore;

// Guards both lists below. It is held just while a list is edited, not while a thread is waited
// for.
std::mutex threadsMutex;
std::vector<std::unique_ptr<QThread>> threads;         // started by startMaskingThreads
std::vector<std::unique_ptr<QThread>> balanceThreads;  // balance requests of the dispatcher

// Waits one period, returning early when the program is ending.
void waitPeriod() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(period.load());
    while (!glo::FLAG_EXIT_PROGRAM.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return;
        // Sleeps in slices of at most 50 ms so the exit flag is seen soon. With 1000 ms left it
        // sleeps 50, with 20 ms left it sleeps 20.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(50)));
    }
}

// The loop ends when tick() returns false; the exit flag merely cuts the wait short. closeThreadDb
// runs after the last tick, on the thread that did the ticking.
template <class Worker>
void runLoop(Worker& worker) {
    while (worker.tick()) waitPeriod();
    closeThreadDb();
}

void startThread(std::vector<std::unique_ptr<QThread>>& list, std::function<void()> fn) {
    std::unique_ptr<QThread> t(QThread::create(std::move(fn)));
    t->start();
    std::lock_guard lock(threadsMutex);
    // Drops finished threads here, so the list does not grow with each balance request.
    std::erase_if(list, [](const std::unique_ptr<QThread>& th) { return th->isFinished(); });
    list.push_back(std::move(t));
}

// Takes one thread out under the lock and waits for it unlocked, so startThread can still add to
// the list meanwhile. The list is checked again after each wait.
void joinAll(std::vector<std::unique_ptr<QThread>>& list) {
    for (;;) {
        std::unique_ptr<QThread> t;
        {
            std::lock_guard lock(threadsMutex);
            if (list.empty()) return;
            t = std::move(list.back());
            list.pop_back();
        }
        t->wait();
    }
}

void launchBalance(const QString& label, const QString& user, const QString& password) {
    // Captured by value: the thread runs on after launchBalance has returned.
    startThread(balanceThreads, [label, user, password] {
        MASKING_GET_BALANCE(label, user, password);
        closeThreadDb();
    });
}

}  // namespace

void setTickPeriod(int ms) { period.store(ms); }
int tickPeriod() { return period.load(); }

}  // namespace mask

void setMaskingNotifier(MaskingNotifier notifier) { mask::notifierStore.set(std::move(notifier)); }

void SMS_DIALOG_MASKING() {
    mask::Dispatcher d(mask::launchBalance, [](const QString& title, const QString& text, const QString& kind) {
        // Looked up for each message, so a notifier set after the thread has started is used too.
        if (auto n = mask::notifierStore.get()) n(title, text, kind);
        else if (kind == QLatin1String("error")) POPUP_TRAY_ERROR_MODEM_MASKING(title, text);
        else POPUP_TRAY(title, text, kind);
    });
    mask::runLoop(d);
    // Must follow runLoop: once the dispatcher has stopped ticking, it launches no further balance
    // threads.
    mask::joinAll(mask::balanceThreads);  // they end quickly once the program is ending
}

void MASKING_SEND_SMS_THREAD1() {
    mask::SendWorker w;
    mask::runLoop(w);
}

void MASKING_GET_DELIVERED() {
    mask::DeliveryPoll p;
    mask::runLoop(p);
}

void startMaskingThreads() {
    if (glo::FLAG_EXIT_PROGRAM.load()) return;
    mask::startThread(mask::threads, SMS_DIALOG_MASKING);
    mask::startThread(mask::threads, MASKING_GET_DELIVERED);
    // The number works as a switch: 0 starts no sender, and 3 starts one, just as 1 does.
    if (glom::MASKING_JUMLAH_THREAD.load() >= 1) mask::startThread(mask::threads, MASKING_SEND_SMS_THREAD1);
}

void joinMaskingThreads() {
    // The dispatcher is in this list and fills balanceThreads, so it has to end before the second
    // list is emptied for good.
    mask::joinAll(mask::threads);
    mask::joinAll(mask::balanceThreads);
}

}  // namespace tavo

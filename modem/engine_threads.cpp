/*
 * Lets engine threads pause in a way that can be cut short, and completes the records of sends
 * that a modem accepted but the database had not yet taken. Sleepers share one mutex, condition
 * variable and generation counter, and a wake raises the counter before it notifies. The retry
 * pass works from the send journal, which also supplies the pending outbox ids.
 */
#include "modem/engine_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/glo.h"
#include "database/send_journal.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

std::mutex wakeMutex;
std::condition_variable wakeCv;
unsigned long wakeGeneration = 0;

}  // namespace

void sleepInterruptible(long ms, const std::function<bool()>& stop) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    std::unique_lock lock(wakeMutex);
    // A wake counts only if it comes after this line; comparing generations also catches one that
    // arrives while stop() runs with the mutex released.
    const unsigned long gen = wakeGeneration;
    while (steady_clock::now() < end) {
        if (glo::FLAG_EXIT_PROGRAM.load() || gen != wakeGeneration) return;
        if (stop) {
            lock.unlock();
            const bool s = stop();
            lock.lock();
            if (s) return;
        }
        // At most 100 ms per step, so the exit flag and stop(), which notify nobody, are still
        // noticed soon.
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

void retryPendingRecords(bool force) {
    static std::mutex oneAtATime;
    std::unique_lock lock(oneAtATime, std::try_to_lock);
    // A second thread skips the pass instead of waiting for the one already at work.
    if (!lock.owns_lock()) return;
    (void)force;
    SendJournal& journal = sendJournal();
    for (const SendJournalEntry& e : journal.takeUnfinishedOfEarlierRun(journal::MODEM))
        WRITE_LOG(QStringLiteral("SMS_Dialog_Modem. Outbox id ") + QString::number(e.idOutbox) + QStringLiteral(" to ") +
                  e.number + QStringLiteral(" was being sent by modem ") + QString::number(e.idHardware) +
                  QStringLiteral(" when the program ended (") + QString::number(e.partsAccepted) + QStringLiteral(" of ") +
                  QString::number(e.parts) + QStringLiteral(" parts accepted): it may reach the recipient twice."));
    for (const SendJournalEntry& e : journal.entries(journal::MODEM)) {
        if (!e.accepted) continue;
        QString err;
        // A failed commit moves on to the next entry, so one row does not hold up the others.
        if (!commitAcceptedSend(e, &err)) continue;
        WRITE_LOG(QStringLiteral("Sent SMS recorded after a retry, outbox id ") + QString::number(e.idOutbox));
        if (!err.isEmpty()) WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. Send journal"), err, {}, 0);
    }
}

std::vector<long> pendingOutboxIds() { return sendJournal().acceptedIds(journal::MODEM); }

}  // namespace tavo::kiz

#pragma once
// Thread helpers of the engine: sleeping that ends at shut-down, and sent SMS whose
// bookkeeping could not be committed yet.
#include <QString>
#include <functional>
#include <vector>

namespace tavo::kiz {

// Sleeps up to ms milliseconds; returns early when the program exits, wakeEngine() is
// called or stop() (checked now and then) is true.
void sleepInterruptible(long ms, const std::function<bool()>& stop = {});
void wakeEngine();
// True once stopEngine() asked every engine thread to end.
bool engineStopRequested();
bool dispatcherStopRequested();

// An SMS the modem accepted whose "sent row + outbox row removed" did not commit. Its
// outbox id stays out of every slot until the write succeeds.
struct PendingRecord {
    long idOutbox = 0;
    long modem = 0;
    QString number;
    QString text;
    QString reference;
    bool writeSent = true;
};
void addPendingRecord(const PendingRecord& r);
// Tries to commit the pending records on this thread's connection.
void retryPendingRecords(bool force);
std::vector<long> pendingOutboxIds();

}  // namespace tavo::kiz

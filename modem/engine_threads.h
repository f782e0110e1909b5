#pragma once
// Thread helpers of the engine: sleeping that ends at shut-down, and sent SMS whose
// bookkeeping could not be committed yet.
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

// SMS the modem accepted whose "sent row + outbox row removed" did not commit are marked in
// the send journal; their outbox ids stay out of every slot until the write succeeds, across
// restarts too. Tries to commit them on this thread's connection; at the first call after the
// journal was read, attempts of an earlier run that never ended are logged as possible duplicates.
void retryPendingRecords(bool force);
std::vector<long> pendingOutboxIds();

}  // namespace tavo::kiz

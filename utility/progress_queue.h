#pragma once
// Progress of background jobs: the starter adds a row by key, the worker writes its
// counts into it, the window reads them; removing the row asks the worker to stop.
// Safe to call from any thread.
#include <cstdint>

namespace tavo {

struct PROGRESS_STATE {
    std::uint8_t STATUS = 0;  // 0 just added, 1 running, 2 finished
    long DONE = 0;
    long TOTAL = 0;
};

// Adds the row (status, counts and stop request 0); a row with the same key starts afresh.
void ADD_QUEUE_PROGRESS(long kind, long key);
void REMOVE_QUEUE_PROGRESS(long key);
// Sets the counts of the row with that key; nothing when there is none.
void UPDATE_QUEUE_PROGRESS(long key, std::uint8_t status, long done, long total);
// The row's counts; all 0 when there is no row.
PROGRESS_STATE GET_QUEUE_PROGRESS(long key);
// 1 when the row is gone (the job must stop), else the row's stop request.
std::uint8_t CEK_SHUTDOWN_QUEUE_PROGRESS(long key);

}  // namespace tavo

#pragma once
// State of the modem engine that is not per modem: the outbox dispatcher's flags and
// the incoming-SMS mark the main window reads.
#include "common/glo.h"

namespace tavo::glo {

// Outbox dispatcher.
inline std::atomic<long> TIMER_PROSES_CEK_OUTBOX{0};     // hundredths since the last cycle
inline Flag FLAG_FORCE_THREAD_CEK_OUTBOX{0};             // 1 = run a cycle at the next tick
inline Flag FLAG_THREAD_CEK_OUTBOX_BERJALAN{0};          // 1 while a cycle runs
inline Flag FLAG_PAUSED_THREAD_PROSES_CEK_OUTBOX{0};     // 1 = dispatching paused

// Set to 1 when new SMS arrived; the main window reads and clears it.
inline Flag FLAG_SMS_BARUSAN_MASUK{0};

}  // namespace tavo::glo

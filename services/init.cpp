/*
 * Makes VUM_INIT() run once until ULK_KILL() resets the flag, even with concurrent callers.
 */
#include <atomic>

#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void ULK_INIT() {
    if (initDone.exchange(true)) return;
    VUM_INIT();
}

void ULK_KILL() {
    if (!initDone.exchange(false)) return;
}

}  // namespace tavo

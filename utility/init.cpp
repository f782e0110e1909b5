/*
 * Registers the small dialogs once, however often VUM_INIT runs, until VUM_KILL resets the atomic
 * flag.
 */
#include <atomic>

#include "utility/vum.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void VUM_INIT() {
    if (initDone.exchange(true)) return;
    registerSmallDialogs();
}

void VUM_KILL() {
    if (!initDone.exchange(false)) return;
}

}  // namespace tavo

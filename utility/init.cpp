#include <atomic>

#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void VUM_INIT() {
    if (initDone.exchange(true)) return;
}

void VUM_KILL() {
    if (!initDone.exchange(false)) return;
}

}  // namespace tavo

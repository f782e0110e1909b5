#include <atomic>

#include "database/kespon.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void KESPON_INIT() {
    if (initDone.exchange(true)) return;
    VUM_INIT();
    ULK_INIT();
}

void KESPON_KILL() {
    if (!initDone.exchange(false)) return;
}

}  // namespace tavo

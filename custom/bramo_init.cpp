#include <atomic>

#include "custom/bramo.h"
#include "database/kespon.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

void BRAMO_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    ULK_INIT();
    KESPON_INIT();
}

void BRAMO_KILL() {
    if (!initialised.exchange(false)) return;
}

}  // namespace tavo

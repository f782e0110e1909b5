#include <atomic>

#include "compose/sent.h"
#include "database/kespon.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

void SENT_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    KESPON_INIT();
}

void SENT_KILL() { initialised = false; }

}  // namespace tavo

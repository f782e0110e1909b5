#include <atomic>

#include "compose/sent.h"
#include "database/kespon.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

// The openers of the library's windows in the window table (entry_points.cpp).
void registerSentWindows();

void SENT_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    KESPON_INIT();
    registerSentWindows();
}

void SENT_KILL() { initialised = false; }

}  // namespace tavo

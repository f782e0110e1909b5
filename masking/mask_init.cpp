/*
 * Initialises the modules masking needs, then registers its windows; the atomic exchange lets one
 * caller through until MASK_KILL resets the flag.
 */
#include <atomic>

#include "database/kespon.h"
#include "masking/mask.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

void MASK_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    ULK_INIT();
    KESPON_INIT();
    mask::registerMaskingWindows();
}

void MASK_KILL() {
    if (!initialised.exchange(false)) return;
}

}  // namespace tavo

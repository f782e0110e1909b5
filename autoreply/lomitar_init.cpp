/*
 * Pairs start and stop through an atomic flag, so repeated calls do nothing.
 */
#include <atomic>

#include "autoreply/lomitar.h"

namespace tavo {

namespace {
std::atomic<bool> initialised{false};
}

void LOMITAR_INIT() {
    if (initialised.exchange(true)) return;
}

void LOMITAR_KILL() {
    if (!initialised.exchange(false)) return;
    glo::QKATAKUNCISPAM.set({});
}

}  // namespace tavo

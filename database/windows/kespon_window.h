#pragma once

namespace tavo {

// The library's own main window: empty, shown until it is closed.
void MAIN_KESPON();

}  // namespace tavo

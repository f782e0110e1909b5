#include "app/windows/pending_windows.h"

#include "utility/window_open.h"

namespace tavo {

void registerPendingWindows() {
    // Every window of the menus is built: no stand-in is left.
}

}  // namespace tavo

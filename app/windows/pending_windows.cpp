#include "app/windows/pending_windows.h"

#include "utility/window_open.h"

namespace tavo {

void registerPendingWindows() {
    // Windows with a code: at most one open.
    registerPendingWindow(1, QStringLiteral("IMPORT_KONTAK_WIZARD"));
    registerPendingWindow(102, QStringLiteral("IMPORT_SMS_WIZARD"));

    // Windows without a code: a new one on every call.
}

}  // namespace tavo

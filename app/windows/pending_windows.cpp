#include "app/windows/pending_windows.h"

#include "utility/window_open.h"

namespace tavo {

void registerPendingWindows() {
    // Windows with a code: at most one open.
    registerPendingWindow(1, QStringLiteral("IMPORT_KONTAK_WIZARD"));
    registerPendingWindow(102, QStringLiteral("IMPORT_SMS_WIZARD"));

    // Windows without a code: a new one on every call.

    // Commands of the main window's embedded forms and of the program lock.
    registerPendingWindow(0, QStringLiteral("KUNCI_PROGRAM"));
    registerPendingWindow(0, QStringLiteral("KONTAK_BARU"));
    registerPendingWindow(0, QStringLiteral("KONTAK_EDIT"));
    registerPendingWindow(0, QStringLiteral("KONTAK_HAPUS"));
    registerPendingWindow(0, QStringLiteral("INBOX_SIMPAN_KONTAK"));
    registerPendingWindow(0, QStringLiteral("SENT_SIMPAN_KONTAK"));
    registerPendingWindow(0, QStringLiteral("GRUP_BARU"));
    registerPendingWindow(0, QStringLiteral("GRUP_EDIT"));
    registerPendingWindow(0, QStringLiteral("GRUP_HAPUS"));
}

}  // namespace tavo

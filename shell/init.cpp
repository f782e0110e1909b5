/*
 * Start-up registration runs once: the atomic exchange lets a single caller through, even from
 * several threads, and VUM_INIT comes before the windows are registered. ZARN_KILL resets the
 * flag, which permits another ZARN_INIT.
 */
#include <atomic>

#include "shell/windows/about_window.h"
#include "shell/windows/delete_password_dialog.h"
#include "shell/windows/settings_dialog.h"
#include "shell/zarn.h"
#include "utility/vum.h"
#include "utility/window_open.h"

namespace tavo {
namespace {
std::atomic<bool> initDone{false};
}

void ZARN_INIT() {
    if (initDone.exchange(true)) return;
    VUM_INIT();
    registerSettingsWindows();
    registerPasswordPrompts();
    registerAboutWindow();
}

void ABOUT_PROGRAM(const QString& flag) { openWindow(QStringLiteral("ABOUT_PROGRAM"), {flag}); }

void ZARN_KILL() {
    if (!initDone.exchange(false)) return;
}

}  // namespace tavo

/*
 * Registers a factory for each answer settings window under a kind number and a name, the name
 * being what openWindow is given. LOMITARWIN_INIT is the entry point and has to run before such a
 * window is opened by name.
 */
#include <QApplication>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/af_server_window.h"
#include "autoreply/windows/auto_forward_window.h"
#include "autoreply/windows/auto_reply_window.h"
#include "autoreply/windows/reg_window.h"
#include "autoreply/windows/respond_window.h"
#include "autoreply/windows/spam_window.h"
#include "utility/window_open.h"

namespace tavo {

namespace lomitar {

// The factories ignore their string arguments and return a new window without a parent.
void registerAnswerWindows() {
    // SETING_AUTO_RESPOND first: kind 19 names it; the older layout shares the kind.
    registerWindow(19, QStringLiteral("SETING_AUTO_RESPOND"),
                   [](const QStringList&) -> QWidget* { return new RespondWindow(false); });
    registerWindow(19, QStringLiteral("SETING_AUTO_RESPOND_OLD"),
                   [](const QStringList&) -> QWidget* { return new RespondWindow(true); });
    registerWindow(132, QStringLiteral("SETING_REG"), [](const QStringList&) -> QWidget* { return new RegWindow; });
    registerWindow(139, QStringLiteral("SETING_TM_AF_SERVER"),
                   [](const QStringList&) -> QWidget* { return new AfServerWindow; });
    registerWindow(25, QStringLiteral("SETING_SMS_SPAM"), [](const QStringList&) -> QWidget* { return new SpamWindow; });
    registerWindow(12, QStringLiteral("SETING_AUTO_REPLY"),
                   [](const QStringList&) -> QWidget* { return new AutoReplyWindow; });
    registerWindow(13, QStringLiteral("SETING_AUTO_FORWARD"),
                   [](const QStringList&) -> QWidget* { return new AutoForwardWindow; });
}

}  // namespace lomitar

// The static flag makes repeated calls harmless: the windows are registered on the first call
// only.
void LOMITARWIN_INIT() {
    static bool done = false;
    if (done) return;
    done = true;
    lomitar::registerAnswerWindows();
}

// Leaves the registrations and the flag in place, so a later LOMITARWIN_INIT does nothing.
void LOMITARWIN_KILL() {}

}  // namespace tavo

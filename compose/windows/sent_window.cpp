/*
 * Gives the windows their common set-up and offers two helpers for work that begins on other
 * threads.
 */
#include "compose/windows/sent_window.h"

#include <QApplication>
#include <QThread>

#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"

namespace tavo::sent {

SentWindow::SentWindow(std::uint8_t kind, const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setAccessibleName(title);
    new FocusBox(this);
    ADD_THREAD_RECORD(kind, this);
    closeOnExitFlag(this);
}

void SentWindow::present() {
    show();
    raise();
    activateWindow();
}

bool onGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// Queued even when called on the GUI thread, so fn runs after the caller returns to the event
// loop. Without an application fn is dropped.
void postToGui(std::function<void()> fn) {
    if (!qApp) return;
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

}  // namespace tavo::sent

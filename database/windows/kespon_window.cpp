/*
 * Shows an empty modal dialog and returns once it is closed, with closeOnExitFlag hooked up to the
 * window beforehand.
 */
#include "database/windows/kespon_window.h"

#include <QDialog>

#include "database/windows/focus_box.h"
#include "utility/windows/exit_close.h"

namespace tavo {

void MAIN_KESPON() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    window.resize(320, 200);
    closeOnExitFlag(&window);
    new FocusBox(&window, FocusBoxStyle::withMarker());
    window.exec();
}

}  // namespace tavo

#include "database/windows/kespon_window.h"

#include <QDialog>

#include "database/windows/focus_box.h"

namespace tavo {

void MAIN_KESPON() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    window.resize(320, 200);
    new FocusBox(&window, FocusBoxStyle::withMarker());
    window.exec();
}

}  // namespace tavo

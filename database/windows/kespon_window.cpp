#include "database/windows/kespon_window.h"

#include <QDialog>

namespace tavo {

void MAIN_KESPON() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    window.resize(320, 200);
    window.exec();
}

}  // namespace tavo

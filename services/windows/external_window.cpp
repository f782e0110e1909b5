/*
 * Opens a modal dialog with a fixed title and one label, hands it to closeOnExitFlag, and returns
 * once it is closed.
 */
#include "services/windows/external_window.h"
#include "utility/windows/exit_close.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace tavo {

void MAIN_EXTERNAL() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    closeOnExitFlag(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("External Library"), &window));
    window.exec();
}

}  // namespace tavo

#include "utility/windows/exit_close.h"

#include <QTimer>
#include <QWidget>

#include "common/glo.h"

namespace tavo {

void closeOnExitFlag(QWidget* window, int periodMs) {
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window] {
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) window->close();
    });
    timer->start(periodMs);
}

}  // namespace tavo

/*
 * Polls the exit flag on a repeating timer owned by the window, so the polling ends with it.
 */
#include "utility/windows/exit_close.h"

#include <QTimer>
#include <QWidget>

#include "common/glo.h"

namespace tavo {

void closeOnExitFlag(QWidget* window, int periodMs, int delayMs) {
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, delayMs] {
        if (glo::FLAG_EXIT_PROGRAM.load() == 0) return;
        if (delayMs <= 0) {
            window->close();
            return;
        }
        // Stopped first, so that just one delayed close is scheduled.
        timer->stop();
        QTimer::singleShot(delayMs, window, [window] { window->close(); });
    });
    timer->start(periodMs);
}

}  // namespace tavo

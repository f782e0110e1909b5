/*
 * Base dialog whose repeating timer drives the subclass's periodic work and the close at program
 * exit, and which remembers the language last applied to tell when the texts are out of date.
 */
#include "contacts/windows/polwen_window.h"

#include <QEvent>
#include <QTimer>

#include "common/glo.h"
#include "contacts/polwen.h"
#include "database/windows/focus_box.h"

namespace tavo::polwen {

QString tx(const QString& indonesian, const QString& english) { return glo::isEnglish() ? english : indonesian; }

QString shown(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

PolwenWindow::PolwenWindow(QWidget* parent) : QDialog(parent) {
    new FocusBox(this);
    timer_ = new QTimer(this);
    timer_->setInterval(tickMs());
    connect(timer_, &QTimer::timeout, this, [this] {
        tick();
        // Asked again on each tick while the flag is set, so a window that refuses to close now is
        // asked later.
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) close();
    });
    timer_->start();
}

// Left to the subclass constructor because a virtual call from this base's constructor would not
// reach the subclass's relabel().
void PolwenWindow::labelNow() {
    english_ = glo::isEnglish();
    relabel();
}

void PolwenWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange on losing the focus too; isActiveWindow() keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && glo::isEnglish() != english_) labelNow();
}

}  // namespace tavo::polwen

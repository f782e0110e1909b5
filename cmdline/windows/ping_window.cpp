/*
 * Shows the growing PING log while the caller is busy and never returns to an event loop of its
 * own. The window therefore handles events itself, in setLog() and finish().
 */
#include "cmdline/windows/ping_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tavo::jexo {

PingWindow::PingWindow() {
    setWindowTitle(QStringLiteral("Tavo-SMS Command Utility"));
    auto* layout = new QVBoxLayout(this);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    layout->addWidget(log_);
    resize(420, 300);
    show();
}

void PingWindow::setLog(const QString& log) {
    log_->setPlainText(log);
    // Without this the new text would not be painted until finish() runs its loop.
    QCoreApplication::processEvents();
}

void PingWindow::finish() {
    // A local loop keeps the window painted during the wait; a plain sleep would freeze it.
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    close();
}

}  // namespace tavo::jexo

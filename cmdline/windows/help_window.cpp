/*
 * Shows the help in one modal dialog with two tab groups: the syntax of SEND and PING above, the
 * full help text below. page() builds the read-only sheet for each tab, and showHelpWindow()
 * blocks until the dialog is closed.
 */
#include "cmdline/windows/help_window.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cmdline/jexo.h"

namespace tavo::jexo {
namespace {

QPlainTextEdit* page(const QString& text) {
    // Created without a parent; addTab() takes ownership, so a page must be handed to a tab widget
    // or it leaks.
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    return edit;
}

}  // namespace

void showHelpWindow(const QString& help) {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Bantuan JEXO"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QTabWidget(&window);
    first->addTab(page(SEND_SYNTAX), QStringLiteral(" Kirim SMS "));
    first->addTab(page(PING_SYNTAX), QStringLiteral(" Ping IP Address "));
    first->addTab(page(QStringLiteral("Outcomes go to standard output and standard error; the exit status is 0 on "
                                      "success.")),
                  QStringLiteral(" Export "));
    auto* second = new QTabWidget(&window);
    second->addTab(page(help), QStringLiteral(" Perintah Command Prompt "));
    layout->addWidget(first);
    layout->addWidget(second);
    window.resize(640, 480);
    // The dialog result is ignored, as there is nothing to decide here.
    window.exec();
}

}  // namespace tavo::jexo

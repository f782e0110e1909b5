/*
 * Ties the report windows to the window table and opens them through it. ZEB_INIT has to run
 * first: it starts the libraries used here and registers a factory under each name, and the CETAK_
 * functions then pass just that name and a string list to openWindow. The list reaches the factory
 * as args, with flag at index 0 and the row id at index 1.
 */
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <atomic>

#include "compose/sent.h"
#include "database/kespon.h"
#include "reports/windows/contact_report_window.h"
#include "reports/windows/message_report_window.h"
#include "reports/zeb.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/windows/exit_close.h"

namespace tavo {
namespace {
std::atomic<bool> initialised{false};
}

void ZEB_INIT() {
    // exchange sets the flag and returns its old value in one step, so of several callers one
    // alone registers the windows.
    if (initialised.exchange(true)) return;
    VUM_INIT();
    KESPON_INIT();
    using zeb::MessageTable;
    registerWindow(WINDOW_KIND_CETAK_INBOX, QStringLiteral("CETAK_INBOX"), [](const QStringList& args) -> QWidget* {
        // value(1) gives an empty id when the list is shorter, where a plain index would be out of
        // range.
        return new zeb::MessageReportWindow(MessageTable::Inbox, args.value(1));
    });
    registerWindow(WINDOW_KIND_CETAK_SENT, QStringLiteral("CETAK_SENT"), [](const QStringList& args) -> QWidget* {
        return new zeb::MessageReportWindow(MessageTable::Sent, args.value(1));
    });
    registerWindow(WINDOW_KIND_CETAK_SPAM, QStringLiteral("CETAK_SPAM"), [](const QStringList& args) -> QWidget* {
        return new zeb::MessageReportWindow(MessageTable::Spam, args.value(1));
    });
    registerWindow(WINDOW_KIND_CETAK_KONTAK, QStringLiteral("CETAK_KONTAK"),
                   [](const QStringList&) -> QWidget* { return new zeb::ContactReportWindow; });
}

// Clears the flag alone, so the next ZEB_INIT goes through the registration again.
void ZEB_KILL() { initialised = false; }

void CETAK_INBOX(const QString& flag, const QString& idInbox) {
    openWindow(QStringLiteral("CETAK_INBOX"), {flag, idInbox});
}
void CETAK_SENT(const QString& flag, const QString& idSent) { openWindow(QStringLiteral("CETAK_SENT"), {flag, idSent}); }
void CETAK_SPAM(const QString& flag, const QString& idSpam) { openWindow(QStringLiteral("CETAK_SPAM"), {flag, idSpam}); }
void CETAK_KONTAK(const QString& flag) { openWindow(QStringLiteral("CETAK_KONTAK"), {flag}); }

void MAIN_REPORT() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    closeOnExitFlag(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Report Library"), &window));
    window.exec();
}

}  // namespace tavo

/*
 * Lets the rest of the program open the contact windows by plain function calls or by registered
 * name. Group deletion, group members and the birthday list go through openWindow(), which names a
 * factory registered here, so registerContactWindows() has to run first. The contact form differs:
 * it is built on the stack and runs modally on the GUI thread.
 */
#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include "contacts/polwen.h"
#include "contacts/windows/birthday_list.h"
#include "contacts/windows/contact_form.h"
#include "contacts/windows/group_delete.h"
#include "contacts/windows/group_members.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// False also when no application object exists.
bool onGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Accepts 1, 2 and 4, with blanks around them; "3", "abc" and an empty text give 0, which opens
// nothing.
int requestOf(const QString& text) {
    const int r = text.trimmed().toInt();
    return r == 1 || r == 2 || r == 4 ? r : 0;
}

}  // namespace

namespace polwen {

void registerContactWindows() {
    registerWindow(0, QStringLiteral("UPDATE_KONTAK"), [](const QStringList& args) -> QWidget* {
        // The form has run and closed when this returns, so there is no window to hand back.
        UPDATE_KONTAK(args.value(0), args.value(1));
        return nullptr;
    });
    registerWindow(0, QStringLiteral("GRUP_KONTAK"), [](const QStringList& args) -> QWidget* {
        const qint64 group = args.value(0).trimmed().toLongLong();
        // Text that is not a number converts to 0 and is refused like a missing id.
        return group != 0 ? new GroupMembersWindow(group) : nullptr;
    });
    registerWindow(KODE_HAPUS_KONTAK_GRUP, QStringLiteral("HAPUS_KONTAK_GRUP"), [](const QStringList& args) -> QWidget* {
        const qint64 group = args.value(0).trimmed().toLongLong();
        return group != 0 ? new GroupDeleteWindow(group, args.value(1)) : nullptr;
    });
    registerWindow(KODE_BROWSE_ULTAH, QStringLiteral("BROWSE_ULTAH"),
                   [](const QStringList&) -> QWidget* { return new BirthdayListWindow; });
}

}  // namespace polwen

void UPDATE_KONTAK(const QString& idKontak, const QString& request) {
    // Widgets belong to the GUI thread. From another thread the call is queued with copies of both
    // strings and returns at once, before the form has been shown.
    if (!onGuiThread()) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [idKontak, request] { UPDATE_KONTAK(idKontak, request); }, Qt::QueuedConnection);
        return;
    }
    const int r = requestOf(request);
    if (r == 0) return;
    polwen::ContactForm form(long(idKontak.trimmed().toLongLong()), r);
    form.exec();
}

void GRUP_KONTAK(const QString& idGrup, const QString& namaGrup) {
    openWindow(QStringLiteral("GRUP_KONTAK"), {idGrup, namaGrup});
}

void HAPUS_KONTAK_GRUP(const QString& idGrup, const QString& namaGrup) {
    openWindow(QStringLiteral("HAPUS_KONTAK_GRUP"), {idGrup, namaGrup});
}

void BROWSE_ULTAH() { openWindow(QStringLiteral("BROWSE_ULTAH")); }

}  // namespace tavo

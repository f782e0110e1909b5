/*
 * Keeps a table of windows by name and code, and opens them from any thread. Registration fills
 * the table through add; a lookup copies the matching entry out under tableMutex, and only then
 * does the opener run, with the lock released. openWindow passes the copy to open, which runs
 * openOnGuiThread at once on the GUI thread or queues it there. A nonzero code is checked against
 * the open-window registry first, so a running window is raised rather than built again.
 */
#include "utility/window_open.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <mutex>

#include "utility/vum.h"

namespace tavo {
namespace {

// The registering functions fill at most one of opener and modal and pass the other one empty.
struct Entry {
    std::uint8_t code = 0;
    QString name;
    WindowOpener opener;  // both empty: stand-in
    ModalOpener modal;
    bool real() const { return opener || modal; }
};

std::mutex tableMutex;
std::vector<Entry> table;

// The caller must hold tableMutex. The pointer lasts only until the table grows, so use it before
// any push_back.
Entry* byName(const QString& name) {
    for (Entry& e : table)
        if (e.name == name) return &e;
    return nullptr;
}

// Names are unique here. If "A" is registered as pending and then with an opener, the one row is
// overwritten and keeps its place; in the opposite order the pending call changes nothing.
void add(std::uint8_t code, const QString& name, WindowOpener opener, ModalOpener modal, bool replaceReal) {
    std::lock_guard lock(tableMutex);
    const bool real = opener || modal;
    if (Entry* e = byName(name)) {
        if (!real && e->real()) return;  // a stand-in never hides the real window
        if (e->real() && !replaceReal) return;
        e->code = code;
        e->opener = std::move(opener);
        e->modal = std::move(modal);
        return;
    }
    table.push_back({code, name, std::move(opener), std::move(modal)});
}

// Copies the first match out so that callers can use it without the lock. tableMutex is not
// recursive, so match must not call back into the table functions, whereas an opener run later
// may. If two names share a code, the earlier row wins.
bool find(const std::function<bool(const Entry&)>& match, Entry& out) {
    std::lock_guard lock(tableMutex);
    for (const Entry& e : table) {
        if (match(e)) {
            out = e;
            return true;
        }
    }
    return false;
}

bool openOnGuiThread(const Entry& e, const QStringList& args, const QString& callerCaption) {
    if (e.modal) {
        // The modal box has already closed when this returns; its numeric answer is dropped here,
        // and runModalWindow is the way to get it.
        e.modal(args);
        return true;
    }
    if (!e.opener) {
        MESSAGEEX(pendingWindowMessage(callerCaption.isEmpty() ? e.name : callerCaption), QStringLiteral("Tavo-SMS"),
                  MSG_INFORMATION);
        return false;
    }
    // Looked up before the opener runs, so no second widget is built. Code 0 skips both this
    // lookup and the record below.
    if (e.code != 0) {
        if (const long id = IS_RUNNING_WINDOW(e.code)) {
            FOKUS_WINDOW(id);
            return true;
        }
    }
    QWidget* w = e.opener(args);
    if (!w) return false;
    // Closing must destroy the widget, because its registry row is removed on destruction. A
    // window that was merely hidden would still count as running.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    if (e.code != 0) ADD_THREAD_RECORD(e.code, w);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool open(const Entry& e, const QStringList& args, const QString& callerCaption) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (QThread::currentThread() == app->thread()) return openOnGuiThread(e, args, callerCaption);
    // The entry and arguments are captured by value, as the caller may have returned before the
    // GUI thread gets here.
    QMetaObject::invokeMethod(app, [e, args, callerCaption] { openOnGuiThread(e, args, callerCaption); },
                              Qt::QueuedConnection);
    // The queued call has not reported back, so the answer only says whether there is something
    // real to open.
    return e.real();
}

}  // namespace

void registerWindow(std::uint8_t code, const QString& name, WindowOpener opener) {
    if (!opener) return;
    add(code, name, std::move(opener), {}, true);
}

void registerModalWindow(std::uint8_t code, const QString& name, ModalOpener opener) {
    if (!opener) return;
    add(code, name, {}, std::move(opener), true);
}

void registerPendingWindow(std::uint8_t code, const QString& name) { add(code, name, {}, {}, false); }

std::optional<long> runModalWindow(const QString& name, const QStringList& args, const QString& callerCaption) {
    Entry e;
    if (!find([&](const Entry& x) { return x.name == name; }, e)) {
        WRITE_LOG(QStringLiteral("runModalWindow Error unknown window %1").arg(name));
        return std::nullopt;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // The answer is needed at once, so the call cannot be queued as open does.
    if (!app || QThread::currentThread() != app->thread()) {
        WRITE_LOG(QStringLiteral("runModalWindow Error %1 called off the GUI thread").arg(name));
        return std::nullopt;
    }
    if (!e.modal) {
        if (e.opener) {
            openOnGuiThread(e, args, callerCaption);
            return std::nullopt;
        }
        MESSAGEEX(pendingWindowMessage(callerCaption.isEmpty() ? e.name : callerCaption), QStringLiteral("Tavo-SMS"),
                  MSG_INFORMATION);
        return std::nullopt;
    }
    return e.modal(args);
}

bool openWindow(const QString& name, const QStringList& args, const QString& callerCaption) {
    Entry e;
    if (!find([&](const Entry& x) { return x.name == name; }, e)) {
        WRITE_LOG(QStringLiteral("openWindow Error unknown window %1").arg(name));
        return false;
    }
    return open(e, args, callerCaption);
}

bool openWindow(std::uint8_t code, const QStringList& args, const QString& callerCaption) {
    Entry e;
    // Code 0 can belong to many windows, so it is refused before the table is searched.
    if (code == 0 || !find([&](const Entry& x) { return x.code == code; }, e)) {
        WRITE_LOG(QStringLiteral("openWindow Error unknown window code %1").arg(code));
        return false;
    }
    return open(e, args, callerCaption);
}

std::vector<WindowTableRow> windowTable() {
    std::lock_guard lock(tableMutex);
    std::vector<WindowTableRow> rows;
    for (const Entry& e : table) rows.push_back({e.code, e.name, !e.real()});
    return rows;
}

std::uint8_t windowCode(const QString& name) {
    Entry e;
    return find([&](const Entry& x) { return x.name == name; }, e) ? e.code : 0;
}

QString windowName(std::uint8_t code) {
    Entry e;
    return code != 0 && find([&](const Entry& x) { return x.code == code; }, e) ? e.name : QString();
}

// An unknown name gives false here and in isWindowAvailable as well, so one is not simply the
// opposite of the other.
bool isPendingWindow(const QString& name) {
    Entry e;
    return find([&](const Entry& x) { return x.name == name; }, e) && !e.real();
}

bool isWindowAvailable(const QString& name) {
    Entry e;
    return find([&](const Entry& x) { return x.name == name; }, e) && e.real();
}

QString pendingWindowMessage(const QString& callerCaption) {
    const QString text = tr2(QStringLiteral("Fitur ini belum tersedia."), QStringLiteral("This feature is not available yet."));
    return callerCaption.isEmpty() ? text : callerCaption + QStringLiteral("\r\n") + text;
}

}  // namespace tavo

/*
 * Registers this library's windows in the window table and offers plain functions that open them.
 * A registration pairs a name and a kind with a factory that gets the string arguments; the open
 * functions hand the same name and arguments to openWindow, so the names must agree on both sides.
 * HARLOK_INIT starts the libraries used here, registers the windows and sets the device manager
 * hook, and has to run before windows are opened by name. HARLOK_KILL takes the hook away again.
 */
#include <QWidget>
#include <atomic>
#include <functional>

#include "compose/sent.h"
#include "database/kespon.h"
#include "modem/kiz.h"
#include "services/desktop_tools.h"
#include "services/ulk.h"
#include "shell/zarn.h"
#include "smssettings/harlok.h"
#include "smssettings/windows/device_manager_window.h"
#include "smssettings/windows/prefix_window.h"
#include "smssettings/windows/schedule_window.h"
#include "smssettings/windows/status_old_window.h"
#include "smssettings/windows/status_window.h"
#include "smssettings/windows/template_window.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/windows/exit_close.h"

namespace tavo {
namespace {

// True between HARLOK_INIT and HARLOK_KILL. Both use exchange, which tests and sets in one step,
// so of two simultaneous callers only one does the work; the other returns at once and does not
// wait for it.
std::atomic<bool> initialised{false};

// QStringList::value gives an empty string for an index past the end, so a missing argument reads
// as empty.
QString arg(const QStringList& args, int i) { return args.value(i).trimmed(); }

// Registers a status window under its name; "1" (the default) takes the registry row.
void registerStatus(const QString& name, const harlok::StatusFamily& family) {
    // The factory keeps a reference to the family and runs after this function has returned, so
    // the family object must live as long as the registration.
    registerWindow(KIND_STATUS_MODEM, name, [&family](const QStringList&) -> QWidget* {
        return new harlok::StatusWindow(family);
    });
}

// Opens a status window: with "1" through the window table (one status window at a time),
// otherwise a copy outside the registry.
void openStatus(const QString& name, const QString& flag, const std::function<QWidget*()>& make) {
    // With "1" the make function is not called, because the registered factory builds the window.
    // A flag other than "1" takes the path below.
    if (flag.trimmed() == QLatin1String("1")) {
        openWindow(name, {flag});
        return;
    }
    QWidget* w = make();
    // Nothing here keeps the pointer, so the copy has to delete itself when closed; otherwise
    // closed copies would stay in memory.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace

void registerHarlokWindows() {
    registerWindow(0, QStringLiteral("UPDATE_DIALOG_TEMPLATE"), [](const QStringList& args) -> QWidget* {
        // A failed toInt returns 0, which would pass for "new template". The numeric flag turns
        // such a mode into -1 instead. An id that is missing or no number becomes 0.
        bool numeric = false;
        const int mode = arg(args, 0).toInt(&numeric);
        return new harlok::TemplateWindow(numeric ? mode : -1, arg(args, 1).toLongLong());
    });
    // The program opens the sixteen-tile window under this name.
    registerStatus(QStringLiteral("STATUS_MODEM_BROADCAST_16"), harlok::familyVelmor16());
    registerStatus(QStringLiteral("STATUS_MODEM_VELMOR_16"), harlok::familyVelmor16());
    registerStatus(QStringLiteral("STATUS_MODEM_VELMOR_32"), harlok::familyVelmor32());
    registerStatus(QStringLiteral("STATUS_MODEM_VELMOR_64"), harlok::familyVelmor64());
    registerStatus(QStringLiteral("STATUS_MODEM_VELMOR_256"), harlok::familyVelmor256());
    registerStatus(QStringLiteral("STATUS_MODEM_TORVASK_8"), harlok::familyTorvask8());
    // This window has a class of its own and no family, so registerStatus does not fit. It takes
    // the same kind as the others and so shares their limit of one status window at a time.
    registerWindow(KIND_STATUS_MODEM, QStringLiteral("STATUS_MODEM_OLD"),
                   [](const QStringList&) -> QWidget* { return new harlok::StatusOldWindow; });
    registerWindow(0, QStringLiteral("UPDATE_SMS_TERJADWAL"), [](const QStringList& args) -> QWidget* {
        // As with the templates, an action that is no number becomes -1, so that it is not taken
        // for 0, a new row.
        bool numeric = false;
        const int action = arg(args, 0).toInt(&numeric);
        return new harlok::ScheduleWindow(numeric ? action : -1, arg(args, 1).toLongLong());
    });
    registerWindow(KIND_SETING_PREFIX, QStringLiteral("SETING_PREFIX"),
                   [](const QStringList&) -> QWidget* { return new harlok::PrefixWindow; });
    registerWindow(0, QStringLiteral("MAIN_SETING_SMS"), [](const QStringList&) -> QWidget* {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Caption"));
        w->resize(320, 200);
        closeOnExitFlag(w);
        return w;
    });
    registerWindow(0, QStringLiteral("DEVICE_MANAGER"),
                   [](const QStringList&) -> QWidget* { return new harlok::DeviceManagerWindow; });
}

// The arguments go by position: the factory reads the mode at index 0 and the id at index 1.
void UPDATE_DIALOG_TEMPLATE(const QString& mode, const QString& idTemplate) {
    openWindow(QStringLiteral("UPDATE_DIALOG_TEMPLATE"), {mode, idTemplate});
}

void UPDATE_SMS_TERJADWAL(const QString& action, const QString& idSentJadwal) {
    openWindow(QStringLiteral("UPDATE_SMS_TERJADWAL"), {action, idSentJadwal});
}

void MAIN_SETING_SMS() { openWindow(QStringLiteral("MAIN_SETING_SMS")); }

void SETING_PREFIX(const QString& flag) {
    // Not a status window, but the flag works the same way: "1" opens the registered window,
    // another value a separate copy.
    openStatus(QStringLiteral("SETING_PREFIX"), flag, [] { return new harlok::PrefixWindow; });
}

void STATUS_MODEM_OLD(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_OLD"), flag, [] { return new harlok::StatusOldWindow; });
}
void STATUS_MODEM_VELMOR_16(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_VELMOR_16"), flag, [] { return new harlok::StatusWindow(harlok::familyVelmor16()); });
}
void STATUS_MODEM_VELMOR_32(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_VELMOR_32"), flag, [] { return new harlok::StatusWindow(harlok::familyVelmor32()); });
}
void STATUS_MODEM_VELMOR_64(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_VELMOR_64"), flag, [] { return new harlok::StatusWindow(harlok::familyVelmor64()); });
}
void STATUS_MODEM_VELMOR_256(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_VELMOR_256"), flag, [] { return new harlok::StatusWindow(harlok::familyVelmor256()); });
}
void STATUS_MODEM_TORVASK_8(const QString& flag) {
    openStatus(QStringLiteral("STATUS_MODEM_TORVASK_8"), flag, [] { return new harlok::StatusWindow(harlok::familyTorvask8()); });
}

QWidget* DEVICE_MANAGER() {
    openWindow(QStringLiteral("DEVICE_MANAGER"));
    return nullptr;
}

void HARLOK_INIT() {
    if (initialised.exchange(true)) return;
    VUM_INIT();
    ZARN_INIT();
    KESPON_INIT();
    ULK_INIT();
    KIZ_INIT();
    registerHarlokWindows();
    // Set last, so the name the hook opens is already registered when the hook can first be
    // called.
    setDeviceManagerHook([] { return openWindow(QStringLiteral("DEVICE_MANAGER")); });
}

// Does nothing unless HARLOK_INIT ran before. Resetting the flag lets a later HARLOK_INIT run in
// full again; the window registrations and the libraries started there are left as they are.
void HARLOK_KILL() {
    if (!initialised.exchange(false)) return;
    setDeviceManagerHook({});
}

}  // namespace tavo

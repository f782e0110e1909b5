/*
 * Starts and ends the contacts library and opens its reference editors. POLWEN_INIT registers each
 * editor under a code and a name, and the UPDATE_ functions open it by that same name, so the two
 * strings must stay equal.
 */
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <atomic>

#include "contacts/polwen.h"
#include "contacts/windows/group_delete.h"
#include "contacts/windows/reference_editor.h"
#include "database/kespon.h"
#include "modem/kiz.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::atomic<bool> initialised{false};
// Atomic, so that it can be set and read from different threads.
std::atomic<int> tick{1000};

void registerReferenceEditor(std::uint8_t code, const char* name, RefList list) {
    // Stores a factory, not a window: an editor is created only when the factory is called. The
    // list is captured by value, as it is needed long after this call.
    registerWindow(code, QLatin1String(name), [list](const QStringList&) -> QWidget* {
        return new polwen::ReferenceEditor(list);
    });
}

}  // namespace

namespace polwen {
void setTickMs(int ms) { tick = ms; }
int tickMs() { return tick; }
void registerContactWindows();
}  // namespace polwen

void POLWEN_INIT() {
    // exchange lets one caller through even if two threads arrive together.
    if (initialised.exchange(true)) return;
    VUM_INIT();
    KESPON_INIT();
    registerReferenceEditor(KODE_UPDATE_PROPINSI, "UPDATE_PROPINSI", RefList::Propinsi);
    registerReferenceEditor(KODE_UPDATE_KOTA, "UPDATE_KOTA", RefList::Kota);
    registerReferenceEditor(KODE_UPDATE_SAPAAN, "UPDATE_SAPAAN", RefList::Sapaan);
    polwen::registerContactWindows();
}

void POLWEN_KILL() {
    // Does nothing without an earlier init, and clears the flag so that a later init works again.
    if (!initialised.exchange(false)) return;
    polwen::joinGroupDeleteWorker();
}

void UPDATE_PROPINSI() { openWindow(QStringLiteral("UPDATE_PROPINSI")); }
void UPDATE_KOTA() { openWindow(QStringLiteral("UPDATE_KOTA")); }
void UPDATE_SAPAAN() { openWindow(QStringLiteral("UPDATE_SAPAAN")); }

void MAIN_CONTACT_GRUP() {
    if (!QApplication::instance() || QThread::currentThread() != QApplication::instance()->thread()) return;
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
}

}  // namespace tavo

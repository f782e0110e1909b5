/*
 * Registers the contact and SMS import wizards as windows and opens them by name. The names used
 * for opening have to match the registered ones exactly.
 */
#include "importexport/vadrel.h"
#include "importexport/windows/import_contact_wizard.h"
#include "importexport/windows/import_sms_wizard.h"
#include "utility/window_open.h"

namespace tavo {

namespace vadrel {

void registerImportWindows() {
    // The factory ignores its argument list and makes a parentless wizard on each call.
    registerWindow(KODE_IMPORT_KONTAK_WIZARD, QStringLiteral("IMPORT_KONTAK_WIZARD"),
                   [](const QStringList&) -> QWidget* { return new ContactImportWizard; });
    registerWindow(KODE_IMPORT_SMS_WIZARD, QStringLiteral("IMPORT_SMS_WIZARD"),
                   [](const QStringList&) -> QWidget* { return new SmsImportWizard; });
}

// The workers run inside the wizards' modal progress windows, which wait for them.
void joinImportWorkers() {}

}  // namespace vadrel

// The request travels as a one-element list.
void IMPORT_KONTAK_WIZARD(const QString& request) { openWindow(QStringLiteral("IMPORT_KONTAK_WIZARD"), {request}); }
void IMPORT_SMS_WIZARD(const QString& request) { openWindow(QStringLiteral("IMPORT_SMS_WIZARD"), {request}); }

}  // namespace tavo

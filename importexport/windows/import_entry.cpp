#include "importexport/vadrel.h"
#include "utility/window_open.h"

namespace tavo {

namespace vadrel {

void registerImportWindows() {}

void joinImportWorkers() {}

}  // namespace vadrel

void IMPORT_KONTAK_WIZARD(const QString& request) { openWindow(QStringLiteral("IMPORT_KONTAK_WIZARD"), {request}); }
void IMPORT_SMS_WIZARD(const QString& request) { openWindow(QStringLiteral("IMPORT_SMS_WIZARD"), {request}); }

}  // namespace tavo

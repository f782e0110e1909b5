// The export wizard, backup and restore in the window table.
#include "importexport/backup_restore.h"
#include "importexport/vadrel.h"
#include "importexport/windows/backup_window.h"
#include "importexport/windows/export_window.h"
#include "utility/window_open.h"

namespace tavo {

namespace vadrel {

// Each factory makes a new window whenever it is called and ignores the argument list, so the
// request string has no effect on the window built.
void registerExportWindows() {
    registerWindow(KODE_EXPORT_WIZARD, QStringLiteral("EXPORT_WIZARD"), [](const QStringList&) -> QWidget* {
        return new ExportWizard;
    });
    registerWindow(KODE_BACKUP, QStringLiteral("BACKUP"), [](const QStringList&) -> QWidget* {
        return new ArchiveDialog(ArchiveDialog::Mode::Backup);
    });
    registerWindow(KODE_RESTORE_BACKUP, QStringLiteral("RESTORE_BACKUP"), [](const QStringList&) -> QWidget* {
        return new ArchiveDialog(ArchiveDialog::Mode::Restore);
    });
}

// Export, backup and restore jobs share one thread list, so this single call waits for all three
// kinds.
void joinExportWorkers() { joinLibraryWorkers(); }

}  // namespace vadrel

// The name has to match the one given to registerWindow() above.
void EXPORT_WIZARD(const QString& request) { openWindow(QStringLiteral("EXPORT_WIZARD"), {request}); }
void BACKUP(const QString& request) { openWindow(QStringLiteral("BACKUP"), {request}); }
void RESTORE_BACKUP(const QString& request) { openWindow(QStringLiteral("RESTORE_BACKUP"), {request}); }

}  // namespace tavo

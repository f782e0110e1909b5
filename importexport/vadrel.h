#pragma once
// Import, export and backup: the contact and SMS import wizards, the export wizard, the
// backup and the restore. Every window opens on the GUI thread; a call from another
// thread is passed to it.
#include <QString>
#include <cstdint>

namespace tavo {

// Library lifetime: once per process. INIT puts the windows into the window table; KILL
// waits for the workers still running.
void VADREL_INIT();
void VADREL_KILL();

// Window codes.
inline constexpr std::uint8_t KODE_IMPORT_KONTAK_WIZARD = 1;
inline constexpr std::uint8_t KODE_IMPORT_SMS_WIZARD = 102;
inline constexpr std::uint8_t KODE_EXPORT_WIZARD = 96;
inline constexpr std::uint8_t KODE_BACKUP = 120;
inline constexpr std::uint8_t KODE_RESTORE_BACKUP = 134;

// The contact import wizard (request "1").
void IMPORT_KONTAK_WIZARD(const QString& request = QStringLiteral("1"));
// The SMS import wizard (request "1").
void IMPORT_SMS_WIZARD(const QString& request = QStringLiteral("1"));
// The export wizard "Export Data", the dialogs "Backup Data" and "Restore Data" (request "1").
void EXPORT_WIZARD(const QString& request = QStringLiteral("1"));
void BACKUP(const QString& request = QStringLiteral("1"));
void RESTORE_BACKUP(const QString& request = QStringLiteral("1"));

namespace vadrel {
// The tick of the windows' exit-flag check and of the progress windows (1000 ms; shorter in tests).
void setTickMs(int ms);
int tickMs();
}  // namespace vadrel

}  // namespace tavo

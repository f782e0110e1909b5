#pragma once
// Backup of the database into one password-protected archive (".tbk") and the restore
// that replaces the archive's tables in one transaction.
#include <QString>
#include <functional>

#include "importexport/backup_format.h"

namespace tavo {

// The progress of the backup and of the restore module (one of each per process).
inline BackupProgress BACKUP_STATE;
inline BackupProgress RESTORE_STATE;

// Codes of HASIL besides 0: the writers' cancel code and our failure code.
inline constexpr long BACKUP_CANCELLED = 50;
inline constexpr long BACKUP_FAILED = 3;

// The backup's work on the calling thread: the table files in one consistent snapshot into
// a work folder beside the target, the archive, then renamed to folder/name.tbk (replacing
// an old one). Sets HASIL and the counters of state; error gets the reason of a failure.
// No file is left behind unless the archive is complete.
long runBackup(const QString& folder, const QString& name, BackupProgress& state, QString* error);
// PROGRESS_BACKUP: runBackup, then the failure's log line and message, STATUS 2.
void PROGRESS_BACKUP(const QString& folder, const QString& name);

// The restore's work on the calling thread: checks the archive (comment, password, every
// row of every file) before it touches anything, then replaces the tables present in
// the archive in one transaction with sending paused, and rebuilds their list caches.
// 0 on success; message gets what the user is told on failure.
long runRestore(const QString& archive, BackupProgress& state, QString* message);
// PROGRESS_RESTORE: runRestore, then the failure's log line and message, STATUS 2.
void PROGRESS_RESTORE(const QString& archive);

// Called after a restore that brought back the settings table (the main program reloads
// its settings there); an empty function: nothing.
void setRestoreSettingsHook(std::function<void()> hook);
// Tests: called in the restore's transaction after the tables were emptied and refilled,
// before the commit; false makes the restore fail there.
void setRestoreBeforeCommitHook(std::function<bool()> hook);

}  // namespace tavo

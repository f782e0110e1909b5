#pragma once
// Start-up procedure: switches, single instance, database server, the automatic-start
// rule, install state, schema upgrade, cache checks and the prefix import, up to the
// point where the main window runs.
#include <QStringList>
#include <atomic>

#include "app/switches.h"

namespace tavo {

class ProgramLock;

enum class StartupResult {
    Ready,            // the main window is to run
    Ended,            // a maintenance command ran, or the start was refused (silently or with a message)
    Failed,           // a maintenance command or the database server failed
};

// "SHUTDOWNNORMAL" as the automatic-start rule reads it: true when an automatic start
// must end (the last run ended through the orderly shut-down).
bool autorunMustEnd(bool autorun, const QString& shutdownNormal);

// Runs the start-up up to the main window. lock receives the single-instance lock. A
// stop request (a termination signal) ends it after the step that runs, as Ended.
StartupResult STARTUP_PROGRAM(const QStringList& args, ProgramLock& lock,
                              const std::atomic<bool>* stopRequested = nullptr);

// Runs one maintenance command; false when it failed. argument: what followed its switch.
bool runMaintenanceCommand(MaintenanceCommand command, const QString& argument = {});

inline const QString ALREADY_RUNNING_TEXT =
    QStringLiteral("Program is already running, If not displayed on the screen, take a look at the Taskbar.");
inline const QString DATABASE_NOT_RUNNING_TEXT = QStringLiteral("Database server is not running, program can not run.");
inline const QString DATA_FOLDER_TEXT = QStringLiteral("The data folder can not be written, program can not run.");
inline const QString SCHEMA_CHECK_TEXT =
    QStringLiteral("The database check did not finish, program can not run. The reason is in the log.");

}  // namespace tavo

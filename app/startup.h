#pragma once
// Start-up procedure: switches, single instance, database server, the automatic-start
// rule, install state, schema upgrade, cache checks and the prefix import, up to the
// point where the main window runs.
#include <QStringList>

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

// Runs the start-up up to the main window. lock receives the single-instance lock.
StartupResult STARTUP_PROGRAM(const QStringList& args, ProgramLock& lock);

// Runs one maintenance command; false when it failed.
bool runMaintenanceCommand(MaintenanceCommand command);

inline const QString ALREADY_RUNNING_TEXT =
    QStringLiteral("Program is already running, If not displayed on the screen, take a look at the Taskbar.");
inline const QString DATABASE_NOT_RUNNING_TEXT = QStringLiteral("Database server is not running, program can not run.");

}  // namespace tavo

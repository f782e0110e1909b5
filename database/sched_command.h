#pragma once
// The program a schedule names in str_command, started without a shell.
#include <QString>

namespace tavo {

enum class ScheduleCommandOutcome {
    None,           // no command
    Started,        // started as a separate program (not waited for)
    NotExecutable,  // the first word names no existing executable file: not run
    Failed,         // the program could not be started
};

// Splits the command line (blanks separate arguments, double quotes group them) into the
// program and its arguments, and starts the program detached when it names an existing
// executable file. The outcome is logged; the arguments are not.
ScheduleCommandOutcome runScheduleCommand(const QString& commandLine);

}  // namespace tavo

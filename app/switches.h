#pragma once
// Command-line switches of the main program.
#include <QStringList>

namespace tavo {

enum class MaintenanceCommand { None, Reg, Info, MyIni, ConfigDb, ReloadAll, ModemOff };

struct ProgramSwitches {
    MaintenanceCommand command = MaintenanceCommand::None;  // the first one present, in the tested order
    QString commandArgument;  // the argument after the command's switch ("/configdb 3307"), "" when none
    bool resetRoundRobin = false;  // "/reset" or "/resetrr" (no effect with a command)
    bool autorun = false;          // "/autorun" or "autorun" (no effect with a command)
};

// args without the program name. A switch matches a whole argument, ignoring letter case.
ProgramSwitches parseSwitches(const QStringList& args);
// The switch text of a command ("/reg", ...), empty for None.
QString switchText(MaintenanceCommand command);

}  // namespace tavo

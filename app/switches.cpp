#include "app/switches.h"

namespace tavo {
namespace {

struct CommandSwitch {
    MaintenanceCommand command;
    const char* text;
};
// Tested in this order; the first present one runs.
constexpr CommandSwitch kCommands[] = {
    {MaintenanceCommand::Reg, "/reg"},           {MaintenanceCommand::Info, "/info"},
    {MaintenanceCommand::MyIni, "/myini"},       {MaintenanceCommand::ConfigDb, "/configdb"},
    {MaintenanceCommand::ReloadAll, "/reloadall"}, {MaintenanceCommand::ModemOff, "/modemoff"},
};

bool present(const QStringList& args, const char* text) {
    for (const QString& a : args)
        if (a.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

ProgramSwitches parseSwitches(const QStringList& args) {
    ProgramSwitches s;
    for (const CommandSwitch& c : kCommands) {
        if (present(args, c.text)) {
            s.command = c.command;
            return s;
        }
    }
    s.resetRoundRobin = present(args, "/reset") || present(args, "/resetrr");
    s.autorun = present(args, "/autorun") || present(args, "autorun");
    return s;
}

QString switchText(MaintenanceCommand command) {
    for (const CommandSwitch& c : kCommands)
        if (c.command == command) return QLatin1String(c.text);
    return {};
}

}  // namespace tavo

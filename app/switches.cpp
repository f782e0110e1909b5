/*
 * Turns the arguments into one maintenance command or, when none is present, into the two start
 * flags. The order of the table decides, not the order typed: "/info /reg" gives Reg.
 */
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

// Index of the first matching argument, or -1; surrounding blanks are ignored.
qsizetype position(const QStringList& args, const char* text) {
    for (qsizetype i = 0; i < args.size(); ++i)
        if (args[i].trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool present(const QStringList& args, const char* text) { return position(args, text) >= 0; }

}  // namespace

ProgramSwitches parseSwitches(const QStringList& args) {
    ProgramSwitches s;
    for (const CommandSwitch& c : kCommands) {
        const qsizetype at = position(args, c.text);
        if (at >= 0) {
            s.command = c.command;
            const QString next = args.value(at + 1).trimmed();
            // value() gives an empty string past the end. "/configdb 3307" yields "3307", while in
            // "/configdb /reset" the next switch is not taken as an argument.
            if (!next.startsWith('/')) s.commandArgument = next;
            // Returning here leaves both start flags false when a command is present.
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

/*
 * Runs parseSwitches over a table of argument lists and compares the maintenance command and the
 * two start flags it returns.
 */
#include <gtest/gtest.h>

#include "app/switches.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

struct SwitchCase {
    QStringList args;
    MaintenanceCommand command;
    bool reset;
    bool autorun;
};

TEST(AppSwitches, TableOfCommandLines) {
    // /INFO and /RESETRR match in upper case, and autorun works with or without its slash, whereas
    // info without one is no command. In the rows with a command both flags stay false: /reset
    // with /info gives Info and no reset. The place in the argument list does not decide, so /info
    // before /reg still gives Reg.
    const SwitchCase cases[] = {
        {{}, MaintenanceCommand::None, false, false},
        {{"/reg"}, MaintenanceCommand::Reg, false, false},
        {{"/info", "/reg"}, MaintenanceCommand::Reg, false, false},  // the first in the tested order wins
        {{"/modemoff", "/reloadall"}, MaintenanceCommand::ReloadAll, false, false},
        {{"/myini"}, MaintenanceCommand::MyIni, false, false},
        {{"/configdb"}, MaintenanceCommand::ConfigDb, false, false},
        {{"/reset", "/info"}, MaintenanceCommand::Info, false, false},  // a command ends the start first
        {{"autorun", "/modemoff"}, MaintenanceCommand::ModemOff, false, false},
        {{"/reset"}, MaintenanceCommand::None, true, false},
        {{"/RESETRR"}, MaintenanceCommand::None, true, false},
        {{"autorun"}, MaintenanceCommand::None, false, true},
        {{"/autorun", "/reset"}, MaintenanceCommand::None, true, true},
        {{"/INFO"}, MaintenanceCommand::Info, false, false},
        {{"autorunx", "/resetx", "info"}, MaintenanceCommand::None, false, false},  // whole arguments only
    };
    for (const SwitchCase& c : cases) {
        const ProgramSwitches s = parseSwitches(c.args);
        EXPECT_EQ(s.command, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.resetRoundRobin, c.reset) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.autorun, c.autorun) << c.args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace tavo

// The status window's switch against a simulated modem: on connects the modem thread and the
// tile turns green; off ends the thread.
#include <QMenu>

#include "smssettings/modem_status.h"
#include "smssettings/windows/status_window.h"
#include "tests/modem/engine_fixture.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

// Switches modem slot 1 on and off with StatusWindow::ctrlClick while a simulator answers on its
// port. A click changes FILTER_MODEM at once, but connecting and ending happen on a modem thread,
// so the test waits on the shared globals before it refreshes and reads the tile.
class SimCommands : public test::EngineTest {};

TEST_F(SimCommands, OnTurnsTheTileGreenAndOffEndsTheModemThread) {
    setHeadlessMessageAnswerer([](const QString&, const QString&, const QString&) { return 1; });
    modemsim::ModemSimulator& sim = addModem(1, QStringLiteral("0"));
    glo::MODEM_PORT[1].set(QString::fromStdString(sim.portPath()));
    // The role expected after switching on: FILTER_MODEM starts at "0" and must read "2" after the
    // click.
    glo::TMP_FILTER_MODEM[1].set(QStringLiteral("2"));
    resetAllOffList();
    StatusWindow w(familyVelmor16());
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->view().colour, TileColour::Gray);

    w.ctrlClick(1);
    EXPECT_EQ(glo::FILTER_MODEM[1].get(), QStringLiteral("2"));
    ASSERT_TRUE(test::waitFor([] { return glo::MODEM_CONNECTED[1].load() != 0 && glo::FLAG_BUSY_MCORE[1].load() == 0; },
                              std::chrono::seconds(60)));
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->view().colour, TileColour::Green);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("FILMODEM1")), QStringLiteral("2"));

    // The modem may have become busy again since the first wait, so switching off is tried only
    // once it is idle.
    ASSERT_TRUE(test::waitFor([] { return glo::FLAG_BUSY_MCORE[1].load() == 0; }, std::chrono::seconds(30)));
    w.ctrlClick(1);
    EXPECT_EQ(glo::FILTER_MODEM[1].get(), QStringLiteral("0"));
    EXPECT_TRUE(test::waitFor([] { return kiz::runningModemThreads() == 0; }, std::chrono::seconds(60)));
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->view().colour, TileColour::Gray);
    setHeadlessMessageAnswerer({});
}

}  // namespace
}  // namespace tavo::harlok

// The status window's commands on the per-modem state and the stored roles and ports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "smssettings/harlok.h"
#include "smssettings/modem_status.h"
#include "smssettings/windows/status_window.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

// Puts every modem slot into a known off state without a port, and replaces the modem starter and
// the message box with recorders. The tests then read what was started and what was shown from the
// two members.
class Commands : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        resetModemState();
        resetAllOffList();
        // The remembered roles are reset too, because switching a modem on takes its role from
        // there.
        for (int n = 1; n < glo::MODEM_SLOTS; ++n) {
            glo::FILTER_MODEM[n].set(QStringLiteral("0"));
            glo::TMP_FILTER_MODEM[n].set(QStringLiteral("0"));
            glo::MODEM_PORT[n].set({});
        }
        setModemStarter([this](int n) { started.push_back(n); });
        // Returning 1 answers the box at once, so no test waits for a user.
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& message, const QString&) {
            EXPECT_EQ(caption, QStringLiteral("Info"));
            messages << message;
            return 1;
        });
    }
    void TearDown() override {
        // Both callbacks capture this fixture, so they have to go before it is destroyed.
        setModemStarter({});
        setHeadlessMessageAnswerer({});
        resetAllOffList();
        resetModemState();
        for (int n = 1; n < glo::MODEM_SLOTS; ++n) {
            glo::FILTER_MODEM[n].set(QStringLiteral("0"));
            glo::MODEM_PORT[n].set({});
        }
        SchemaDbTest::TearDown();
    }
    static QString stored(const QString& key) { return GET_KONFIGURASI_TAVO(key); }
    // Sets the globals of a modem as if it had been running: role, the same role remembered, and a
    // port, without which switching on is refused. The stored settings stay untouched.
    static void on(int n, const char* role) {
        glo::FILTER_MODEM[n].set(QLatin1String(role));
        glo::TMP_FILTER_MODEM[n].set(QLatin1String(role));
        glo::MODEM_PORT[n].set(QStringLiteral("/dev/ttyUSB%1").arg(n));
    }

    std::vector<int> started;
    QStringList messages;
};

TEST_F(Commands, CtrlClickSwitchesOffAndBackToTheRememberedRole) {
    on(2, "1");
    // An error and a failed connection are planted so that their clearing by the switch can be
    // seen.
    glo::ERRORCODE[2].set(QStringLiteral("1004"));
    glo::ERROR_KONEKSI[2] = 1;
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 0;
    EXPECT_EQ(switchModem(2), SwitchResult::SwitchedOff);
    EXPECT_EQ(glo::FILTER_MODEM[2].get(), QStringLiteral("0"));
    // The exchange reads the flag and clears it in one step, so the same check after switching on
    // sees a new request and not this one.
    EXPECT_EQ(glo::FLAG_LEFT_STATUSBAR_REFRESH.exchange(0), 1);  // the status bar drops it at once
    // The remembered role survives the switch off; the next switchModem call brings "1" back from
    // it.
    EXPECT_EQ(glo::TMP_FILTER_MODEM[2].get(), QStringLiteral("1"));
    EXPECT_EQ(glo::REQUEST[2].load(), 8);
    EXPECT_EQ(glo::FLAG_MODEM_REQUEST_DISCONNECT[2].load(), 1);
    EXPECT_EQ(glo::ERRORCODE[2].get(), QString());
    EXPECT_EQ(glo::ERROR_KONEKSI[2].load(), 0);
    EXPECT_EQ(stored(QStringLiteral("FILMODEM2")), QStringLiteral("0"));

    EXPECT_EQ(switchModem(2), SwitchResult::SwitchedOn);
    EXPECT_EQ(glo::FILTER_MODEM[2].get(), QStringLiteral("1"));
    EXPECT_EQ(glo::FLAG_LEFT_STATUSBAR_REFRESH.exchange(0), 1);
    EXPECT_EQ(glo::REQUEST[2].load(), 6);
    EXPECT_EQ(stored(QStringLiteral("FILMODEM2")), QStringLiteral("1"));
    // Only switching on calls the starter, so the list holds modem 2 once after both switches.
    EXPECT_EQ(started, std::vector<int>{2});

    // A remembered "0" comes back as "2".
    glo::FILTER_MODEM[3].set(QStringLiteral("0"));
    // Modem 3 gets a port but keeps the remembered "0" from SetUp. Restoring that value as it is
    // would leave the modem off.
    glo::MODEM_PORT[3].set(QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(switchModem(3), SwitchResult::SwitchedOn);
    EXPECT_EQ(glo::FILTER_MODEM[3].get(), QStringLiteral("2"));
}

TEST_F(Commands, RefusalsChangeNothing) {
    // No port: the message, no role, no setting.
    StatusWindow w(familyVelmor16());
    w.ctrlClick(4);
    EXPECT_EQ(glo::FILTER_MODEM[4].get(), QStringLiteral("0"));
    // Nothing was written for modem 4, so the read gives an empty text and not "0".
    EXPECT_EQ(stored(QStringLiteral("FILMODEM4")), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.back(), noPortMessage());
    EXPECT_TRUE(started.empty());
    // Off while busy: ignored without a message.
    on(5, "2");
    // A value other than 0 marks the modem as busy, which blocks switching it off.
    glo::FLAG_BUSY_MCORE[5] = 103;
    w.ctrlClick(5);
    EXPECT_EQ(glo::FILTER_MODEM[5].get(), QStringLiteral("2"));
    EXPECT_EQ(messages.size(), 1);
    // Balance check of a modem that is off; clearing the port of a modem that is on.
    w.runCommand(QStringLiteral("cek_pulsa"), 4);
    EXPECT_EQ(messages.back(), balanceWhileOffMessage());
    w.runCommand(QStringLiteral("kosongkan_nomor_port"), 5);
    EXPECT_EQ(messages.back(), portWhileOnMessage());
    EXPECT_EQ(glo::MODEM_PORT[5].get(), QStringLiteral("/dev/ttyUSB5"));
    // A left click shows the error of a red tile only.
    w.leftClick(5);
    // Three messages so far: no port, balance while off, port while on. The click on tile 5 adds
    // none, as its error code is empty.
    EXPECT_EQ(messages.size(), 3);
    glo::FLAG_BUSY_MCORE[5] = 0;
    glo::ERRORCODE[5].set(QStringLiteral("12"));
    // The tile has to take up the new error code before the click can find it red.
    w.refreshTiles();
    w.leftClick(5);
    EXPECT_EQ(messages.back(), GET_ERRORCODE(5, 12));
}

TEST_F(Commands, ClearingThePortStoresTheModemsKey) {
    // Modem 1 and modem 5 are both tried because their keys are built differently: the first has
    // no number, as checked below.
    for (int n : {1, 5}) {
        glo::MODEM_PORT[n].set(QStringLiteral("/dev/ttyUSB9"));
        UPDATE_KONFIGURASI_TAVO(portKey(n), QStringLiteral("/dev/ttyUSB9"));
        EXPECT_TRUE(clearModemPort(n));
        EXPECT_EQ(glo::MODEM_PORT[n].get(), QString());
    }
    EXPECT_EQ(portKey(1), QStringLiteral("PORT"));
    EXPECT_EQ(portKey(5), QStringLiteral("PORT5"));
    // The flag shows that the read itself worked, since a failed one could give an empty text as
    // well.
    bool ok = false;
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("PORT"), &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("PORT5")), QString());
}

TEST_F(Commands, AllOffTwiceThenOnRestoresTheRoles) {
    on(1, "2");
    on(2, "1");
    // Modem 3 has a port but is off already, so switching all on must leave it off.
    on(3, "0");
    switchAllOff();
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        EXPECT_EQ(glo::FILTER_MODEM[n].get(), QStringLiteral("0")) << n;
        EXPECT_EQ(glo::REQUEST[n].load(), 8) << n;
    }
    EXPECT_EQ(stored(QStringLiteral("FILMODEM1")), QStringLiteral("0"));
    EXPECT_TRUE(allOffHeld());
    // A second "all off" (a reopened window offers "on" again) keeps what was switched off.
    StatusWindow w(familyVelmor16());
    EXPECT_EQ(w.prepareMenu(1)->actions().back()->text(), QStringLiteral("Informasi modem"));
    bool offersOn = false;
    for (QAction* a : w.prepareMenu(1)->actions())
        if (a->objectName() == QLatin1String("modem_aktif")) offersOn = a->text() == QStringLiteral("Nyalakan modem yang aktif");
    EXPECT_TRUE(offersOn);
    // All roles are "0" by now. If this call recorded them afresh, the roles of modems 1 and 2
    // would be lost and switchAllOn would have nothing to restore.
    switchAllOff();
    switchAllOn();
    EXPECT_EQ(glo::FILTER_MODEM[1].get(), QStringLiteral("2"));
    EXPECT_EQ(glo::FILTER_MODEM[2].get(), QStringLiteral("1"));
    EXPECT_EQ(glo::FILTER_MODEM[3].get(), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("FILMODEM2")), QStringLiteral("1"));
    // The starter ran for the two restored modems only, in rising order.
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    // Restoring the roles also ends the held state, so the next "all off" records the roles anew.
    EXPECT_FALSE(allOffHeld());
}

TEST_F(Commands, AllSwitchFromTheMenuPacesItselfAndKeepsTheWindowResponsive) {
    on(1, "2");
    on(7, "1");
    StatusWindow w(familyVelmor16());
    // The same command serves both directions: with modems running it switches all off, and when
    // used again below it switches them back on.
    w.runCommand(QStringLiteral("modem_aktif"), 1);
    EXPECT_TRUE(w.allSwitchRunning());
    w.runCommand(QStringLiteral("modem_aktif"), 1);  // a second press while it runs does nothing
    // The wait gives up after 400 rounds of 10 ms, about 4 seconds. QTest::qWait keeps the event
    // loop running, which the paced switch needs to move on.
    for (int i = 0; i < 400 && w.allSwitchRunning(); ++i) QTest::qWait(10);
    ASSERT_FALSE(w.allSwitchRunning());
    EXPECT_EQ(glo::FILTER_MODEM[7].get(), QStringLiteral("0"));
    w.runCommand(QStringLiteral("modem_aktif"), 1);
    for (int i = 0; i < 400 && w.allSwitchRunning(); ++i) QTest::qWait(10);
    EXPECT_EQ(glo::FILTER_MODEM[1].get(), QStringLiteral("2"));
    EXPECT_EQ(glo::FILTER_MODEM[7].get(), QStringLiteral("1"));
}

TEST_F(Commands, KeysStandForTheClicksAndMoveInTheGrid) {
    StatusWindow w(familyVelmor16());
    w.show();
    // A widget reports focus only while its window is the active one, so the focus checks depend
    // on this.
    QApplication::setActiveWindow(&w);
    w.tile(1)->setFocus();
    QTest::keyClick(w.tile(1), Qt::Key_Right);
    EXPECT_TRUE(w.tile(2)->hasFocus());
    // The tiles stand eight to a row, so one step down from tile 2 is 2 + 8 = tile 10.
    QTest::keyClick(w.tile(2), Qt::Key_Down);
    EXPECT_TRUE(w.tile(10)->hasFocus());
    QTest::keyClick(w.tile(10), Qt::Key_Down);  // the last row: stays
    EXPECT_TRUE(w.tile(10)->hasFocus());
    // Ctrl+Enter switches modem 10 on; Enter on its red tile shows the error.
    on(10, "2");
    // Only the current role goes back to "0". The remembered "2" stays, and Ctrl+Enter has to
    // restore it.
    glo::FILTER_MODEM[10].set(QStringLiteral("0"));
    QTest::keyClick(w.tile(10), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(glo::FILTER_MODEM[10].get(), QStringLiteral("2"));
    glo::ERRORCODE[10].set(QStringLiteral("9"));
    w.refreshTiles();
    QTest::keyClick(w.tile(10), Qt::Key_Return);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), GET_ERRORCODE(10, 9));
}

}  // namespace
}  // namespace tavo::harlok

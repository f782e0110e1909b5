// The connection wizard against simulated modems found through TAVO_MODEM_EXTRA_PORTS.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>

#include "modem/windows/modem_windows.h"
#include "modem/windows/wizard.h"
#include "tests/modem/modem_windows_fixture.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

// Each simulated modem sits behind a port path, and the scan learns these paths from an
// environment variable. Both the variable and the slot roles in glo::FILTER_MODEM belong to the
// whole process, so they are set before and cleared after the tests.
class Wizard : public ModemWindows {
protected:
    void SetUp() override {
        ModemWindows::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        // The slot one past MAX_MODEM is the wizard's own, used for detection. Role "0" means
        // unused, so each test starts with no detection under way.
        glo::FILTER_MODEM[glo::MAX_MODEM + 1].set(QStringLiteral("0"));
        glo::QAVAILABLEPORTS.set({});
    }
    void TearDown() override {
        ::unsetenv("TAVO_MODEM_EXTRA_PORTS");
        ModemWindows::TearDown();
    }
    // Simulated modems with their own SIMs, offered to the port scan; returns their ports.
    QStringList offerModems(int count) {
        // The process id and database name keep the port links of test runs going on side by side
        // apart.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("wiz_" + std::to_string(::getpid()) + "_" + databaseName().toStdString());
        std::filesystem::create_directories(dir);
        QStringList ports;
        for (int i = 1; i <= count; ++i) {
            modemsim::SimConfig cfg;
            cfg.linkPath = (dir / ("wz" + std::to_string(i))).string();
            // Gives a different 15-digit IMSI to each modem: the first gets 510101000000001, which
            // a later check reads back to prove that the right modem sits in slot 1.
            cfg.imsi = "51010" + std::to_string(1000000000 + i);
            auto sim = std::make_unique<modemsim::ModemSimulator>(cfg);
            std::string err;
            EXPECT_TRUE(sim->start(&err)) << err;
            ports << QString::fromStdString(sim->portPath());
            sims_.push_back(std::move(sim));
        }
        ::setenv("TAVO_MODEM_EXTRA_PORTS", ports.join(':').toLocal8Bit().constData(), 1);
        return ports;
    }
    // Pages 1 and 2, then the first detection on page 3.
    static void detect(kiz::ConnectionWizard& w) {
        // Follows the buttons as well as the pages: Back is off on page 1, and Next and Detect are
        // off while a detection runs, so a second one cannot be started on top of it.
        EXPECT_EQ(w.page(), 1);
        EXPECT_FALSE(w.backButton()->isEnabled());
        w.nextButton()->click();
        EXPECT_EQ(w.page(), 2);
        EXPECT_TRUE(w.backButton()->isEnabled());
        w.nextButton()->click();
        EXPECT_EQ(w.page(), 3);
        EXPECT_TRUE(w.detecting());
        EXPECT_FALSE(w.nextButton()->isEnabled());
        EXPECT_FALSE(w.detectButton()->isEnabled());
        // This ASSERT leaves only the helper when it fails, and the calling test goes on.
        // pumpUntil keeps the wizard's events running while it waits, here for up to 90 seconds.
        ASSERT_TRUE(pumpUntil([&] { return !w.detecting(); }, 90000));
    }
    // Gives the ports in the order of the table rows, so comparing with the offered list checks
    // the order too. Later row selections rely on it.
    static QStringList listedPorts(const kiz::ConnectionWizard& w) {
        QStringList out;
        for (int r = 0; r < w.portList()->rowCount(); ++r) out << w.portList()->item(r, 0)->text();
        return out;
    }
    static QString key(const char* name) { return GET_KONFIGURASI_TAVO(QString::fromLatin1(name)); }
};

// Goes through the manual path twice without closing the wizard: the first modem is applied to
// slot 1, then the second is refused because its slot was taken while page 4 was open.
TEST_F(Wizard, DetectsTwoModemsAppliesSlotOneAndRefusesASlotTakenMeanwhile) {
    const QStringList ports = offerModems(2);
    kiz::ConnectionWizard w(false);
    w.show();
    detect(w);
    EXPECT_EQ(listedPorts(w), ports);
    EXPECT_EQ(w.portList()->item(0, 2)->text(), QStringLiteral("Telkomsel"));
    EXPECT_TRUE(w.autoBox()->isEnabled());
    EXPECT_EQ(glo::ID_MODEM_PANDUAN_KONEKSI.load(), glo::MAX_MODEM + 1);

    // "Deteksi" again: the slot's one thread serves it.
    w.detectButton()->click();
    EXPECT_TRUE(w.detecting());
    ASSERT_TRUE(pumpUntil([&] { return !w.detecting(); }, 90000));
    EXPECT_EQ(listedPorts(w), ports);
    // At most one, not exactly one, because the thread may already have ended when the detection
    // is over.
    EXPECT_LE(kiz::runningModemThreads(), 1);

    w.portList()->selectRow(0);
    w.nextButton()->click();
    // Stops here if the page did not change, since the checks that follow read the fields of page
    // 4.
    ASSERT_EQ(w.page(), 4);
    EXPECT_EQ(w.portLine()->text(), QStringLiteral("Terhubung pada port : ") + ports[0]);
    EXPECT_EQ(w.slotBox()->currentText(), QStringLiteral("Modem 1"));
    EXPECT_EQ(w.slotBox()->count(), glo::MAX_MODEM);
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("&Terapkan"));
    w.numberField()->setText(QStringLiteral("081231123456"));
    w.nextButton()->click();
    EXPECT_TRUE(w.lastMessage().startsWith(QStringLiteral("Konfigurasi pada Modem 1 telah diterapkan.\r\n\r\n")))
        << w.lastMessage().toStdString();
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("Kelua&r"));
    // Slot 1: the serial keys bare, the others numbered.
    EXPECT_EQ(key("PORT"), ports[0]);
    EXPECT_EQ(key("BRATE"), QStringLiteral("115200"));
    EXPECT_EQ(key("DBITS"), QStringLiteral("8"));
    EXPECT_EQ(key("PARITY"), QStringLiteral("N"));
    EXPECT_EQ(key("SBITS"), QStringLiteral("1"));
    EXPECT_EQ(key("FLWCTRL"), QStringLiteral("0"));
    // Slot 1 must not also write a numbered port key, or the same setting would exist under two
    // names.
    EXPECT_TRUE(key("PORT1").isEmpty());
    EXPECT_EQ(key("FILMODEM1"), QStringLiteral("2"));
    EXPECT_EQ(key("OWNNUM1"), QStringLiteral("081231123456"));
    EXPECT_EQ(key("AUTOSINKRON1"), QStringLiteral("Y"));
    EXPECT_EQ(key("AUTOSINKRONDTK1"), QStringLiteral("60"));
    EXPECT_EQ(key("TUNDASMS1"), QStringLiteral("20"));
    EXPECT_EQ(key("TUNDADTK1"), QStringLiteral("60"));
    // The role has to reach the running program as well as the stored settings; the connection
    // checked next shows that the modem is really started in its new slot.
    EXPECT_EQ(glo::TMP_FILTER_MODEM[1].get(), QStringLiteral("2"));
    EXPECT_TRUE(connected(1));
    EXPECT_EQ(glo::MODEM_IMSI[1].get(), QStringLiteral("510101000000001"));

    // Back to page 3 for the second modem; slot 2 is taken by someone else meanwhile.
    w.backButton()->click();
    EXPECT_EQ(w.page(), 3);
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("&Lanjut"));
    w.portList()->selectRow(1);
    w.nextButton()->click();
    ASSERT_EQ(w.page(), 4);
    EXPECT_EQ(w.slotBox()->currentText(), QStringLiteral("Modem 2"));
    EXPECT_EQ(w.numberField()->text(), QString());  // not modem 1's number
    // Done after the wizard has already offered slot 2, so the test passes only if the slot is
    // checked again when the settings are applied. Nothing may be saved for slot 2 then, and the
    // choice moves on to slot 3.
    glo::FILTER_MODEM[2].set(QStringLiteral("1"));
    w.nextButton()->click();
    EXPECT_TRUE(w.lastMessage().contains(QStringLiteral("tidak diterapkan"))) << w.lastMessage().toStdString();
    EXPECT_TRUE(key("PORT2").isEmpty());
    EXPECT_TRUE(key("FILMODEM2").isEmpty());
    EXPECT_EQ(w.slotBox()->currentText(), QStringLiteral("Modem 3"));

    // Closing ends the detection slot's role.
    w.close();
    // Closing must release the detection slot, which would otherwise keep its role after the
    // wizard is gone.
    EXPECT_EQ(glo::FILTER_MODEM[glo::MAX_MODEM + 1].get(), QStringLiteral("0"));
}

TEST_F(Wizard, AutomaticConfigurationFillsTheFreeSlotsInOrderAndNamesThePortsLeftOver) {
    const QStringList ports = offerModems(4);
    // Marks all slots but 2, 5 and 6 as in use. Four modems then meet three free slots: ports 0, 1
    // and 2 go to slots 2, 5 and 6, and port 3 is left over for the closing message.
    for (int s = 1; s <= glo::MAX_MODEM; ++s)
        if (s != 2 && s != 5 && s != 6) glo::FILTER_MODEM[s].set(QStringLiteral("1"));
    kiz::ConnectionWizard w(false);
    w.show();
    detect(w);
    ASSERT_EQ(listedPorts(w), ports);
    w.autoBox()->click();
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("&Terapkan"));
    w.nextButton()->click();
    // In automatic mode applying also closes the wizard, unlike the manual path, where it stays
    // open for another modem.
    EXPECT_FALSE(w.isVisible());
    const int freeSlots[] = {2, 5, 6};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(freeSlots[i]);
        EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("PORT") + n), ports[i]) << freeSlots[i];
        EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("FILMODEM") + n), QStringLiteral("2"));
        EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("BRATE") + n), QStringLiteral("115200"));
        EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("TUNDASMS") + n), QStringLiteral("20"));
        EXPECT_EQ(glo::FILTER_MODEM[freeSlots[i]].get(), QStringLiteral("2"));
        EXPECT_TRUE(connected(freeSlots[i])) << freeSlots[i];
    }
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().endsWith(ports[3])) << boxes.back().toStdString();
    EXPECT_EQ(glo::FILTER_MODEM[glo::MAX_MODEM + 1].get(), QStringLiteral("0"));
}

TEST_F(Wizard, OpensOnceByNameAndClosingOnPageOneChangesNoRole) {
    kiz::registerModemWindows();
    // Opened twice by name with the same argument. The second call has to succeed too, but by
    // using the window that is already there.
    ASSERT_TRUE(openWindow(QStringLiteral("WIZARD_KONEKSI_MODEM"), {QStringLiteral("1")}));
    const long id = IS_RUNNING_WINDOW(27);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(openWindow(QStringLiteral("WIZARD_KONEKSI_MODEM"), {QStringLiteral("1")}));
    int open = 0;
    kiz::ConnectionWizard* wizard = nullptr;
    // Counts real windows instead of trusting the registry entry. Testing isVisible leaves out
    // wizards that are closed but not yet deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = dynamic_cast<kiz::ConnectionWizard*>(w); c && c->isVisible()) {
            ++open;
            wizard = c;
        }
    ASSERT_EQ(open, 1);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Panduan Koneksi Modem"));
    wizard->close();
    // The registry entry may go only after some events have run, so it gets up to 3 seconds. The
    // result is not used here because the next line reports a failure.
    pumpUntil([] { return IS_RUNNING_WINDOW(27) == 0; }, 3000);
    EXPECT_EQ(IS_RUNNING_WINDOW(27), 0);
    EXPECT_EQ(glo::ID_MODEM_PANDUAN_KONEKSI.load(), 0);
    // On page 1 no detection has started, so closing must leave the roles of the ordinary slots as
    // SetUp found them.
    for (int s = 1; s <= glo::MAX_MODEM; ++s) EXPECT_EQ(glo::FILTER_MODEM[s].get(), QStringLiteral("0"));
}

}  // namespace
}  // namespace tavo

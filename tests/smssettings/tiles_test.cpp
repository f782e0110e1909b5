// Modem status tiles and quota texts, set through the per-modem globals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "smssettings/harlok.h"
#include "smssettings/modem_status.h"
#include "smssettings/windows/status_window.h"

namespace tavo::harlok {
namespace {

// Sets the per-modem globals by hand and checks what refreshTile, the quota text functions and
// StatusWindow make of them; no modem or database takes part. refreshTile receives the previous
// view and the time as arguments, so colours, words and countdowns can be tested without a window.
// The window tests then add repaint counts, shut-down, tile counts and the context menu. All tests
// share the same globals, which is why reset() runs before and after each one.
class Tiles : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Gives each slot a role of off but leaves automatic sending on; otherwise an idle, connected
    // modem would read STOP instead of showing no word.
    static void reset() {
        resetModemState();
        for (int n = 1; n < glo::MODEM_SLOTS; ++n) {
            glo::FILTER_MODEM[n].set(QStringLiteral("0"));
            glo::MODEM_PORT[n].set({});
            glo::SHORT_DESKRIPSI_MODEM[n].set({});
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
            glo::MODEM_KIRIM_TUNDA_SMS[n] = 0;
            glo::QUOTA_MODEM[n] = 0;
        }
        glo::QUOTA_PILIHAN_DITUNDA.set(QStringLiteral("J"));
        glo::QUOTA_PILIHAN_DITUNDA_DETIK = 0;
        glo::FLAG_EXIT_PROGRAM = 0;
    }
    // A fixed date with a chosen time of day, so the countdowns do not depend on when the test
    // runs.
    static QDateTime at(int h, int m, int s) { return QDateTime(QDate(2026, 12, 18), QTime(h, m, s)); }
};

// The first four fields are what a row puts into the globals, the rest is what the tile must show.
struct TileCase {
    const char* role;
    int busy;
    const char* error;
    int connected;
    TileColour colour;
    const char* info;
    const char* state;
    bool portWhite;
};

TEST_F(Tiles, ColourAndTextsFollowRoleErrorBusyAndConnection) {
    // The rows show the precedence: off beats everything, an error beats the connection, and code
    // 100 keeps a tile gray even with the connected flag set. A busy word does not need a
    // connection, see 113 and 101 with connected 0. The error text is compared without its blanks,
    // so " 0 " counts as none.
    const TileCase cases[] = {
        {"0", 101, "7", 1, TileColour::Gray, "", "", false},  // off wins over error and busy
        {"2", 0, "12", 1, TileColour::Red, "ERROR\r\n12", "klik untuk info", true},
        {"2", 103, " 0 ", 1, TileColour::Green, "63% TSEL", "SEND", true},  // "0" is no error
        {"2", 100, "", 1, TileColour::Gray, "Connecting..", "CONN", true},
        {"1", 0, "", 0, TileColour::Gray, "", "", true},
        {"2", 102, "", 1, TileColour::Green, "63% TSEL", "SYNC", true},
        {"2", 111, "", 1, TileColour::Green, "63% TSEL", "USSD", true},
        {"2", 112, "", 1, TileColour::Green, "63% TSEL", "AT", true},
        {"2", 113, "", 0, TileColour::Gray, "", "QUERY", true},
        {"2", 114, "", 1, TileColour::Green, "63% TSEL", "CHECK", true},
        {"2", 101, "", 0, TileColour::Gray, "", "DISC", true},
    };
    for (const TileCase& c : cases) {
        reset();
        glo::FILTER_MODEM[3].set(QLatin1String(c.role));
        glo::FLAG_BUSY_MCORE[3] = std::uint8_t(c.busy);
        glo::ERRORCODE[3].set(QLatin1String(c.error));
        glo::MODEM_CONNECTED[3] = std::uint8_t(c.connected);
        // The same for each row, so differences come from the four inputs alone. Signal 63 and the
        // trimmed description make up "63% TSEL".
        glo::MODEM_SIGNAL[3] = 63;
        glo::SHORT_DESKRIPSI_MODEM[3].set(QStringLiteral(" TSEL "));
        glo::MODEM_PORT[3].set(QStringLiteral("/dev/ttyUSB0"));
        const TileView v = refreshTile(3, TileView{}, false, at(10, 0, 0));
        const QString label = QStringLiteral("%1/%2/%3").arg(c.role).arg(c.busy).arg(c.error);
        EXPECT_EQ(v.colour, c.colour) << qPrintable(label);
        EXPECT_EQ(v.info, QLatin1String(c.info)) << qPrintable(label);
        EXPECT_EQ(v.state, QLatin1String(c.state)) << qPrintable(label);
        EXPECT_EQ(v.port, QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(v.portWhite, c.portWhite) << qPrintable(label);
    }
}

// With busy code 0 the word comes from the sending flags. The view returned by one call is passed
// to the next, because a busy code without a word of its own leaves the earlier word standing.
TEST_F(Tiles, IdleStateWordsAndUnlistedBusyCodeKeepsTheWord) {
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));
    glo::MODEM_CONNECTED[1] = 1;
    glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1] = 0;
    TileView v = refreshTile(1, TileView{}, false, at(10, 0, 0));
    EXPECT_EQ(v.state, QStringLiteral("STOP"));
    glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1] = 1;
    glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[1] = 1;
    EXPECT_EQ(refreshTile(1, v, false, at(10, 0, 0)).state, QStringLiteral("WAIT"));
    glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[1] = 0;
    glo::MODEM_KIRIM_TUNDA_SMS[1] = 5;
    glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[1] = 1;
    v = refreshTile(1, v, false, at(10, 0, 0));
    EXPECT_EQ(v.state, QStringLiteral("WAIT"));
    // No word belongs to 104, so the WAIT held in v is returned again.
    glo::FLAG_BUSY_MCORE[1] = 104;
    EXPECT_EQ(refreshTile(1, v, false, at(10, 0, 0)).state, QStringLiteral("WAIT"));
    glo::FLAG_BUSY_MCORE[1] = 0;
    // v still says WAIT, so the empty result shows that an idle modem clears the old word.
    // MODEM_KIRIM_TUNDA_SMS is still 5, which is not enough for WAIT by itself.
    glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[1] = 0;
    EXPECT_EQ(refreshTile(1, v, false, at(10, 0, 0)).state, QString());
}

TEST_F(Tiles, QuotaTextsCountDownToTheHour) {
    glo::QUOTA_MODEM[2] = 2000;
    glo::COUNTER_QUOTA_MODEM[2] = 1200;
    glo::STATUS_QUOTA_MODEM[2] = 2;
    // Minutes are counted up to the full hour: at 10:15:20 there are 44 min 40 s left, shown as
    // 45, and at 10:00:05 it is 60. Within the last minute the unit changes to seconds, so
    // 10:59:20 gives 40.
    EXPECT_EQ(oldQuotaText(2, at(10, 15, 20), {}), QStringLiteral("1.200 dari 2.000 (-45 menit)"));
    EXPECT_EQ(oldQuotaText(2, at(10, 58, 0), {}), QStringLiteral("1.200 dari 2.000 (-2 menit)"));
    EXPECT_EQ(oldQuotaText(2, at(10, 59, 20), {}), QStringLiteral("1.200 dari 2.000 (-40 detik)"));
    EXPECT_EQ(oldQuotaText(2, at(10, 0, 5), {}), QStringLiteral("1.200 dari 2.000 (-60 menit)"));
    EXPECT_EQ(tileQuotaText(2, at(10, 15, 20), {}), QStringLiteral("Q 1200/2000 (-45 mt)"));
    EXPECT_EQ(tileQuotaText(2, at(10, 59, 20), {}), QStringLiteral("Q 1200/2000 (-40 dt)"));
    // In this mode the wait has a fixed length and the time of day plays no part. The counter runs
    // in hundredths of a second: 12050 is 120.5 s, and 300 less that is 179.5, shown as 180.
    glo::QUOTA_PILIHAN_DITUNDA.set(QStringLiteral("D"));
    glo::QUOTA_PILIHAN_DITUNDA_DETIK = 300;
    glo::COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK[2] = 12050;  // 120.5 s waited
    EXPECT_EQ(oldQuotaText(2, at(10, 15, 20), {}), QStringLiteral("1.200 dari 2.000 (-180 detik)"));
    EXPECT_EQ(tileQuotaText(2, at(10, 15, 20), {}), QStringLiteral("Q 1200/2000 (-180 dt)"));
    // Without the waiting status the countdown disappears, while the counts stay.
    glo::STATUS_QUOTA_MODEM[2] = 0;
    EXPECT_EQ(oldQuotaText(2, at(10, 15, 20), {}), QStringLiteral("1.200 dari 2.000"));
    EXPECT_EQ(tileQuotaText(2, at(10, 15, 20), {}), QStringLiteral("SEND 1200/2000"));
    // A quota of 0 means no limit, so the counts are replaced as well.
    glo::QUOTA_MODEM[2] = 0;
    EXPECT_EQ(oldQuotaText(2, at(10, 15, 20), {}), QStringLiteral("Tidak ada batasan"));
}

// The third argument of refreshTile decides whether the quota text replaces the plain word: with
// true, busy code 103 gives "SEND 3/5", with false just "SEND". Once the quota status is 2, an
// idle modem shows the countdown there too.
TEST_F(Tiles, EightTileMemberWritesQuotaTextsIntoTheState) {
    glo::FILTER_MODEM[4].set(QStringLiteral("2"));
    glo::MODEM_CONNECTED[4] = 1;
    glo::QUOTA_MODEM[4] = 5;
    glo::COUNTER_QUOTA_MODEM[4] = 3;
    glo::FLAG_BUSY_MCORE[4] = 103;
    EXPECT_EQ(refreshTile(4, {}, true, at(10, 15, 20)).state, QStringLiteral("SEND 3/5"));
    EXPECT_EQ(refreshTile(4, {}, false, at(10, 15, 20)).state, QStringLiteral("SEND"));
    glo::FLAG_BUSY_MCORE[4] = 0;
    glo::STATUS_QUOTA_MODEM[4] = 2;
    EXPECT_EQ(refreshTile(4, {}, true, at(10, 15, 20)).state, QStringLiteral("Q 3/5 (-45 mt)"));
}

TEST_F(Tiles, WindowWritesATileOnlyWhenItChangesAndNamesIt) {
    StatusWindow w(familyVelmor16());
    ASSERT_EQ(w.tileCount(), 16);
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));
    glo::MODEM_CONNECTED[1] = 1;
    glo::MODEM_SIGNAL[1] = 80;
    glo::SHORT_DESKRIPSI_MODEM[1].set(QStringLiteral("XL"));
    glo::MODEM_PORT[1].set(QStringLiteral("/dev/ttyUSB0"));
    w.refreshTiles();
    // Counted after the first refresh, which had real changes to draw. The second finds the same
    // views and must add nothing.
    const int first = w.tile(1)->repaints();
    const int other = w.tile(2)->repaints();
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->repaints(), first);
    EXPECT_EQ(w.tile(2)->repaints(), other);
    EXPECT_EQ(w.tile(1)->accessibleName(), QStringLiteral("Modem 1"));
    EXPECT_EQ(w.tile(1)->accessibleDescription(), QStringLiteral("80% XL, /dev/ttyUSB0"));
    glo::ERRORCODE[1].set(QStringLiteral("1004"));
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->view().colour, TileColour::Red);
    // One changed view costs exactly one repaint, even though colour and text change together.
    EXPECT_EQ(w.tile(1)->repaints(), first + 1);
    // The program's shut-down stops a refresh before the next tile.
    glo::FLAG_EXIT_PROGRAM = 1;
    // With the error gone a full refresh would turn the tile green, so its staying red proves that
    // the refresh stopped before tile 1.
    glo::ERRORCODE[1].set({});
    w.refreshTiles();
    EXPECT_EQ(w.tile(1)->view().colour, TileColour::Red);
}

TEST_F(Tiles, FamilyMembersHaveTheirTileCountsAndMenu) {
    EXPECT_EQ(StatusWindow(familyVelmor32()).tileCount(), 32);
    EXPECT_EQ(StatusWindow(familyTorvask8()).tileCount(), 8);
    StatusWindow big(familyVelmor256());
    EXPECT_EQ(big.tileCount(), 256);
    big.refreshTiles();  // tiles above the modem count stay gray and empty
    EXPECT_EQ(big.tile(200)->view().info, QString());
    StatusWindow w(familyVelmor16());
    glo::FILTER_MODEM[5].set(QStringLiteral("0"));
    QStringList texts;
    // The menu is prepared for one modem at a time and depends on its role: the first entry offers
    // switching on for "0" and switching off for "1". Separators carry no caption and are left out
    // of the comparison.
    for (QAction* a : w.prepareMenu(5)->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Nyalakan modem 5", "Cek Pulsa 5", "Seting Modem", "Seting Modem serentak",
                                  "Kosongkan nomor port", "Panduan koneksi modem", "Device manager",
                                  "Matikan modem yang aktif", "Informasi shortcut", "Informasi modem"}));
    glo::FILTER_MODEM[5].set(QStringLiteral("1"));
    EXPECT_EQ(w.prepareMenu(5)->actions().first()->text(), QStringLiteral("Matikan modem 5"));
}

}  // namespace
}  // namespace tavo::harlok

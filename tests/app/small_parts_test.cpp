/*
 * Exercises small, separate pieces of the program: finding my.ini in a service command line, the
 * program lock, the info text, the main window's frame, the tray notices and the installation
 * settings. The cases have no fixture but do share process-wide state, such as the glo flags and
 * modem filters, so the main window case sets what it relies on first. Window cases need a turning
 * event loop, which the QTRY macros provide until a timer has acted or their limit passes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "app/install_state.h"
#include "app/installation_settings.h"
#include "common/ini_file.h"
#include "services/ulk.h"
#include "app/windows/main_window.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "services/instance_lock.h"
#include "services/maintenance_commands.h"
#include "tests/support/qt_print.h"
#include "utility/windows/popup_tray.h"

namespace tavo {
namespace {

TEST(AppInstallState, MyIniPathFromServiceCommandLine) {
    // The path runs from behind the quote that follows the equals sign up to the next quote, so
    // the quoted program path in the second row is passed over. Without an equals sign the reading
    // still starts one character in, which is why the fourth row gives /srv/my.ini.
    const struct {
        QString imagePath;
        QString expected;
    } cases[] = {
        {R"(mariadbd --defaults-file="/data/mysql/my.ini" MySQL)", "/data/mysql/my.ini"},
        {R"("C:\mysql\bin\mysqld" --defaults-file="C:\mysql\my.ini" Tavo-SMS)", R"(C:\mysql\my.ini)"},
        {R"(mariadbd --defaults-file=/data/my.ini)", ""},      // no quote after "=": empty
        {R"("/srv/my.ini" no equals sign)", "/srv/my.ini"},  // from the second character
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(myIniFromImagePath(c.imagePath), c.expected) << c.imagePath.toStdString();
}

TEST(AppInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
    ProgramLock first;
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(programLockHeld());
    ProgramLock second;
    // The refusal holds between two objects of one process, and the refused object stays usable:
    // the same one succeeds after the release.
    EXPECT_FALSE(second.acquire());
    first.release();
    EXPECT_FALSE(programLockHeld());
    EXPECT_TRUE(second.acquire());
}

TEST(AppMaintenance, InfoTextGroupsThousands) {
    EXPECT_EQ(formatCount(0), "0");
    EXPECT_EQ(formatCount(999), "999");
    EXPECT_EQ(formatCount(1234567), "1.234.567");
    EXPECT_EQ(infoText(12, 1234567),
              "Tavo-SMS versi 2.7.0.2700\r\n\r\nJumlah SMS Masuk(Inbox) : 12\r\nJumlah SMS Keluar(Sent) : 1.234.567");
}

TEST(AppMainWindow, FrameShowsPagesStatusAndClosesOnExitFlag) {
    glo::FLAG_EXIT_PROGRAM = 0;
    // Filters left by earlier cases are cleared first, so that modem 2 is the one the status text
    // shows; slots count from 1.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
    glo::FILTER_MODEM[2].set(QStringLiteral("2"));
    glo::FLAG_STATUSBAR_MODEM[2].set(QStringLiteral("Syncronize"));
    int shutdowns = 0;
    MainWindow w([&] { ++shutdowns; });
    EXPECT_EQ(w.sheet()->count(), 14);
    EXPECT_EQ(w.sheet()->tabText(2), "SMS MASUK");
    w.show();
    w.openStep();
    EXPECT_EQ(w.timerInterval(), 1000);  // first tick after one second
    EXPECT_EQ(glo::MAIN_WINDOW_OPEN_AND_READY.load(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.timerInterval(), 1500, 3000);  // then every 1.5 s
    EXPECT_EQ(w.statusText(), "M2: Syncronize ??");
    EXPECT_EQ(glo::FLAG_LEFT_STATUSBAR_REFRESH.load(), 0);

    // Without a tray the close box asks for the orderly shut-down; the window stays.
    w.close();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_TRUE(w.isVisible());

    glo::FLAG_EXIT_PROGRAM = 1;
    // Raising the flag hides the window without a call to close(); 4000 ms leaves room for two
    // ticks of 1500 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 4000);
    glo::FLAG_EXIT_PROGRAM = 0;
    glo::FILTER_MODEM[2].set(QStringLiteral("0"));
}

TEST(AppPopupTray, NoticeShowsItsTextsAndClosesAfterItsShowTime) {
    auto* w = new PopupTrayWindow(QStringLiteral("  SMS MASUK "), QStringLiteral(" 3 SMS baru "), QStringLiteral("inbox"),
                                  false, 300);
    // The notice deletes itself once its 300 ms are over, so w must not be used after the wait;
    // the guard turns null at that moment.
    QPointer<PopupTrayWindow> guard(w);
    w->show();
    EXPECT_EQ(w->titleText(), "SMS MASUK");
    EXPECT_EQ(w->bodyText(), "3 SMS baru");
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 3000);
    EXPECT_EQ(POPUP_SHOW_MS, 3500);
    EXPECT_EQ(POPUP_QUOTA_SHOW_MS, 10000);
}

TEST(AppPopupTray, SecondNoticeStandsAboveTheFirstAndTakesItsPlaceLater) {
    // A show time of 60000 ms keeps each notice up until the test closes it, so no place falls
    // free by itself.
    auto* first = new PopupTrayWindow("SMS MASUK", "1 SMS baru", "inbox", false, 60000);
    QPointer<PopupTrayWindow> firstGuard(first);
    first->show();
    auto* second = new PopupTrayWindow("# SMS MASKING #", "Saldo habis", "error", true, 60000);
    QPointer<PopupTrayWindow> secondGuard(second);
    second->show();
    EXPECT_FALSE(first->geometry().intersects(second->geometry()));
    // Screen y grows downwards, so a notice standing higher has the smaller numbers.
    EXPECT_LT(second->geometry().bottom(), first->geometry().top());
    const QRect lowest = first->geometry();
    first->close();
    QTRY_VERIFY_WITH_TIMEOUT(firstGuard.isNull(), 3000);
    // The corner is free again: the next notice goes there, not above the second.
    auto* third = new PopupTrayWindow("SMS MASUK", "2 SMS baru", "inbox", false, 60000);
    QPointer<PopupTrayWindow> thirdGuard(third);
    third->show();
    EXPECT_EQ(third->geometry(), lowest);
    second->close();
    third->close();
    QTRY_VERIFY_WITH_TIMEOUT(secondGuard.isNull() && thirdGuard.isNull(), 3000);
}

TEST(InstallationSettingsTest, ReadsTheSectionAndDeciphersTheFooter) {
    // The keys go in before ENCRYPTHEX runs below, so the footer is written and read back with the
    // same ones.
    setCipherKeys({QString(32, 'K'), QStringLiteral("alpha bravo delta"), QStringLiteral("kunci123")});
    QTemporaryDir dir;
    IniFile ini(dir.filePath("tavo-sms.INI"));
    EXPECT_EQ(readInstallationSettings(ini.path()).LOG_COMPLETE, "T");  // no file: ordinary installation
    // Blanks around the value are expected to go, while log_complete is expected back in upper
    // case.
    ini.setValue("installation", "id_tailormade", " pxu ");
    ini.setValue("installation", "id_instalasi", "CABANG-01");
    ini.setValue("installation", "log_complete", "y");
    ini.setValue("installation", "footer_line1", ENCRYPTHEX("Dikirim dengan Tavo-SMS"));
    const INSTALLATION_SETTINGS s = readInstallationSettings(ini.path());
    EXPECT_EQ(s.ID_TAILORMADE, "pxu");
    EXPECT_EQ(s.ID_INSTALASI, "CABANG-01");
    EXPECT_EQ(s.LOG_COMPLETE, "Y");
    EXPECT_EQ(s.FOOTER_LINE1, "Dikirim dengan Tavo-SMS");
    EXPECT_EQ(s.FOOTER_LINE2, "");
}

}  // namespace
}  // namespace tavo

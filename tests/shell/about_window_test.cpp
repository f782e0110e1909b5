// The about box: its system text line by line, the memory figures, the copy button, the
// picture it shows and the button only one customer build has.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "shell/key_nav.h"
#include "shell/windows/about_window.h"
#include "shell/windows/pictures.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Labels are filled up to 21 characters before the colon. Modem lines instead add 14 blanks after
// the number: "Modem 9" is 7 + 14 = 21 wide, but "Modem 10" is 8 + 14 = 22, so its colon stands
// one place further right.
TEST(AboutText, LinesArePaddedTo21AndModemsFromTenAreOneWider) {
    AboutFacts f;
    f.operatingSystem = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    f.userName = QStringLiteral("kasir");
    f.databasePath = QStringLiteral("/home/kasir/.local/share/Tavo-SMS/mysql/data");
    f.bufferPath = QStringLiteral("/home/kasir/.local/share/Tavo-SMS");
    f.appPath = QStringLiteral("/usr/share/tavo-sms");
    // The figures are in kB and are divided by 1024 twice: 16318436 / 1048576 = 15.56, shown with
    // one decimal as 15.6GB.
    f.ramTotalKb = 16318436;  // 15.56 GB
    f.ramUsedKb = 4194304;    // 4 GB exactly
    f.ramFreeKb = 12124132;   // 11.56 GB
    f.administrator = false;
    // Modem 1 has a name, modem 2 is blank and the rest are off, which covers the three kinds of
    // modem line.
    for (int n = 1; n <= 16; ++n) f.modems.push_back(n == 1 ? QStringLiteral("WAVECOM MULTIBAND 900E 1800")
                                                            : n == 2 ? QStringLiteral(" ")
                                                                     : QStringLiteral("OFF"));
    const QStringList lines = aboutSystemText(f).split(QStringLiteral("\r\n"));
    // 8 fact lines and 16 modem lines, and the line end after the last one makes the split yield
    // one empty piece more.
    ASSERT_EQ(lines.size(), 8 + 16 + 1);
    EXPECT_EQ(lines.last(), QString());
    EXPECT_EQ(lines[0], QStringLiteral("Operating System     : Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(lines[1], QStringLiteral("User Name            : kasir"));
    EXPECT_EQ(lines[2], QStringLiteral("Database Path        : /home/kasir/.local/share/Tavo-SMS/mysql/data"));
    EXPECT_EQ(lines[3], QStringLiteral("Buffer Path          : /home/kasir/.local/share/Tavo-SMS"));
    EXPECT_EQ(lines[4], QStringLiteral("APP Path             : /usr/share/tavo-sms"));
    EXPECT_EQ(lines[5], QStringLiteral("APP Version          : 2.7.0.2700"));
    EXPECT_EQ(lines[6], QStringLiteral("RAM                  : 15.6GB(total), 4.0GB(used), 11.6GB(free)"));
    EXPECT_EQ(lines[7], QStringLiteral("isAdministrator      : No"));
    EXPECT_EQ(lines[8], QStringLiteral("Modem 1              : WAVECOM MULTIBAND 900E 1800"));
    // The single blank stands after the blank that follows the colon, so the line ends in two.
    EXPECT_EQ(lines[9], QStringLiteral("Modem 2              :  "));
    EXPECT_EQ(lines[16], QStringLiteral("Modem 9              : OFF"));
    // Modem n stands at index n + 7, so modem 10 is at 17 and modem 16 at 23.
    EXPECT_EQ(lines[17], QStringLiteral("Modem 10              : OFF"));
    EXPECT_EQ(lines[23], QStringLiteral("Modem 16              : OFF"));
    f.administrator = true;
    EXPECT_TRUE(aboutSystemText(f).contains(QStringLiteral("\r\nisAdministrator      : Yes\r\n")));
}

TEST(AboutText, MemoryFiguresComeFromMeminfo) {
    const MemoryFigures m = memoryFromMeminfo(QStringLiteral("MemTotal:       16318436 kB\n"
                                                             "MemFree:         1000000 kB\n"
                                                             "MemAvailable:   12124132 kB\n"
                                                             "Buffers:          300000 kB\n"));
    EXPECT_DOUBLE_EQ(m.totalKb, 16318436);
    // MemAvailable counts as free, not the smaller MemFree, because it includes cache the kernel
    // can give back. Used is the rest: 16318436 - 12124132 = 4194304.
    EXPECT_DOUBLE_EQ(m.freeKb, 12124132);
    EXPECT_DOUBLE_EQ(m.usedKb, 16318436 - 12124132);
    // An older kernel without MemAvailable: the free memory.
    const MemoryFigures old = memoryFromMeminfo(QStringLiteral("MemTotal: 2048 kB\nMemFree: 512 kB\n"));
    EXPECT_DOUBLE_EQ(old.freeKb, 512);
    EXPECT_DOUBLE_EQ(old.usedKb, 1536);
    // This machine's own figures add up.
    const AboutFacts here = currentAboutFacts();
    EXPECT_GT(here.ramTotalKb, 0);
    // Holds on a busy machine too, as long as used is worked out from the same reading as total
    // and free.
    EXPECT_DOUBLE_EQ(here.ramUsedKb + here.ramFreeKb, here.ramTotalKb);
}

// The globals are numbered from 1 and the list of facts from 0, so modem 12 is at index 11. A
// filter of "0" gives "OFF"; otherwise maker and model are trimmed and joined with a blank. With
// both empty only that blank is left, which is why a running but unnamed modem shows " ".
TEST(AboutText, ModemLinesFollowTheRunningModems) {
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
    glo::FILTER_MODEM[1].set(QStringLiteral("2"));
    glo::MODEM_MANUFACTURER[1].set(QStringLiteral("  Huawei "));
    glo::MODEM_MODEL[1].set(QStringLiteral(" E173  "));
    glo::FILTER_MODEM[12].set(QStringLiteral("1"));
    glo::MODEM_MANUFACTURER[12].set({});
    glo::MODEM_MODEL[12].set({});
    const AboutFacts f = currentAboutFacts();
    ASSERT_EQ(f.modems.size(), std::size_t(glo::MAX_MODEM));
    EXPECT_EQ(f.modems[0], QStringLiteral("Huawei E173"));
    EXPECT_EQ(f.modems[1], QStringLiteral("OFF"));
    EXPECT_EQ(f.modems[11], QStringLiteral(" "));
    const QString text = aboutSystemText(f);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Modem 16              : OFF\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nModem 12              :  \r\n")));
    // The modem globals outlast this test, so they are emptied for the following ones.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set({});
    glo::MODEM_MANUFACTURER[1].set({});
    glo::MODEM_MODEL[1].set({});
}

// The setting is trimmed, then used only if it names an existing file. Empty text, the
// "~about.jpg" marker, a missing file and a folder all lead to the built-in picture given as the
// second argument.
TEST(Pictures, ASettingShowsItsFileOnlyWhenItNamesOneThatExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(file, "JPG"));
    const QString builtIn = QStringLiteral(":/zarn/about.jpg");
    const struct {
        QString value;
        QString shown;
    } cases[] = {
        {QString(), builtIn},
        {QStringLiteral("   "), builtIn},
        {QStringLiteral("~about.jpg"), builtIn},
        {QStringLiteral("  ~about.jpg "), builtIn},
        {file, file},
        {QStringLiteral(" ") + file + QStringLiteral(" "), file},
        {dir.filePath(QStringLiteral("hilang.jpg")), builtIn},
        {dir.path(), builtIn},
    };
    for (const auto& c : cases) EXPECT_EQ(pictureToShow(c.value, BUILTIN_ABOUT_PICTURE), c.shown) << c.value.toStdString();
    EXPECT_EQ(pictureToShow({}, BUILTIN_SPLASH_PICTURE), QStringLiteral(":/zarn/splash.jpg"));
    // The built-in pictures are in the program, at their sizes.
    EXPECT_EQ(QImage(builtIn).size(), QSize(500, 150));
    EXPECT_EQ(QImage(QStringLiteral(":/zarn/splash.jpg")).size(), QSize(630, 300));
    // A file that is no picture shows the built-in one.
    const QString broken = dir.filePath(QStringLiteral("rusak.jpg"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bukan gambar");
    f.close();
    // The file exists, so its path passes the first check; the fallback has to come from the
    // failed decoding.
    EXPECT_EQ(loadPicture(broken, BUILTIN_ABOUT_PICTURE).toImage(), QPixmap(builtIn).toImage());
}

// Answers each message box at once and records it as "caption|text", so a click that opens a box
// does not wait for a user. The tailor-made id and the picture setting are emptied after each
// test, since windows read them from globals.
class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& m, const QString&) {
            boxes << caption + QStringLiteral("|") + m;
            return 1;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        glo::ID_TAILORMADE.set({});
        glo::IMAGE_ABOUT.set({});
    }
    QStringList boxes;
};

TEST_F(AboutWindowTest, CopyPutsTheShownTextWithItsLineEndsOnTheClipboard) {
    AboutWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Informasi"));
    EXPECT_TRUE(w.systemText().startsWith(QStringLiteral("Operating System     : ")));
    // The text box keeps its lines apart with "\n" alone, so the comparison converts the line ends
    // first. The clipboard must get the "\r\n" text, which therefore cannot be taken from the box.
    EXPECT_EQ(w.systemBox()->toPlainText(), QString(w.systemText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(w.systemBox()->isReadOnly());
    EXPECT_EQ(w.tabs()->tabText(0), QStringLiteral(" Sistem "));
    EXPECT_EQ(w.tabs()->tabText(1), QStringLiteral(" Pengembang Software "));
    w.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.systemText());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Tavo-SMS|Informasi telah di-copy ke Clipboard.")});
    EXPECT_TRUE(w.keyNav()->enabled());
    // The focused button takes all four arrow keys, given as one bit mask.
    EXPECT_EQ(w.keyNav()->takenKeys(w.copyButton()),
              unsigned(KeyNavClass::Up | KeyNavClass::Down | KeyNavClass::Left | KeyNavClass::Right));
}

TEST_F(AboutWindowTest, ThePictureButtonIsOnlyInTheDovraBuild) {
    // The id must match exactly, case included: "DOVRA" does not show the button.
    for (const char* build : {"", "pxu", "DOVRA", "dovra"}) {
        glo::ID_TAILORMADE.set(QString::fromLatin1(build));
        AboutWindow w;
        // Asks isHidden because the window is never shown: isVisible would be false for its
        // children in any build.
        EXPECT_EQ(!w.picturesButton()->isHidden(), QByteArray(build) == "dovra") << build;
        EXPECT_EQ(w.picturesButton()->accessibleName(), QStringLiteral("Mengubah logo (gambar)"));
    }
}

TEST_F(AboutWindowTest, AMissingPictureFileShowsTheBuiltInPicture) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("toko.jpg"));
    // Has the size of the built-in picture, so only the colour tells the two apart.
    QImage red(500, 150, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file, "JPG"));
    glo::IMAGE_ABOUT.set(file);
    {
        AboutWindow w;
        const QImage shown = w.picture()->pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(500, 150));
        // JPEG is lossy, so the pixel in the middle is checked against limits and not for pure
        // red.
        EXPECT_GT(qRed(shown.pixel(250, 75)), 200);
        EXPECT_LT(qBlue(shown.pixel(250, 75)), 60);
    }
    // The setting still names the file, so the next window has to notice by itself that it is
    // gone.
    ASSERT_TRUE(QFile::remove(file));
    AboutWindow w;
    EXPECT_EQ(w.picture()->pixmap().toImage(), QPixmap(QStringLiteral(":/zarn/about.jpg")).toImage());
}

}  // namespace
}  // namespace tavo

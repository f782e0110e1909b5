// The picture window driven as a user would: what it shows, the file chosen in the file
// dialog, and a save that stores both settings and their globals, or nothing at all.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "shell/key_nav.h"
#include "shell/windows/about_window.h"
#include "shell/windows/birthday_reset_dialog.h"
#include "shell/windows/delete_password_dialog.h"
#include "shell/windows/logo_window.h"
#include "shell/windows/settings_dialog.h"
#include "tests/support/schema_db_test.h"
#include "tests/support/widget_find.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Runs LogoWindow against a schema database, with both picture globals emptied and message boxes
// collected in boxes instead of shown. A typical test goes from chooseIn through the file dialog
// to the window's shown and held values, then to save(), and last compares the konfigurasi_tavo
// rows with the globals. Those globals and the message answerer belong to the process, so SetUp
// and TearDown both reset them. The last test instead opens the shell's windows side by side to
// check their keyboard navigation.
class LogoWindowTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before more is built on it.
        if (HasFatalFailure()) return;
        glo::IMAGE_ABOUT.set({});
        glo::IMAGE_SPLASH.set({});
        // Answering 1 keeps a box from blocking the test, and the caption|text form lets one
        // comparison cover both parts.
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& m, const QString&) {
            boxes << caption + QStringLiteral("|") + m;
            return 1;
        });
        ASSERT_TRUE(dir.isValid());
        picture = dir.filePath(QStringLiteral("toko.jpg"));
        // 630 x 300 is the splash size named in the file dialog's title; the plain green is
        // recognised later by a single pixel.
        QImage green(630, 300, QImage::Format_RGB32);
        green.fill(Qt::green);
        ASSERT_TRUE(green.save(picture, "JPG"));
    }
    void TearDown() override {
        // The answerer captured this, so it goes before the fixture does.
        setHeadlessMessageAnswerer({});
        glo::IMAGE_ABOUT.set({});
        glo::IMAGE_SPLASH.set({});
        SchemaDbTest::TearDown();
    }
    // Counts rows instead of reading the value, so a key stored with empty text still counts as
    // present.
    static bool present(const QString& key) {
        return dbScalar(QStringLiteral("select count(*) from konfigurasi_tavo where id_config = ?"), {key}).toInt() > 0;
    }
    // Presses a change button and picks path in the file dialog that opens (accepted as
    // typed, so a path that does not exist can be given too).
    static void chooseIn(QPushButton* change, const QString& path, QString* title = nullptr) {
        // The handler is set before the click, because the click runs the modal dialog and comes
        // back only once it has closed.
        test::onNextModal([path, title](QWidget* m) {
            auto* dialog = qobject_cast<QFileDialog*>(m);
            ASSERT_NE(dialog, nullptr);
            if (title) *title = dialog->windowTitle();
            dialog->selectFile(path);
            // done() is public in QDialog but protected in QFileDialog, hence the cast. Unlike
            // accept(), it ends the dialog without checking that the file exists.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
        change->click();
    }

    QTemporaryDir dir;
    QString picture;
    QStringList boxes;
};

TEST_F(LogoWindowTest, EmptySettingsShowTheBuiltInPicturesAndAnUnchangedSaveStoresThemAsRead) {
    LogoWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mengganti Logo (gambar)"));
    EXPECT_EQ(w.aboutShown(), QStringLiteral(":/zarn/about.jpg"));
    EXPECT_EQ(w.splashShown(), QStringLiteral(":/zarn/splash.jpg"));
    EXPECT_EQ(w.aboutPicture()->pixmap().toImage(), QPixmap(QStringLiteral(":/zarn/about.jpg")).toImage());
    ASSERT_TRUE(w.save());
    // The values are empty, so only the row count proves that the save wrote them; the built-in
    // resource paths must not end up in the store.
    EXPECT_TRUE(present(QStringLiteral("IMGABOUT")));
    EXPECT_TRUE(present(QStringLiteral("IMGSPLASH")));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")), QString());
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGSPLASH")), QString());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LogoWindowTest, AChosenFileIsShownAndASaveStoresBothKeysAndGlobals) {
    // The about picture is left alone in this test, so its row after the save shows that unchanged
    // values are written too.
    glo::IMAGE_ABOUT.set(QStringLiteral("~about.jpg"));
    LogoWindow w;
    QString title;
    chooseIn(w.splashButton(), picture, &title);
    EXPECT_EQ(title, QStringLiteral("Lokasi File Gambar 630 x 300 pixel"));
    EXPECT_EQ(w.splashValue(), picture);
    EXPECT_EQ(w.splashShown(), picture);
    // JPEG is lossy, so the green near the middle is checked against a threshold instead of the
    // exact 255.
    EXPECT_GT(qGreen(w.splashPicture()->pixmap().toImage().pixel(300, 150)), 200);
    EXPECT_EQ(glo::IMAGE_SPLASH.get(), QString());  // nothing before the save
    ASSERT_TRUE(w.save());
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")), QStringLiteral("~about.jpg"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGSPLASH")), picture);
    EXPECT_EQ(glo::IMAGE_ABOUT.get(), QStringLiteral("~about.jpg"));
    EXPECT_EQ(glo::IMAGE_SPLASH.get(), picture);
}

TEST_F(LogoWindowTest, AChoiceLeftWithKeluarChangesNoSettingAndNoGlobal) {
    LogoWindow w;
    // Shown first, so that the later isVisible() check proves Keluar closed it.
    w.show();
    QString title;
    chooseIn(w.aboutButton(), picture, &title);
    EXPECT_EQ(title, QStringLiteral("Lokasi File Gambar 500 x 150 pixel"));
    EXPECT_EQ(w.aboutShown(), picture);
    test::click(&w, QStringLiteral("Keluar"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(present(QStringLiteral("IMGABOUT")));
    EXPECT_EQ(glo::IMAGE_ABOUT.get(), QString());
}

TEST_F(LogoWindowTest, AChosenFileThatIsNotThereIsReportedYetKeptForTheSave) {
    LogoWindow w;
    const QString missing = dir.filePath(QStringLiteral("hilang.jpg"));
    chooseIn(w.aboutButton(), missing);
    // Comparing the whole list also proves that just one box appeared.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Program|File gambar tidak ditemukan.")});
    EXPECT_EQ(w.aboutShown(), QStringLiteral(":/zarn/about.jpg"));  // the old picture stays
    // What is shown and what is held part ways here: the picture falls back, the value does not.
    EXPECT_EQ(w.aboutValue(), missing);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")), missing);
    EXPECT_EQ(glo::IMAGE_ABOUT.get(), missing);
}

TEST_F(LogoWindowTest, AFailedWriteStoresNeitherPictureAndKeepsTheGlobalsAndTheWindow) {
    // An older row and global give the rollback something to return to. The trigger below refuses
    // only IMGSPLASH, so a new IMGABOUT value left in the table would mean the two writes do not
    // share one transaction.
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT"), QStringLiteral("/lama/logo.jpg")));
    glo::IMAGE_ABOUT.set(QStringLiteral("/lama/logo.jpg"));
    ASSERT_TRUE(dbExec(QStringLiteral(
        "create trigger refuse_splash before insert on konfigurasi_tavo for each row "
        "begin if new.id_config = 'IMGSPLASH' then signal sqlstate '45000' set message_text = 'refused'; "
        "end if; end")));
    LogoWindow w;
    w.show();
    chooseIn(w.aboutButton(), picture);
    chooseIn(w.splashButton(), picture);
    EXPECT_FALSE(w.save());
    // Fatal, because boxes[0] below needs an entry.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("refused"))) << boxes[0].toStdString();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")), QStringLiteral("/lama/logo.jpg"));
    EXPECT_FALSE(present(QStringLiteral("IMGSPLASH")));
    EXPECT_EQ(glo::IMAGE_ABOUT.get(), QStringLiteral("/lama/logo.jpg"));
    EXPECT_EQ(glo::IMAGE_SPLASH.get(), QString());
    EXPECT_TRUE(w.isVisible());

    // Once the store takes it again, the same window saves both.
    ASSERT_TRUE(dbExec(QStringLiteral("drop trigger refuse_splash")));
    // No file is chosen again: both choices outlived the failed save.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")), picture);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("IMGSPLASH")), picture);
    EXPECT_EQ(glo::IMAGE_SPLASH.get(), picture);
}

TEST_F(LogoWindowTest, TheExitFlagClosesItUnsaved) {
    LogoWindow w;
    w.show();
    chooseIn(w.aboutButton(), picture);
    // The window has to notice the flag by itself while events are processed; the ten-second limit
    // turns a window that never closes into a failed check instead of a hang.
    glo::FLAG_EXIT_PROGRAM = 1;
    QElapsedTimer t;
    t.start();
    while (w.isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Put back before the checks, since the flag would also close windows of later tests.
    glo::FLAG_EXIT_PROGRAM = 0;
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(present(QStringLiteral("IMGABOUT")));
    EXPECT_EQ(glo::IMAGE_ABOUT.get(), QString());
}

// Every window of the shell moves on with Enter and the arrow keys once it is open.
TEST_F(LogoWindowTest, EveryShellWindowOwnsAStartedKeyboardNavigation) {
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new SettingsDialog);
    windows.emplace_back(new DeletePasswordDialog(DeletePasswordDialog::Purpose::DeleteSms));
    windows.emplace_back(new DeletePasswordDialog(DeletePasswordDialog::Purpose::ChangeSettings));
    windows.emplace_back(new BirthdayResetDialog);
    windows.emplace_back(new AboutWindow);
    windows.emplace_back(new LogoWindow);
    for (const auto& w : windows) {
        // Only direct children count, so a navigation object owned by an inner widget does not
        // pass for the window's own.
        const auto navs = w->findChildren<KeyNavClass*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(navs.size(), 1) << w->objectName().toStdString();
        EXPECT_TRUE(navs[0]->enabled()) << w->objectName().toStdString();
    }

    // In the password prompt Enter leaves the field for OK; Enter there answers.
    auto* prompt = static_cast<DeletePasswordDialog*>(windows[1].get());
    prompt->show();
    // Focus and key events depend on an active window, so the test waits for activation before
    // typing.
    QApplication::setActiveWindow(prompt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    prompt->passwordField()->setFocus();
    QTest::keyClicks(prompt->passwordField(), QStringLiteral("rahasia"));
    QTest::keyClick(prompt->passwordField(), Qt::Key_Return);
    // A plain QDialog would press its default button on Enter; here the first Enter must only move
    // the focus.
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->focusWidget(), test::byName<QPushButton>(prompt, QStringLiteral("OK")));
}

}  // namespace
}  // namespace tavo

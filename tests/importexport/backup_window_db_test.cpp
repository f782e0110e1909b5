// The dialogs "Backup Data" and "Restore Data" driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "common/db.h"
#include "importexport/backup_restore.h"
#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "importexport/windows/backup_window.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/widget_find.h"
#include "utility/vum.h"

using namespace tavo;

namespace {

// Drives the backup and restore dialog through its pages by clicking buttons and filling in
// fields, then checks messages, button states and the resulting file or row. The dialog starts the
// work on a click and follows it with a timer, so the tests keep the event loop running until it
// closes or changes page. Messages go to an answerer that records them in shown_ and returns
// answer_, so nothing waits for a person. TearDown joins the workers first, since they could still
// use the answerer or the INI path that it resets next.
class ArchiveWindowTest : public test::RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        if (HasFatalFailure()) return;
        // A short tick makes the dialogs notice finished work quickly. The setting is global, so
        // TearDown puts back 1000.
        vadrel::setTickMs(20);
        setBackupPasswordIniForTests(dir_.filePath("tavo-sms.INI"));
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            shown_ << m;
            return answer_;
        });
        BACKUP_STATE.STATUS = -1;
        RESTORE_STATE.STATUS = -1;
    }
    void TearDown() override {
        vadrel::joinLibraryWorkers();
        setHeadlessMessageAnswerer({});
        setBackupPasswordIniForTests({});
        vadrel::setTickMs(1000);
        RowsFixture::TearDown();
    }
    // Lets the dialog's timer run until it closes itself (or the time is up).
    static bool runUntilClosed(QWidget& w, int ms = 60000) {
        // The dialog's timer fires only while this thread processes events, so a plain sleep would
        // keep it open. The result is false when the time runs out first.
        QElapsedTimer t;
        t.start();
        while (w.isVisible() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !w.isVisible();
    }

    QStringList shown_;
    int answer_ = 1;
};

}  // namespace

TEST_F(ArchiveWindowTest, BackupThenRestoreThroughTheDialogs) {
    QTemporaryDir target;
    dbExec("insert into template values (1, 'T1', 'isi')");
    QString archive;
    {
        vadrel::ArchiveDialog w(vadrel::ArchiveDialog::Mode::Backup);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Backup Data");
        EXPECT_EQ(w.page(), 1);
        // Page 1 has nothing before it, so the back button must be off.
        EXPECT_FALSE(test::byName(&w, "Kembali")->isEnabled());
        EXPECT_TRUE(QRegularExpression("^Backup-Tavo-SMS-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d$")
                        .match(w.nameEdit()->text())
                        .hasMatch())
            << w.nameEdit()->text().toStdString();
        test::click(&w, "Lanjut");
        EXPECT_EQ(w.page(), 2);
        EXPECT_FALSE(test::byName(&w, "Lanjut")->isEnabled());
        // Makes sure that the path is empty, whatever the dialog put there, so the click must be
        // refused with a message and stay on page 2.
        w.pathEdit()->clear();
        test::click(&w, "Proses Backup");
        ASSERT_EQ(shown_.size(), 1);
        EXPECT_EQ(shown_[0], "Sebutkan letak Folder tempat file hasil backup nantinya.\r\nTekan tombol Pilih Folder.");
        EXPECT_EQ(w.page(), 2);
        // The folder does not exist yet and has a blank in its name; the backup has to create it.
        const QString folder = target.filePath("sub folder");
        w.pathEdit()->setText(folder);
        w.nameEdit()->setText("Cadangan");
        test::click(&w, "Proses Backup");
        EXPECT_EQ(w.page(), 3);
        // While the work runs on page 3 the user must not be able to leave the dialog.
        EXPECT_FALSE(test::byName(&w, "Keluar")->isEnabled());
        ASSERT_TRUE(runUntilClosed(w));
        EXPECT_EQ(shown_.last(), "Backup telah selesai.\r\n\r\nTekan tombol OK untuk keluar dari dialog.\r\n"
                                 "Tekan tombol Buka untuk melihat letak file backup.");
        // The name was entered without an ending, so the .tbk comes from the backup.
        archive = folder + "/Cadangan.tbk";
        EXPECT_TRUE(QFileInfo::exists(archive));
        EXPECT_EQ(vadrel::userRegistryValue(vadrel::REG_KEY_TAVO_SMS, "BackupFolder"), folder);
    }
    // With the row gone, the final select can find its text only if the restore brought it back.
    dbExec("delete from template");
    // The next block expects exactly one message after its first refused click, so the messages of
    // the backup must go.
    shown_.clear();
    {
        vadrel::ArchiveDialog w(vadrel::ArchiveDialog::Mode::Restore);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Restore Data");
        test::click(&w, "Lanjut");
        test::click(&w, "Proses Restore");
        ASSERT_EQ(shown_.size(), 1);
        EXPECT_EQ(shown_[0], "Sebutkan letak File backup yang akan di-Restore.\r\nTekan tombol Pilih File.");
        w.pathEdit()->setText(archive);
        test::click(&w, "Proses Restore");
        ASSERT_TRUE(runUntilClosed(w));
        EXPECT_EQ(shown_.last(), "Restore Data telah selesai.\r\n\r\nTekan tombol OK untuk keluar dari dialog.");
    }
    EXPECT_EQ(dbScalar("select pesan_sms from template where id_template = 1").toString(), "isi");
}

// A failure must not close the dialog. It goes back to page 2 with its buttons usable, so the user
// can choose another file; the wait therefore watches the page instead of the window.
TEST_F(ArchiveWindowTest, AFailedRestoreReturnsToTheFilePage) {
    QTemporaryDir dir;
    vadrel::ArchiveDialog w(vadrel::ArchiveDialog::Mode::Restore);
    w.show();
    test::click(&w, "Lanjut");
    w.pathEdit()->setText(dir.filePath("tidak-ada.tbk"));
    test::click(&w, "Proses Restore");
    QElapsedTimer t;
    t.start();
    while (w.page() == 3 && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(w.page(), 2);
    EXPECT_TRUE(test::byName(&w, "Proses Restore")->isEnabled());
    EXPECT_TRUE(test::byName(&w, "Keluar")->isEnabled());
    EXPECT_FALSE(test::byName(&w, "Lanjut")->isEnabled());
    // The state has to be idle again, or a second attempt would start from the result of the
    // failed one.
    EXPECT_EQ(RESTORE_STATE.STATUS.load(), -1);
}

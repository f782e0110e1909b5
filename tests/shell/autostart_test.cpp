// Start at log-on: the desktop entry under a temporary XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "shell/autostart.h"

namespace tavo {
namespace {

// Runs the start-at-log-on functions against a real desktop entry file and reads the result back
// as text. The fixture points XDG_CONFIG_HOME at a fresh temporary folder before a test and
// restores the old value after it, so the user's own autostart folder stays untouched. The tests
// switch the entry on and off directly, then through the sync call that compares it with a program
// path, and last with a folder that cannot be made.
class Autostart : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the assertion: TearDown runs even when SetUp fails, and would otherwise
        // write back an empty value.
        old_ = qgetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", old_); }
    QString entryText() const {
        QFile f(dir_.path() + QStringLiteral("/autostart/tavo-sms.desktop"));
        // A missing file reads as empty text, so a check on its content fails instead of crashing.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir_;
    QByteArray old_;
};

TEST_F(Autostart, EntryIsWrittenAndRemoved) {
    EXPECT_FALSE(runAtStartupEnabled());
    ASSERT_TRUE(setRunAtStartup(true, QStringLiteral("/opt/tavo sms/bin/tavo-sms")));
    const QString text = entryText();
    // The space in the path forces the quotes; /usr/bin/tavo-sms in the next test is written
    // without them.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/tavo sms/bin/tavo-sms\" autorun\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(runAtStartupEnabled());
    EXPECT_TRUE(setRunAtStartup(false));
    EXPECT_FALSE(runAtStartupEnabled());
    EXPECT_TRUE(setRunAtStartup(false));  // already gone
}

TEST_F(Autostart, SyncWritesAMissingOrForeignEntryAndRemovesAnUnwantedOne) {
    const QString program = QStringLiteral("/usr/bin/tavo-sms");
    EXPECT_FALSE(autostartEntryRunsProgram(program));
    ASSERT_TRUE(syncRunAtStartup(true, program));
    EXPECT_TRUE(autostartEntryRunsProgram(program));

    // An entry of another program file is rewritten; a matching one is left as it is.
    ASSERT_TRUE(setRunAtStartup(true, QStringLiteral("/old/place/tavo-sms")));
    EXPECT_FALSE(autostartEntryRunsProgram(program));
    ASSERT_TRUE(syncRunAtStartup(true, program));
    EXPECT_TRUE(entryText().contains(QStringLiteral("Exec=/usr/bin/tavo-sms autorun\n")));
    QFile f(dir_.path() + QStringLiteral("/autostart/tavo-sms.desktop"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // This extra line is a marker: it survives the sync below only if a matching entry is not
    // written again.
    f.write("Comment=kept\n");
    f.close();
    ASSERT_TRUE(syncRunAtStartup(true, program));
    EXPECT_TRUE(entryText().contains(QStringLiteral("Comment=kept")));

    ASSERT_TRUE(syncRunAtStartup(false, program));
    EXPECT_FALSE(runAtStartupEnabled());
}

TEST_F(Autostart, AnUnwritableFolderFails) {
    QFile blocker(dir_.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(syncRunAtStartup(true, QStringLiteral("/usr/bin/tavo-sms")));
}

}  // namespace
}  // namespace tavo

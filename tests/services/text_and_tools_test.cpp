/*
 * Checks the cleaning of text to a single line and the starting of desktop tools. The cleaning
 * tests are pure input and output. The tool tests share a fixture that narrows PATH to a temporary
 * folder and replaces the real starters with recorders, so a test decides which tools exist and
 * sees what would have been started without any program running.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "common/glo_paths.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Line ends and tabs are removed, not turned into blanks, so "x\n\ny" becomes "xy". Runs of blanks
// then shrink to one and the ends are trimmed: "a \t b" loses its tab, and the two blanks left
// become one. Other characters, even a zero character, stay.
TEST(servicesVirginString, OneCleanLine) {
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"  REG  \r\n  budi", "REG budi"},
        {"a\tb", "ab"},
        {"a \t b", "a b"},
        {" \r\n \t  \n", ""},
        {"", ""},
        {"x\n\ny", "xy"},
        {"  satu   dua  ", "satu dua"},
        {QString("a") + QChar(0) + "'\\ \U0001F600", QString("a") + QChar(0) + "'\\ \U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(VIRGIN_STRING(c.text), c.expected) << c.text.toStdString();
}

TEST(servicesVirginString, LimitOf1600KeptCharacters) {
    EXPECT_EQ(VIRGIN_STRING(QString(3000, u'x')).size(), 1600);
    // Blanks collapsed before counting.
    EXPECT_EQ(VIRGIN_STRING(QString(2000, u' ') + QString(1500, u'y')), QString(1500, u'y'));
    // An emoji that would be split at the limit is dropped whole.
    const QString s = QString(1599, u'z') + QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units, so 1599 + 2 = 1601 passes the limit, and keeping only one
    // unit would leave half a character.
    EXPECT_EQ(VIRGIN_STRING(s), QString(1599, u'z'));
}

// Records messages, started programs and opened addresses in place of the real desktop. A tool
// counts as installed only after install() has put a file of that name into bin_, since PATH holds
// nothing else.
class servicesDesktopTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toUtf8());
        setMessageMode(MessageMode::Headless);
        setHeadlessMessageSink([this](const QString&, const QString& m) { messages_ << m; });
        setDesktopToolStarters(
            [this](const QString& program, const QStringList& args) {
                started_ << (QStringList{program} + args);
                return true;
            },
            [this](const QUrl& url) {
                opened_ << url;
                return true;
            });
    }
    // The starters and the sink capture this fixture, so they must be gone before it is destroyed.
    // PATH is put back for the tests that follow.
    void TearDown() override {
        qputenv("PATH", oldPath_);
        setDesktopToolStarters({}, {});
        setHeadlessMessageSink({});
    }
    void install(const QString& name) {
        QFile f(bin_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The search for a program passes over files that may not be executed, so the mode is
        // needed for the tool to be found.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir bin_;
    QByteArray oldPath_;
    QStringList messages_;
    QList<QStringList> started_;
    QList<QUrl> opened_;
};

TEST_F(servicesDesktopTools, InstalledToolIsStartedWithAnArgumentList) {
    install(QStringLiteral("kcalc"));
    install(QStringLiteral("gnome-control-center"));
    EXPECT_TRUE(RUN_KALKULATOR());
    EXPECT_TRUE(RUN_REGION_AND_LANGUAGE());
    ASSERT_EQ(started_.size(), 2);
    EXPECT_EQ(started_[0], QStringList{bin_.filePath("kcalc")});
    // The argument is a list element of its own, so no shell has to split the command.
    EXPECT_EQ(started_[1], (QStringList{bin_.filePath("gnome-control-center"), QStringLiteral("region")}));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(servicesDesktopTools, MissingToolSaysSoPlainly) {
    EXPECT_FALSE(RUN_NOTEPAD());
    EXPECT_FALSE(RUN_DEVICE_MANAGER());
    EXPECT_FALSE(RUN_PHONE_AND_MODEM());
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_EQ(messages_.size(), 3);
}

TEST_F(servicesDesktopTools, FolderWithBlanksAndQuotesOpensAsOneAddress) {
    // Blanks, quotes and a semicolon would break the path apart if it ever went through a shell
    // command line.
    const QString folder = bin_.filePath(QStringLiteral("my \"data\" folder; rm -rf x"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Blanks around the path are trimmed, while those inside it are kept.
    EXPECT_TRUE(RUN_EXPLORER_FOLDER(QStringLiteral("  ") + folder + QStringLiteral(" ")));
    glo::ROOT_USER_APPDATA.set(bin_.path());
    EXPECT_TRUE(RUN_FOLDER_APPDATA());
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_EQ(opened_[0].toLocalFile(), folder);
    EXPECT_EQ(opened_[1].toLocalFile(), bin_.path());
    EXPECT_FALSE(RUN_EXPLORER_FOLDER(QString()));
}

}  // namespace
}  // namespace tavo

/*
 * Checks how my.ini is read and edited, which port and buffer size are chosen for it, and how
 * cache files move to the public folder. The rule tests are plain tables of input and result,
 * while the others work on real files in temporary folders. The path globals are shared by the
 * whole test program, so the tests that point them at a temporary folder empty them again at the
 * end.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// The input is trimmed first, and anything but 3306 to 3309 falls back to 3308, including empty
// and non-numeric text.
TEST(PortRuleTest, KnownPortsStayOthersBecome3308) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"3306", "3306"}, {" 3307 ", "3307"}, {"3308", "3308"}, {"3309", "3309"},
                 {"3310", "3308"}, {"", "3308"},        {"abc", "3308"}};
    for (const Case& c : cases) EXPECT_EQ(choosePort(c.in), QString(c.out)) << c.in;
}

// A quarter of the memory is raised to the next allowed step: 3000 / 4 = 750 gives 768M, and 4100
// / 4 = 1025 just misses 1024 and gives 1280M. The result stays between 32M and 1280M, so 8192 / 4
// = 2048 is cut to 1280M.
TEST(BufferRuleTest, QuarterOfMemorySnappedUp) {
    struct Case {
        double mb;
        const char* out;
    } cases[] = {{2048, "512M"}, {3000, "768M"}, {8192, "1280M"}, {100, "32M"}, {4096, "1024M"}, {4100, "1280M"}, {0, "32M"}};
    for (const Case& c : cases) EXPECT_EQ(bufferPoolSetting(c.mb), QString(c.out)) << c.mb;
}

TEST(IniFileTest, ChangesOnlyTheKeyAndKeepsOtherLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("my.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# comment\n[mysqld]\nport=3307\nbasedir=\"/usr/\"\n\n[client]\nport=3307\n");
    f.close();
    IniFile ini(path);
    // Section and key are found whatever their case.
    EXPECT_EQ(ini.value("MYSQLD", "Port"), QStringLiteral("3307"));
    ASSERT_TRUE(ini.setValue("mysqld", "port", "3309"));
    // A new key goes below the last filled line of its section, before the blank line, and a new
    // section goes to the end of the file after a blank line.
    ASSERT_TRUE(ini.setValue("mysqld", "innodb_buffer_pool_size", "512M"));
    ASSERT_TRUE(ini.setValue("new", "k", "v"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("# comment\n[mysqld]\nport=3309\nbasedir=\"/usr/\"\ninnodb_buffer_pool_size=512M\n\n"
                             "[client]\nport=3307\n\n[new]\nk=v\n"));
}

TEST(MyIniTest, PortIsReadAndWrittenInBothSections) {
    QTemporaryDir dir;
    glo::ROOT_USER_PUBLIC.set(dir.path());
    setMessageMode(MessageMode::Headless);
    QString shown;
    setHeadlessMessageSink([&](const QString&, const QString& m) { shown = m; });
    GET_PORT_MYINI();  // missing file: message, port unchanged
    EXPECT_TRUE(shown.startsWith(QStringLiteral("file my.ini tidak ditemukan di\r\n")));
    QDir().mkpath(dir.filePath("mysql"));
    IniFile ini(dir.filePath("mysql/my.ini"));
    ini.setValue("mysqld", "port", "3307");
    ini.setValue("client", "port", "3307");
    GET_PORT_MYINI();
    EXPECT_EQ(OWNERSTRING_PORT(), QStringLiteral("3307"));
    PUT_PORT_MYINI(" 3309 ");
    // This object was made before the port was written elsewhere, so its values must follow the
    // file and not an earlier reading.
    EXPECT_EQ(ini.value("mysqld", "port"), QStringLiteral("3309"));
    EXPECT_EQ(ini.value("client", "port"), QStringLiteral("3309"));
    COMMAND_CHECK_MYINI();
    // The quotes are part of the stored value and come back with it.
    EXPECT_EQ(ini.value("mysqld", "datadir"), '"' + dir.filePath("mysql/data/") + '"');
    EXPECT_TRUE(ini.value("mysqld", "innodb_buffer_pool_size").endsWith('M'));
    setHeadlessMessageSink(nullptr);
    glo::ROOT_USER_PUBLIC.set({});
}

TEST(PathsTest, CachesMoveFromTheOldFolderAndThePublicCopyWins) {
    QTemporaryDir pub, old;
    glo::ROOT_USER_PUBLIC.set(pub.path());
    glo::ROOT_USER_APPDATA.set(old.path());
    // A failed assertion leaves only this lambda, not the test. The file is closed when the lambda
    // ends, so the data is on disk before the move.
    auto write = [](const QString& p, const QByteArray& d) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d);
    };
    write(pub.filePath("kontak.dat"), "new");
    write(old.filePath("kontak.dat"), "old");
    write(old.filePath("inbox.dat"), "moved");
    // Takes both roots from the globals, so they must be set before this call.
    SETPATH_TO_APPDATA();
    EXPECT_FALSE(QFile::exists(old.filePath("kontak.dat")));
    EXPECT_FALSE(QFile::exists(old.filePath("inbox.dat")));
    QFile k(pub.filePath("kontak.dat")), i(pub.filePath("inbox.dat"));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly) && i.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), "new");
    EXPECT_EQ(i.readAll(), "moved");
    EXPECT_EQ(glo::INBOX_LIST_TPS.get(), pub.filePath("inbox.dat"));
    EXPECT_TRUE(glo::LOG.get().startsWith(pub.path() + "/Log/"));
    EXPECT_TRUE(QDir(pub.filePath("Log")).exists());

    REMOVE_FILE_BUFFER();
    EXPECT_FALSE(QFile::exists(pub.filePath("kontak.dat")));
    glo::ROOT_USER_PUBLIC.set({});
    glo::ROOT_USER_APPDATA.set({});
}

}  // namespace
}  // namespace tavo

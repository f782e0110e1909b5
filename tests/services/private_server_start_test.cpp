#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/db.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

namespace tavo {
namespace {

TEST(PrivateServerTest, StartsReusesAndStops) {
    test::initTestEnvironment();
    QTemporaryDir dir(QDir::tempPath() + "/tps-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    dir.setAutoRemove(false);
    const QString folder = dir.filePath("mysql");
    PrivateServer first(folder);
    ASSERT_TRUE(first.writeDefaultMyIni(PrivateServer::pickFreePort()));
    QString error;
    ASSERT_TRUE(first.start("tavo", "pw-1'\\x", &error)) << error.toStdString();
    EXPECT_TRUE(first.startedHere());
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(QFile::exists(folder + "/first-start.sql"));  // the one-off account file is gone

    // the program's account works with its password (over the socket)
    DbParams saved = dbParams();
    setDbParams({QString(), 0, first.socketPath(), "tavo", "pw-1'\\x", QString()});
    EXPECT_EQ(dbScalar("SELECT 1").toInt(), 1) << lastDbError().toStdString();
    closeThreadDb();
    setDbParams(saved);

    PrivateServer second(folder);
    ASSERT_TRUE(second.start("tavo", "ignored", &error));
    EXPECT_FALSE(second.startedHere());  // reused: not ours to stop
    EXPECT_TRUE(second.stop());
    EXPECT_TRUE(first.running());

    EXPECT_TRUE(first.stop());
    EXPECT_FALSE(first.running());

    // a later start finds the installed data folder and comes up again
    PrivateServer third(folder);
    ASSERT_TRUE(third.start("tavo", "x", &error)) << error.toStdString();
    EXPECT_TRUE(third.stop());
}

TEST(PrivateServerTest, BusyPortIsReportedPlainly) {
    test::initTestEnvironment();
    QTemporaryDir dir(QDir::tempPath() + "/tps-XXXXXX");
    const int busy = IniFile(glo::ROOT_USER_PUBLIC.get() + "/mysql/my.ini").value("mysqld", "port").toInt();
    ASSERT_GT(busy, 0);
    PrivateServer s(dir.filePath("mysql"));
    ASSERT_TRUE(s.writeDefaultMyIni(busy));
    QString error;
    EXPECT_FALSE(s.start("tavo", "pw", &error));
    EXPECT_TRUE(error.contains(QString::number(busy))) << error.toStdString();
    EXPECT_FALSE(s.running());
}

}  // namespace
}  // namespace tavo

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "common/db.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

namespace tavo {
namespace {

using test::DbTest;

TEST_F(DbTest, BoundValuesRoundTripExactly) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(500)) CHARACTER SET utf8mb4"));
    const QStringList values = {QStringLiteral("O'Brien \"quoted\""), QStringLiteral("back\\slash \\' end\\"),
                                QStringLiteral("emoji 😀🇮🇩 Ünïcödé"), QStringLiteral("'; drop table t; --")};
    for (const QString& v : values) ASSERT_TRUE(dbExec("INSERT INTO t (v) VALUES (?)", {v}));
    const Rows rows = dbSelect("SELECT v FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), static_cast<size_t>(values.size()));
    for (int i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i][0].toString(), values[i]);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (v INT) ENGINE=InnoDB"));
    {
        DbTransaction tx;
        ASSERT_TRUE(tx.started());
        ASSERT_TRUE(dbExec("INSERT INTO t VALUES (1)"));
    }
    {
        DbTransaction tx;
        ASSERT_TRUE(dbExec("INSERT INTO t VALUES (2)"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(dbScalar("SELECT GROUP_CONCAT(v) FROM t").toString(), QStringLiteral("2"));
}

TEST_F(DbTest, EachThreadHasItsOwnConnection) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (v INT)"));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            for (int j = 0; j < 25; ++j) dbExec("INSERT INTO t VALUES (?)", {i});
            closeThreadDb();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(dbScalar("SELECT COUNT(*) FROM t").toInt(), 100);
}

TEST_F(DbTest, ServerSpeaksUtf8mb4AndKeepsTheSqlMode) {
    EXPECT_EQ(dbScalar("SELECT @@character_set_server").toString(), QStringLiteral("utf8mb4"));
    EXPECT_EQ(dbScalar("SELECT @@wait_timeout").toInt(), 86399);
    EXPECT_FALSE(dbScalar("SELECT @@sql_mode").toString().contains("STRICT"));
}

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

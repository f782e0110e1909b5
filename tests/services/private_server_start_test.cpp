#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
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

// Ended: gone, or a zombie nobody reaps (the server runs detached).
bool processEnded(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// Every file below folder that holds text (the data folder's too).
bool anyFileHolds(const QString& folder, const QByteArray& text) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
}

TEST(PrivateServerTest, FirstStartCutOffAfterInstallIsTakenUpAtTheNextStart) {
    test::initTestEnvironment();
    QTemporaryDir dir(QDir::tempPath() + "/tps-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("mysql");
    const QByteArray password = "Gen3rated-Pw-7k";
    // The first start installs the data folder and then finds its port taken.
    const int busy = IniFile(glo::ROOT_USER_PUBLIC.get() + "/mysql/my.ini").value("mysqld", "port").toInt();
    ASSERT_GT(busy, 0);
    {
        PrivateServer first(folder);
        ASSERT_TRUE(first.writeDefaultMyIni(busy));
        QString error;
        ASSERT_FALSE(first.start("tavo", password, &error));
        EXPECT_TRUE(error.contains("/configdb")) << error.toStdString();
        EXPECT_TRUE(QFile::exists(first.dataDir() + "/mysql"));
    }
    EXPECT_FALSE(QFile::exists(folder + "/first-start.sql"));
    EXPECT_FALSE(anyFileHolds(folder, password));  // no clear password left behind

    // The user picks another port; the next start (a new run) makes the account after all.
    const QString port = QString::number(PrivateServer::pickFreePort());
    IniFile(folder + "/my.ini").setValue("mysqld", "port", port);
    IniFile(folder + "/my.ini").setValue("client", "port", port);
    PrivateServer second(folder);
    QString error;
    ASSERT_TRUE(second.start("tavo", password, &error)) << error.toStdString();
    EXPECT_TRUE(dbLoginWorks({QString(), 0, second.socketPath(), "tavo", password, QString()}, 5));
    EXPECT_FALSE(anyFileHolds(folder, password));
    EXPECT_FALSE(QFile::exists(second.accountPendingMark()));
    EXPECT_TRUE(second.stop());

    // Once the account works, a start runs without the script and still logs in.
    PrivateServer third(folder);
    ASSERT_TRUE(third.start("tavo", "not-used-any-more", &error)) << error.toStdString();
    EXPECT_TRUE(dbLoginWorks({QString(), 0, third.socketPath(), "tavo", password, QString()}, 5));
    EXPECT_TRUE(third.stop());
}

TEST(PrivateServerTest, ServerLeftByACrashedRunIsTakenOverOthersAreNot) {
    test::initTestEnvironment();
    QTemporaryDir dir(QDir::tempPath() + "/tps-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("mysql");
    auto crashed = std::make_unique<PrivateServer>(folder);
    ASSERT_TRUE(crashed->writeDefaultMyIni(PrivateServer::pickFreePort()));
    QString error;
    ASSERT_TRUE(crashed->start("tavo", "pw", &error)) << error.toStdString();
    const pid_t serverPid = crashed->pid();
    crashed.reset();  // the run ends without stopping its server

    PrivateServer next(folder);
    ASSERT_TRUE(next.start("tavo", "pw", &error));
    EXPECT_FALSE(next.startedHere());
    EXPECT_TRUE(next.startedByThisProgram());
    ASSERT_TRUE(next.adoptIfStartedByThisProgram());
    EXPECT_TRUE(next.stop());
    EXPECT_FALSE(next.running());
    EXPECT_TRUE(processEnded(serverPid));
    EXPECT_FALSE(QFile::exists(next.ownerRecord()));

    // A server whose start no run of the program recorded is left alone.
    PrivateServer own(folder);
    ASSERT_TRUE(own.start("tavo", "pw", &error));
    QFile::remove(own.ownerRecord());
    PrivateServer other(folder);
    ASSERT_TRUE(other.start("tavo", "pw", &error));
    EXPECT_FALSE(other.adoptIfStartedByThisProgram());
    EXPECT_TRUE(other.stop());
    EXPECT_TRUE(other.running());
    EXPECT_TRUE(own.stop());
}

}  // namespace
}  // namespace tavo

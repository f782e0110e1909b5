// The built program run as a user would: offscreen, in a home of its own whose settings
// point at the test server and a fresh database.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "common/db.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

namespace tavo {
namespace {

class AppProgram : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(home_.isValid());
        // The test home's settings (connection user, password and keys), pointed at the
        // running test server and this test's database.
        const QString from = glo::ROOT_USER_CONFIG.get();
        QDir().mkpath(home_.path() + "/config");
        for (const QString& f : QDir(from).entryList(QDir::Files))
            QFile::copy(from + '/' + f, home_.path() + "/config/" + f);
        IniFile ini(home_.path() + "/config/tavo-sms.INI");
        const PrivateServer server(QDir(glo::ROOT_USER_PUBLIC.get()).filePath("mysql"));
        ini.setValue("database", "socket", server.socketPath());
        ini.setValue("database", "port", QString::number(server.port()));
        ini.setValue("database", "database", databaseName());
    }

    std::unique_ptr<QProcess> start(const QStringList& args = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVO_SMS_HOME", home_.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home_.path() + "/xdg");
        p->setProcessEnvironment(env);
        p->start(TAVO_SMS_EXE, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QString log() const {
        QString all;
        for (const QString& f : QDir(home_.path() + "/data/Log").entryList({"*.txt"}, QDir::Files)) {
            QFile file(home_.path() + "/data/Log/" + f);
            if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
        }
        return all;
    }

    // Waits until the log holds text count times.
    bool waitForLog(const QString& text, int count, int msecs) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < msecs) {
            if (log().count(text) >= count) return true;
            QThread::msleep(50);
        }
        return false;
    }

    static void terminate(QProcess& p) {
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QString setting(const QString& key) const {
        return dbScalar("select id_value from konfigurasi_tavo where id_config = ?", {key}).toString();
    }

    QTemporaryDir home_;
};

TEST_F(AppProgram, FreshStartSecondInstanceSignalShutdownAndAutorunRule) {
    // A home with no data at all and an empty database.
    auto first = start();
    ASSERT_TRUE(waitForLog("Start-up to main window", 1, 60000)) << log().toStdString()
                                                                 << first->readAllStandardOutput().toStdString();
    EXPECT_TRUE(log().contains("Tavo-SMS Versi 2.7.0.2700"));
    EXPECT_EQ(setting("SHUTDOWNNORMAL"), "0");
    EXPECT_EQ(setting("VERSI"), "2.7.0.2700");

    // A second instance ends with the message; one started automatically ends silently.
    auto second = start();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardOutput())
                    .contains("Program is already running, If not displayed on the screen, take a look at the Taskbar."));
    auto silent = start({"autorun"});
    ASSERT_TRUE(silent->waitForFinished(20000));
    EXPECT_EQ(silent->exitCode(), 0);
    EXPECT_TRUE(silent->readAllStandardOutput().isEmpty());

    // SIGTERM takes the orderly shut-down: threads joined, mark written, server left alone.
    terminate(*first);
    EXPECT_EQ(setting("SHUTDOWNNORMAL"), "1");
    EXPECT_TRUE(log().contains("Termination signal: orderly shut-down"));
    EXPECT_FALSE(log().contains("did not end in time")) << log().toStdString();

    // After a normal shut-down an automatic start ends by itself and leaves the mark.
    auto autorun = start({"autorun"});
    ASSERT_TRUE(autorun->waitForFinished(30000));
    EXPECT_EQ(autorun->exitCode(), 0);
    EXPECT_EQ(setting("SHUTDOWNNORMAL"), "1");
    EXPECT_EQ(log().count("Start-up to main window"), 1);

    // A start by hand on the now initialised database reaches the window within 3 s; a
    // modem with a role gets its thread, which the shut-down ends and joins.
    ASSERT_TRUE(dbExec("insert into konfigurasi_tavo (id_config, id_value) values ('FILMODEM1', '2'), "
                       "('PORT1', '/dev/tavo-no-such-port')"));
    auto again = start();
    ASSERT_TRUE(waitForLog("Start-up to main window", 2, 30000));
    terminate(*again);
    const QRegularExpression re("Start-up to main window: (\\d+) ms");
    auto it = re.globalMatch(log());
    long last = -1;
    while (it.hasNext()) last = it.next().captured(1).toLong();
    std::printf("start-up to main window on an initialised database: %ld ms\n", last);
    EXPECT_GE(last, 0);
    EXPECT_LT(last, 3000) << log().toStdString();
}

TEST_F(AppProgram, MaintenanceCommandsPrintWithoutDisplay) {
    ASSERT_TRUE(dbExec("create table sent (id_sent int primary key)"));
    ASSERT_TRUE(dbExec("create table inbox (id_inbox int primary key)"));
    ASSERT_TRUE(dbExec("insert into inbox values (1), (2)"));
    auto info = start({"/info", "/reset"});
    ASSERT_TRUE(info->waitForFinished(30000));
    EXPECT_EQ(info->exitCode(), 0);
    const QString out = QString::fromUtf8(info->readAllStandardOutput());
    EXPECT_TRUE(out.contains("Tavo-SMS versi 2.7.0.2700\n\nJumlah SMS Masuk(Inbox) : 2\nJumlah SMS Keluar(Sent) : 0"))
        << out.toStdString();

    ASSERT_TRUE(dbExec("create table konfigurasi_tavo (id_config varchar(20) primary key, id_value text)"));
    ASSERT_TRUE(dbExec("insert into konfigurasi_tavo values ('FILMODEM1', '2'), ('FILMODEM3', '1'), ('QUOTA1', '5')"));
    auto off = start({"/modemoff"});
    ASSERT_TRUE(off->waitForFinished(30000));
    EXPECT_EQ(off->exitCode(), 0);
    EXPECT_EQ(setting("FILMODEM1"), "0");
    EXPECT_EQ(setting("FILMODEM3"), "0");
    EXPECT_EQ(setting("QUOTA1"), "5");

    auto reg = start({"/reg"});
    ASSERT_TRUE(reg->waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(reg->readAllStandardOutput()).contains("nothing to register"));
    EXPECT_FALSE(QFile::exists(home_.path() + "/data/Log/never"));
}

}  // namespace
}  // namespace tavo

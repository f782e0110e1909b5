#pragma once
// The built program run as a user would, in a home of its own whose settings point at the
// test server and this test's fresh database.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "common/db.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

namespace tavo::test {

class AppProgram : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(home_.isValid());
        // The test home's settings (connection user, password and keys), pointed at the
        // running test server and this test's database.
        const QString from = glo::ROOT_USER_CONFIG.get();
        QDir().mkpath(home_.path() + "/config");
        for (const char* f : {"tavo-sms.INI", "keys.ini"})
            QFile::copy(from + '/' + f, home_.path() + "/config/" + f);
        IniFile ini(home_.path() + "/config/tavo-sms.INI");
        const PrivateServer server(QDir(glo::ROOT_USER_PUBLIC.get()).filePath("mysql"));
        ini.setValue("database", "socket", server.socketPath());
        ini.setValue("database", "port", QString::number(server.port()));
        ini.setValue("database", "database", databaseName());
    }

    // Starts the program offscreen, or with the environment given (a desktop session).
    std::unique_ptr<QProcess> start(const QStringList& args = {},
                                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        auto p = std::make_unique<QProcess>();
        env.insert("TAVO_SMS_HOME", home_.path());
        if (!env.contains("DISPLAY")) env.insert("QT_QPA_PLATFORM", "offscreen");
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
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().right(6000).toStdString();
    }

    QString setting(const QString& key) const {
        return dbScalar("select id_value from konfigurasi_tavo where id_config = ?", {key}).toString();
    }

    QTemporaryDir home_;
};

}  // namespace tavo::test

// The built program run as a user would: offscreen, in a home of its own whose settings
// point at the test server and a fresh database.
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <functional>

#include "database/schema.h"
#include "tests/app/program_fixture.h"

namespace tavo {
namespace {

using test::AppProgram;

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

TEST_F(AppProgram, FailuresEndWithTheirOwnMessageAndAFailureStatus) {
    // A data folder that cannot be made is not "already running".
    QTemporaryDir blocked;
    QFile file(blocked.filePath("data"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVO_SMS_HOME", blocked.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(TAVO_SMS_EXE, QStringList());
    ASSERT_TRUE(p->waitForFinished(30000));
    QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_NE(p->exitCode(), 0);
    EXPECT_TRUE(out.contains("The data folder can not be written, program can not run.")) << out.toStdString();
    EXPECT_FALSE(out.contains("already running")) << out.toStdString();

    // A database the schema check cannot read: the start ends with a failure status.
    QString error;
    ASSERT_TRUE(createCurrentSchema(&error)) << error.toStdString();
    ASSERT_TRUE(dbExec("drop table blacklist"));
    ASSERT_TRUE(dbExec("create table gone (a int)"));
    ASSERT_TRUE(dbExec("create view blacklist as select a from gone"));
    ASSERT_TRUE(dbExec("drop table gone"));
    auto start1 = start();
    ASSERT_TRUE(start1->waitForFinished(60000));
    out = QString::fromUtf8(start1->readAllStandardOutput());
    EXPECT_NE(start1->exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("The database check did not finish, program can not run.")) << out.toStdString();
    EXPECT_FALSE(log().contains("Start-up to main window"));
}

TEST_F(AppProgram, ConfigDbWithoutDisplayTakesThePortAsArgument) {
    const QString myIni = home_.path() + "/data/mysql/my.ini";
    const auto run = [&](const QStringList& args, QString* out) {
        auto p = start(args);
        if (!p->waitForFinished(20000)) {
            p->kill();
            p->waitForFinished();
            *out = QStringLiteral("did not end");
            return -1;
        }
        *out = QString::fromUtf8(p->readAllStandardOutput());
        return p->exitCode();
    };
    QString out;
    // Without my.ini neither command can do its work: each says so and fails.
    for (const QStringList& args : {QStringList{"/configdb", "3307"}, QStringList{"/myini"}}) {
        EXPECT_NE(run(args, &out), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(out.contains("file my.ini tidak ditemukan di")) << out.toStdString();
    }
    QDir().mkpath(home_.path() + "/data/mysql");
    {
        QFile f(myIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[mysqld]\nport=3308\n\n[client]\nport=3308\n");
    }
    EXPECT_EQ(run({"/configdb"}, &out), 0);
    EXPECT_TRUE(out.contains("sekarang berada pada Port 3308")) << out.toStdString();
    EXPECT_EQ(run({"/configdb", "3307"}, &out), 0);
    EXPECT_TRUE(out.contains("Data telah disimpan.")) << out.toStdString();
    EXPECT_EQ(IniFile(myIni).value("mysqld", "port"), "3307");
    EXPECT_EQ(IniFile(myIni).value("client", "port"), "3307");
    for (const char* bad : {"3310", "80", "abc", "33070"}) {
        EXPECT_NE(run({"/configdb", bad}, &out), 0) << bad;
        EXPECT_TRUE(out.contains("tidak bisa dipakai")) << bad << ": " << out.toStdString();
        EXPECT_EQ(IniFile(myIni).value("mysqld", "port"), "3307") << bad;
    }
}

// Ended: gone, or a zombie nobody reaps (the server runs detached).
bool processEnded(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

TEST_F(AppProgram, PrivateServerIsRestartedWhenItDiesAndStoppedOnEveryExit) {
    // The program's own server in this home, on a port nobody uses.
    IniFile ini(home_.path() + "/config/tavo-sms.INI");
    ini.setValue("database", "socket", "");
    ini.setValue("database", "port", "");
    const PrivateServer server(home_.path() + "/data/mysql");
    ASSERT_TRUE(PrivateServer(server.folder()).writeDefaultMyIni(PrivateServer::pickFreePort()));
    const auto serverPid = [&] { return server.pid(); };
    const auto waitFor = [](const std::function<bool()>& done, int msecs) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > msecs) return false;
            QThread::msleep(20);
        }
        return true;
    };

    auto first = start();
    ASSERT_TRUE(waitForLog("Start-up to main window", 1, 90000)) << log().toStdString();
    const pid_t killed = serverPid();
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    // Restarted, with one notice; the failures meanwhile are logged once a minute at most.
    ASSERT_TRUE(waitForLog("Database server started again", 1, 30000)) << log().toStdString();
    EXPECT_NE(serverPid(), killed);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(log().count("Database server ended unexpectedly"), 1);
    EXPECT_EQ(log().count("Server database berhenti"), 1) << log().toStdString();
    QThread::msleep(3000);  // the engines' next passes reach the new server
    const QString out = QString::fromUtf8(first->readAllStandardOutput());
    EXPECT_LE(out.count("Maaf, Tavo-SMS mengalami error."), 1) << out.toStdString();

    // A crash leaves the server running; the next run's orderly exit stops it.
    const pid_t orphan = serverPid();
    first->kill();
    first->waitForFinished();
    QThread::msleep(500);
    EXPECT_FALSE(processEnded(orphan));
    auto second = start();
    ASSERT_TRUE(waitForLog("Start-up to main window", 2, 60000)) << log().toStdString();
    EXPECT_TRUE(log().contains("left running by an earlier run"));
    terminate(*second);
    EXPECT_TRUE(processEnded(orphan));
    EXPECT_FALSE(server.running());

    // A termination signal during start-up still stops the server this run started.
    auto third = start();
    ASSERT_TRUE(waitFor([&] { return serverPid() > 0 && !processEnded(serverPid()) && server.running(); }, 60000));
    const pid_t started = serverPid();
    ::kill(static_cast<pid_t>(third->processId()), SIGTERM);
    ASSERT_TRUE(third->waitForFinished(60000));
    EXPECT_EQ(third->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(waitFor([&] { return processEnded(started); }, 10000));
    EXPECT_FALSE(server.running());
    std::printf("signal taken during start-up: %s\n",
                log().contains("Termination signal during start-up") ? "yes" : "no (after it)");
}

}  // namespace
}  // namespace tavo

// The built program run as a user would: offscreen, in a home of its own whose settings
// point at the test server and a fresh database.
#include <QRegularExpression>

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

}  // namespace
}  // namespace tavo

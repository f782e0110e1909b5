// Failures while the database is out of reach: one box per outage, the same failure
// logged once a minute at most.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "tests/support/db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

class LogOutage : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        if (HasFatalFailure()) return;
        glo::LOG.set(dir_.filePath("log.txt"));
        setMessageMode(MessageMode::Headless);
        setHeadlessMessageSink([this](const QString&, const QString& m) { boxes_ << m; });
        clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0)));
    }
    void TearDown() override {
        setHeadlessMessageSink(nullptr);
        clock::reset();
        glo::LOG.set({});
        test::DbTest::TearDown();
    }
    QString log() const {
        QFile f(dir_.filePath("log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Points this process at a server that does not answer, or back at the test server.
    void serverGone(bool gone) {
        if (gone) {
            saved_ = dbParams();
            DbParams p = saved_;
            p.host.clear();
            p.socket = dir_.filePath("no-server.sock");
            setDbParams(p);
        } else {
            setDbParams(saved_);
        }
    }
    QTemporaryDir dir_;
    QStringList boxes_;
    DbParams saved_;
};

TEST_F(LogOutage, OneBoxPerOutageAndTheSameFailureOnceAMinute) {
    ASSERT_TRUE(dbExec("select 1"));
    serverGone(true);
    QString error;
    EXPECT_FALSE(dbExec("select 1", {}, &error));
    EXPECT_TRUE(dbConnectionLost());
    for (int pass = 0; pass < 30; ++pass) {  // three engines, each failing every 2 s for a minute
        WRITE_LOGEX("SMS_DIALOG_MASKING.Reading_Outbox", error, "select id_outbox from outbox", 1);
        WRITE_LOGEX("Get_Trigger_Sent_Jadwal", error, "select 1 from sent_jadwal", 1);
        WRITE_LOGEX("Proses_Ultah", error, "select 1 from kontak", 1);
        clock::advance(1900);
    }
    EXPECT_EQ(boxes_.size(), 1) << boxes_.join("\n---\n").toStdString();
    EXPECT_EQ(log().count("Reading_Outbox"), 1) << log().toStdString();
    clock::advance(4000);  // a minute after it was written
    WRITE_LOGEX("SMS_DIALOG_MASKING.Reading_Outbox", error, "select id_outbox from outbox", 1);
    EXPECT_EQ(log().count("Reading_Outbox"), 2);
    EXPECT_TRUE(log().contains("Reading_Outbox (29 more times in the minute before)")) << log().toStdString();
    EXPECT_EQ(boxes_.size(), 1);

    // The server is back: a connection opens, and the next outage gets its own box.
    serverGone(false);
    ASSERT_TRUE(dbExec("select 1"));
    EXPECT_FALSE(dbConnectionLost());
    WRITE_LOGEX("Other.Routine Error", "Duplicate entry '1' for key 'PRIMARY'", "", 1);
    EXPECT_EQ(boxes_.size(), 2);
    serverGone(true);
    EXPECT_FALSE(dbExec("select 1"));
    WRITE_LOGEX("Proses_Ultah", error, "select 1 from kontak", 1);
    WRITE_LOGEX("Proses_Ultah", error + " again", "select 1 from kontak", 1);
    EXPECT_EQ(boxes_.size(), 3);
    serverGone(false);
}

}  // namespace
}  // namespace tavo

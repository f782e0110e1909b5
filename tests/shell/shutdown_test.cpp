#include <gtest/gtest.h>

#include <QStringList>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "database/settings_store.h"
#include "shell/zarn.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using std::chrono::milliseconds;

class ShellShutdown : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        glo::FLAG_EXIT_PROGRAM = 0;
    }
    void TearDown() override {
        // The installed lambdas capture locals of the test body by reference, so they must not
        // outlive it.
        setShutdownJoins({});
        glo::FLAG_EXIT_PROGRAM = 0;
        test::SchemaDbTest::TearDown();
    }
};

TEST_F(ShellShutdown, RolesOffModemsJoinedMarkWrittenFlagSetWorkersJoined) {
    // Starting from "0" means a later "1" can only come from the shutdown.
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("SHUTDOWNNORMAL", "0"));
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("FILMODEM1", "2"));
    glo::FILTER_MODEM[1].set("2");
    glo::FILTER_MODEM[3].set("1");
    // A pending request on modem 3 shows that requests are cleared along with the roles.
    glo::REQUEST[3] = glo::REQ_USSD;
    QStringList steps;
    ShutdownJoins joins;
    joins.modemThreads = [&](milliseconds) {
        // Every role is off before the join, the mark and the flag are not written yet.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) {
            EXPECT_EQ(glo::FILTER_MODEM[n].get(), "0") << n;
            EXPECT_EQ(glo::REQUEST[n].load(), 0) << n;
        }
        EXPECT_EQ(GET_KONFIGURASI_TAVO("SHUTDOWNNORMAL"), "0");
        EXPECT_EQ(glo::FLAG_EXIT_PROGRAM.load(), 0);
        steps << "modems";
        return true;
    };
    joins.workers = [&](milliseconds) {
        EXPECT_EQ(glo::FLAG_EXIT_PROGRAM.load(), 1);
        steps << "workers";
        return true;
    };
    setShutdownJoins(joins);
    EXPECT_TRUE(SHUTDOWN_PROGRAM());
    EXPECT_EQ(steps, QStringList({"modems", "workers"}));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("SHUTDOWNNORMAL"), "1");
    EXPECT_EQ(glo::FLAG_EXIT_PROGRAM.load(), 1);
    EXPECT_EQ(GET_KONFIGURASI_TAVO("FILMODEM1"), "2");  // stored roles stay for the next start
}

TEST_F(ShellShutdown, ThreadThatDoesNotEndIsReportedButTheMarkIsStillWritten) {
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("SHUTDOWNNORMAL", "0"));
    ShutdownJoins joins;
    joins.modemThreads = [](milliseconds) { return false; };
    joins.workers = [](milliseconds) { return true; };
    setShutdownJoins(joins);
    EXPECT_FALSE(SHUTDOWN_PROGRAM({milliseconds(10), milliseconds(10)}));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("SHUTDOWNNORMAL"), "1");
    EXPECT_EQ(glo::FLAG_EXIT_PROGRAM.load(), 1);
}

}  // namespace
}  // namespace tavo

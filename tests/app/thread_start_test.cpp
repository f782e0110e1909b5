/*
 * Checks which background threads START_THREAD_ALL starts and in what order, and how WorkerPool
 * waits for its threads. No engine runs in the first part: Recorder implements the
 * BackgroundThreads interface and writes down each start and pause as text, to be compared with
 * the expected list. Both parts steer through the process-wide glo::FLAG_EXIT_PROGRAM, so it is
 * set before each run and put back to 0 at the end.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <thread>

#include "app/thread_start.h"
#include "common/glo.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

using std::chrono::milliseconds;

class Recorder : public BackgroundThreads {
public:
    QStringList log;
    // The comparison uses the log's length, in which pauses count as well; -1 leaves the flag
    // alone.
    int exitAfter = -1;  // sets the exit flag after this many starts
    void note(const QString& s) {
        log << s;
        if (exitAfter >= 0 && log.size() >= exitAfter) glo::FLAG_EXIT_PROGRAM = 1;
    }
    void startMaskingEngine() override { note("masking"); }
    void startMaskingDelivered() override { note("delivered"); }
    void startMaskingSend() override { note("masking-send"); }
    void startModem(int n) override { note(QStringLiteral("modem%1").arg(n)); }
    void startSynchroniser() override { note("sync"); }
    void startScheduler() override { note("scheduler"); }
    void startNotification() override { note("notification"); }
    void startOutboxDispatcher() override { note("outbox"); }
    void pause(milliseconds ms) override { log << QStringLiteral("wait%1").arg(ms.count()); }
    bool joinModemThreads(milliseconds) override { return true; }
    bool joinWorkers(milliseconds) override { return true; }
};

struct StartCase {
    const char* name;
    QStringList roles;  // slots 1.. (the rest "0")
    long maskingThreads;
    bool exitBefore;
    int exitAfter;
    QStringList expected;
    // The number START_THREAD_ALL returns leaves the modems out: roles 2, 0, 1 lead to nine
    // starts, three for masking, two modems and four more, yet 7 is expected.
    int recorded;
};

TEST(AppThreadStart, TableOfStarts) {
    const QStringList tail{"sync", "scheduler", "notification", "outbox"};
    // With exitAfter 4 the flag rises inside startModem(1). The pause after it is still logged,
    // then modem 2 and the closing four are skipped, and the result is 3.
    const StartCase cases[] = {
        {"every role off", {}, 3, false, -1, QStringList{"masking", "delivered", "masking-send"} + tail, 7},
        {"roles 2, 0, 1", {"2", "0", "1"}, 3, false, -1,
         QStringList{"masking", "delivered", "masking-send", "modem1", "wait100", "modem3", "wait100"} + tail, 7},
        {"any role but 0 starts", {"", "x"}, 5, false, -1,
         QStringList{"masking", "delivered", "masking-send", "modem1", "wait100", "modem2", "wait100"} + tail, 7},
        {"masking count below 1", {}, -1, false, -1, QStringList{"masking", "delivered"} + tail, 6},
        {"exit flag already set", {"2"}, 3, true, -1, {}, 0},
        {"exit flag set during the start", {"2", "2"}, 3, false, 4,
         QStringList{"masking", "delivered", "masking-send", "modem1", "wait100"}, 3},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots beyond the listed roles fall back to 0, which keeps those modems off.
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(c.roles.value(n - 1, QStringLiteral("0")));
        glom::MASKING_JUMLAH_THREAD = c.maskingThreads;
        glo::FLAG_EXIT_PROGRAM = c.exitBefore ? 1 : 0;
        Recorder r;
        r.exitAfter = c.exitAfter;
        EXPECT_EQ(START_THREAD_ALL(r), c.recorded);
        EXPECT_EQ(r.log, c.expected);
    }
    glo::FLAG_EXIT_PROGRAM = 0;
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
}

TEST(AppWorkerPool, JoinsThreadsThatEndOnTheExitFlag) {
    // Must be 0 before the workers start, or they would end at once.
    glo::FLAG_EXIT_PROGRAM = 0;
    WorkerPool pool;
    std::atomic<int> ended{0};
    for (int i = 0; i < 3; ++i)
        pool.spawn(QStringLiteral("w%1").arg(i), [&] {
            while (glo::FLAG_EXIT_PROGRAM.load() == 0) std::this_thread::sleep_for(milliseconds(5));
            ++ended;
        });
    EXPECT_EQ(pool.running(), 3);
    EXPECT_FALSE(pool.joinAll(milliseconds(30)));  // still running: the join gives up
    glo::FLAG_EXIT_PROGRAM = 1;
    // A join that ran out of time can be repeated. This one has to succeed before the test
    // returns, because the workers hold a reference to the local variable ended.
    EXPECT_TRUE(pool.joinAll(milliseconds(5000)));
    EXPECT_EQ(ended.load(), 3);
    EXPECT_EQ(pool.running(), 0);
    glo::FLAG_EXIT_PROGRAM = 0;
}

}  // namespace
}  // namespace tavo

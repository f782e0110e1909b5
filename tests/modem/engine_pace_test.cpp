// The engine's pace through the real modem threads and simulated modems: announced SMS are
// read at once, a modem is refilled before it runs dry, a queued row starts without waiting
// for the dispatcher's tick, and the pause between cycles is the only pause after a send.
#include <algorithm>
#include <map>
#include <set>

#include "tests/modem/engine_fixture.h"

using namespace tavo;
using namespace tavo::test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

class modem_pace : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        // A real ten-second tick: whatever happens sooner was not the tick.
        kiz::setDispatcherTiming({1000, 0, 0});
        // No periodic inbox read within a test (the engine's clock runs fifty times faster).
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::MODEM_AUTO_SINKRON_X_DETIK[n] = 1000000;
    }

    static long commandsStartingWith(const modemsim::ModemSimulator& sim, const std::string& start) {
        const auto cmds = sim.commands();
        return std::count_if(cmds.begin(), cmds.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    }

    static std::vector<long> allSlots() {
        std::vector<long> ids;
        for (int n = 1; n <= glo::MAX_MODEM; ++n)
            for (int s = 1; s <= 3; ++s)
                if (const long id = ARR_MODEM_OUTBOX(n, s)) ids.push_back(id);
        return ids;
    }
};

}  // namespace

TEST_F(modem_pace, AnAnnouncedSmsIsReadLongBeforeThePeriod) {
    auto& sim = addModem(1, QStringLiteral("1"));
    startModem(1);
    ASSERT_TRUE(connected(1));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(commandsStartingWith(sim, "AT+CMGL"), 0);
    const auto t0 = Clock::now();
    sim.receiveSms("+628555", "Halo diumumkan");
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 1; }, 10s));
    EXPECT_LT(Clock::now() - t0, 5s);
    EXPECT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }));
}

TEST_F(modem_pace, TenAnnouncementsInABurstGiveOneRead) {
    modemsim::SimConfig cfg;
    cfg.statusReportMemory = false;  // one listing per read
    auto& sim = addModem(1, QStringLiteral("2"), cfg);
    startModem(1);
    ASSERT_TRUE(connected(1));
    // The burst comes while the modem is busy sending.
    sim.setSendDelay(1500ms);
    const long id = outboxRow(QStringLiteral("+628111"), QStringLiteral("sibuk"), 1);
    SET_ID_OUTBOX_TO_MODEM(1, id, 0, {});
    ASSERT_TRUE(waitFor([&] { return commandsStartingWith(sim, "AT+CMGS") == 1; }));
    for (int i = 0; i < 10; ++i) sim.receiveSms("+62855" + std::to_string(i), "Pesan " + std::to_string(i));
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 10; }, 15s));
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(commandsStartingWith(sim, "AT+CMGL"), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox")), 10);
}

TEST_F(modem_pace, SendingModemsAreRefilledBeforeTheTickAndNoIdIsEverInTwoSlots) {
    auto& sim1 = addModem(1);
    auto& sim2 = addModem(2);
    startModem(1);
    startModem(2);
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(connected(2));
    // Automatic rows that both modems' operator may send: each cycle offers one per modem.
    const QString network = glo::MODEM_NETWORK[1].get().trimmed();
    ASSERT_EQ(glo::MODEM_NETWORK[2].get().trimmed(), network);
    dbExec(QStringLiteral("delete from prefix_area"));
    dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values ('0811', ?)"), {network});
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    constexpr int kRows = 12;
    for (int i = 0; i < kRows; ++i) outboxRow(QStringLiteral("+62811%1").arg(1000 + i), QStringLiteral("isi"), 9901);

    std::atomic<bool> watching{true};
    std::atomic<int> doubles{0};
    std::thread watcher([&] {
        while (watching) {
            auto ids = allSlots();
            std::sort(ids.begin(), ids.end());
            if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) ++doubles;
            std::this_thread::sleep_for(1ms);
        }
    });
    const auto t0 = Clock::now();
    kiz::startDispatcher();
    const bool allSent = waitFor([&] { return count(QStringLiteral("select count(*) from sent")) == kRows; }, 20s);
    const auto took = Clock::now() - t0;
    watching = false;
    watcher.join();
    ASSERT_TRUE(allSent);
    // Without refills the first cycle would offer two rows and the next come after ten seconds.
    EXPECT_LT(took, 9s);
    EXPECT_EQ(doubles.load(), 0);
    std::map<std::string, int> numbers;
    for (const auto* sim : {&sim1, &sim2})
        for (const auto& s : sim->sent()) ++numbers[s.number];
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kRows));
    for (const auto& [number, times] : numbers) EXPECT_EQ(times, 1) << number;
    EXPECT_EQ(count(QStringLiteral("select count(distinct no_handphone) from sent")), kRows);
    EXPECT_FALSE(sim1.sent().empty());
    EXPECT_FALSE(sim2.sent().empty());
}

TEST_F(modem_pace, ARowQueuedIntoAnIdleOutboxIsSentWithoutWaitingForTheTick) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    const auto start = Clock::now();
    kiz::startDispatcher();
    std::this_thread::sleep_for(1500ms);  // idle: nothing queued
    const auto t0 = Clock::now();
    outboxRow(QStringLiteral("+628123"), QStringLiteral("segera"), 1);
    ASSERT_TRUE(waitFor([&] { return commandsStartingWith(sim, "AT+CMGS") == 1; }, 15s));
    const auto queuedToSend = Clock::now() - t0;
    EXPECT_LT(Clock::now() - start, 9s);  // before the dispatcher's first ten-second cycle
    EXPECT_LT(queuedToSend, 4s);
}

TEST_F(modem_pace, RoundRobinOfThreeSecondsSpacesTwoSendsOfOneModemByThreeSeconds) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    glo::TIMER_ROUND_ROBIN = 3000;
    outboxRow(QStringLiteral("+628201"), QStringLiteral("satu"), 1);
    outboxRow(QStringLiteral("+628202"), QStringLiteral("dua"), 1);
    kiz::startDispatcher();
    ASSERT_TRUE(waitFor([&] { return sim.sent().size() == 1; }, 15s));
    const auto first = Clock::now();
    ASSERT_TRUE(waitFor([&] { return sim.sent().size() == 2; }, 15s));
    const auto gap = Clock::now() - first;
    EXPECT_GE(gap, 2900ms);
    EXPECT_LT(gap, 5500ms);  // a second pause of its own would make it six seconds or more
}

TEST_F(modem_pace, AModemSwitchedBackOnTakesItsWaitingRowsWithoutWaitingForTheTick) {
    auto& sim1 = addModem(1);
    addModem(2);  // idle beside it: the dispatcher keeps looking at the outbox
    startModem(1);
    startModem(2);
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(connected(2));
    PAUSE_OUTBOX(1);
    outboxRow(QStringLiteral("+628301"), QStringLiteral("tunggu"), 1);
    const auto start = Clock::now();
    kiz::startDispatcher();
    std::this_thread::sleep_for(2500ms);  // the row was seen while modem 1 could not take it
    EXPECT_EQ(commandsStartingWith(sim1, "AT+CMGS"), 0);
    RESTORE_PAUSED_OUTBOX(1);
    ASSERT_TRUE(waitFor([&] { return commandsStartingWith(sim1, "AT+CMGS") == 1; }, 15s));
    EXPECT_LT(Clock::now() - start, 9s);
}

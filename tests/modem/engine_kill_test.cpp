// Killing the engine in the middle of a send batch loses no SMS and sends none twice,
// except the one the modem took just before the kill.
#include <signal.h>

#include <QProcess>
#include <map>
#include <set>

#include "tests/modem/engine_fixture.h"

using namespace tavo;
using namespace tavo::test;
using namespace std::chrono_literals;

namespace {

class modem_engine_kill : public SchemaDbTest {
protected:
    void TearDown() override {
        for (auto* p : procs_) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
                p->waitForFinished(5000);
            }
            delete p;
        }
        SchemaDbTest::TearDown();
    }
    QProcess* runEngine(const std::string& port) {
        auto* p = new QProcess;
        procs_.push_back(p);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(KILL_RUNNER_PATH), {databaseName(), QString::fromStdString(port)});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    static void killHard(QProcess* p) {
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished(5000);
    }
    std::vector<QProcess*> procs_;
};

}  // namespace

TEST_F(modem_engine_kill, EveryRowIsInOutboxOrSentAfterAKillAndAtMostTheLastIsSentTwice) {
    modemsim::SimConfig cfg;
    cfg.linkPath = (std::filesystem::temp_directory_path() / ("kizkill_" + databaseName().toStdString())).string();
    modemsim::ModemSimulator sim(cfg);
    ASSERT_TRUE(sim.start());
    sim.setSendDelay(150ms);
    constexpr int kRows = 12;
    std::map<QString, long> idOf;
    for (int i = 0; i < kRows; ++i) {
        const QString text = QStringLiteral("pesan nomor %1").arg(i);
        idOf[text] = EngineTest::outboxRow(QStringLiteral("+62811%1").arg(i, 4, 10, QChar(u'0')), text, 1);
    }

    QProcess* first = runEngine(sim.portPath());
    ASSERT_TRUE(sim.waitForSent(4, 20s));
    killHard(first);

    // Right after the kill: each row is in outbox or in sent, never in neither and never in both.
    const auto inTable = [](const char* table, const QString& text) {
        return dbScalar(QStringLiteral("select count(*) from %1 where pesan_sms = ?").arg(QLatin1String(table)), {text})
            .toInt();
    };
    std::set<QString> acceptedBeforeKill;
    for (const auto& s : sim.sent()) acceptedBeforeKill.insert(QString::fromStdString(s.text));
    int unrecorded = 0;
    for (const auto& [text, id] : idOf) {
        const int o = inTable("outbox", text), s = inTable("sent", text);
        EXPECT_EQ(o + s, 1) << text.toStdString();
        if (o == 1 && acceptedBeforeKill.count(text)) ++unrecorded;
    }
    // Only an SMS the modem accepted between its answer and the commit can be unrecorded.
    EXPECT_LE(unrecorded, 1);
    if (unrecorded == 1) std::cout << "The kill fell between the modem's acceptance and the commit: one SMS will go twice.\n";

    // After a restart every row goes out; the only repeat is that one.
    QProcess* second = runEngine(sim.portPath());
    ASSERT_TRUE(waitFor([&] { return dbScalar(QStringLiteral("select count(*) from outbox")).toInt() == 0; }, 30s));
    killHard(second);
    std::map<QString, int> times;
    for (const auto& s : sim.sent()) ++times[QString::fromStdString(s.text)];
    int twice = 0;
    for (const auto& [text, id] : idOf) {
        EXPECT_GE(times[text], 1) << text.toStdString();
        EXPECT_LE(times[text], 2) << text.toStdString();
        if (times[text] == 2) ++twice;
        EXPECT_EQ(inTable("sent", text), 1) << text.toStdString();
    }
    EXPECT_EQ(twice, unrecorded);
}

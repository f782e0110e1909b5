// Killing the engine in the middle of a send batch loses no SMS and sends none twice,
// except the one the modem took just before the kill.
#include <signal.h>

#include <QFile>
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
        QFile::remove(journal());
        QFile::remove(journal() + QStringLiteral(".lock"));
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
        p->start(QStringLiteral(KILL_RUNNER_PATH), {databaseName(), QString::fromStdString(port), journal()});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    static void killHard(QProcess* p) {
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished(5000);
    }
    QString journal() const {
        return QString::fromStdString(
            (std::filesystem::temp_directory_path() / ("kizkill_" + databaseName().toStdString() + ".journal")).string());
    }
    modemsim::SimConfig simConfig() const {
        modemsim::SimConfig cfg;
        cfg.linkPath = (std::filesystem::temp_directory_path() / ("kizkill_" + databaseName().toStdString())).string();
        return cfg;
    }
    std::vector<QProcess*> procs_;
};

}  // namespace

TEST_F(modem_engine_kill, EveryRowIsInOutboxOrSentAfterAKillAndAtMostTheLastIsSentTwice) {
    modemsim::ModemSimulator sim(simConfig());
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
    // Only an SMS the modem accepted between its answer and the commit can be unrecorded; the
    // journal's mark then records it at the restart unless the kill came before the mark.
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
    EXPECT_LE(twice, unrecorded);
}

TEST_F(modem_engine_kill, ASentSmsWhoseRowCouldNotBeCommittedIsRecordedAtTheRestartAndNotSentAgain) {
    modemsim::ModemSimulator sim(simConfig());
    ASSERT_TRUE(sim.start());
    // The sent row cannot be written: the table is away.
    ASSERT_TRUE(dbExec(QStringLiteral("rename table sent to sent_away")));
    const long id = EngineTest::outboxRow(QStringLiteral("+628110001"), QStringLiteral("sekali saja"), 1);
    QProcess* first = runEngine(sim.portPath());
    ASSERT_TRUE(sim.waitForSent(1, 20s));
    // The mark is on disk before the commit is tried; give the engine a few more cycles.
    ASSERT_TRUE(waitFor([&] {
        QFile f(journal());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"ac\":true");
    }, 10s));
    std::this_thread::sleep_for(1s);
    killHard(first);
    EXPECT_EQ(sim.sent().size(), 1u);
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(id)}).toInt(), 1);

    ASSERT_TRUE(dbExec(QStringLiteral("rename table sent_away to sent")));
    QProcess* second = runEngine(sim.portPath());
    ASSERT_TRUE(waitFor([&] { return dbScalar(QStringLiteral("select count(*) from sent")).toInt() == 1; }, 20s));
    std::this_thread::sleep_for(2s);  // time for a wrong second send to show
    killHard(second);
    EXPECT_EQ(sim.sent().size(), 1u);
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from outbox")).toInt(), 0);
    EXPECT_EQ(dbScalar(QStringLiteral("select referensi from sent")).toString(), QString::number(sim.sent()[0].reference));
}

TEST_F(modem_engine_kill, ALongSmsKilledHalfSentGoesOnWithItsRemainingPartsUnderItsReference) {
    modemsim::ModemSimulator sim(simConfig());
    ASSERT_TRUE(sim.start());
    sim.setSendDelay(300ms);
    QString text;
    for (int k = 0; k < 5; ++k) text += QString(153, QChar(u'a' + k));  // 5 parts
    EngineTest::outboxRow(QStringLiteral("+628110002"), text, 1);
    QProcess* first = runEngine(sim.portPath());
    ASSERT_TRUE(sim.waitForSent(2, 20s));
    killHard(first);
    const size_t before = sim.sent().size();
    ASSERT_LT(before, 5u);

    QProcess* second = runEngine(sim.portPath());
    ASSERT_TRUE(waitFor([&] { return dbScalar(QStringLiteral("select count(*) from sent")).toInt() == 1; }, 30s));
    killHard(second);
    const auto sent = sim.sent();
    // One part may go twice (accepted just before the kill, not yet in the journal); never the whole SMS.
    EXPECT_LE(sent.size(), 6u);
    std::set<int> partsSeen;
    for (const auto& s : sent) {
        EXPECT_EQ(s.concatReference, sent[0].concatReference);
        EXPECT_EQ(s.partCount, 5);
        partsSeen.insert(s.partNumber);
    }
    EXPECT_EQ(partsSeen.size(), 5u);
    EXPECT_EQ(dbScalar(QStringLiteral("select pesan_sms from sent")).toString(), text);
    EXPECT_EQ(dbScalar(QStringLiteral("select referensi from sent")).toString().count(u',') , 4);
}

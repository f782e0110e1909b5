// Change-feed figures on the private server: applying inbox feed rows to the cache,
// queueing SMS through the outbox staging, and one synchroniser cycle with nothing to do.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_database.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "database/kespon.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;

namespace {

using bench::dropDatabase;
using bench::freshDatabase;

void freshCaches() {
    for (CacheKind k : ALL_CACHE_KINDS) removeCacheFile(k);
}

// 100 000 inbox rows waiting in the feed, drained into the inbox cache.
void BM_InboxFeedToCache(benchmark::State& state) {
    const long rows = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        freshDatabase();
        freshCaches();
        dbExec(QStringLiteral("insert into inbox(tanggal, no_handphone, pesan_sms, isread) "
                              "select now(), concat('+62811', seq), 'pesan masuk', 0 from seq_1_to_%1")
                   .arg(rows));
        state.ResumeTiming();
        while (dbScalar(QStringLiteral("select count(*) from buffer_table where nama_table = 'inbox'")).toLongLong() > 0)
            CEK_BUFFER_TABLE_INBOX(QStringLiteral("1"));
        state.PauseTiming();
        dropDatabase();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// 10 000 SMS queued through INSERT_OUTBOX into the staging table and moved into the outbox.
void BM_OutboxThroughStaging(benchmark::State& state) {
    const long sms = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        freshDatabase();
        state.ResumeTiming();
        for (long i = 0; i < sms; ++i)
            INSERT_OUTBOX(QStringLiteral("2024-01-01 10:00:00"), QString(), QStringLiteral("+6281100%1").arg(i),
                          QStringLiteral("Balasan otomatis"), 4, 9901, 0, QStringLiteral("A"), QString(), QString(), 0, 1);
        while (dbScalar(QStringLiteral("select count(*) from outbox_2insert")).toLongLong() > 0)
            CEK_BUFFER_TABLE_OUTBOX(QStringLiteral("7"));
        state.PauseTiming();
        dropDatabase();
        state.ResumeTiming();
    }
    state.counters["sms/s"] = benchmark::Counter(double(sms), benchmark::Counter::kIsIterationInvariantRate);
}

// One dispatch of the synchroniser when the feed and the staging tables are empty.
void BM_IdleSynchroniserCycle(benchmark::State& state) {
    freshDatabase();
    freshCaches();
    for (auto _ : state) SINKRON_DISPATCH(true);
    dropDatabase();
}

}  // namespace

BENCHMARK(BM_InboxFeedToCache)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OutboxThroughStaging)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_IdleSynchroniserCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("TAVO_SMS_HOME", qgetenv("TAVO_BENCH_HOME").isEmpty() ? home.path().toLocal8Bit() : qgetenv("TAVO_BENCH_HOME"));
    setMessageMode(MessageMode::Headless);
    setUpFolders();
    // A server of its own on a free port, so a running program or test server is not disturbed.
    QString error;
    if (!START_OWN_DATABASE_SERVICE(&error)) {
        std::fprintf(stderr, "database server did not start: %s\n", qPrintable(error));
        return 1;
    }
    setDrainPauses(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeThreadDb();
    STOP_DATABASE_SERVICE();
    return 0;
}

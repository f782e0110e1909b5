// Compose figures: queueing a group of 10 000 with "<NAMA>" filled per recipient, and the
// first page of an SMS search over 1 000 000 sent cache rows. A plain program: each once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "bench/bench_database.h"
#include "bench/sent_cache_fill.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "compose/queue_sms.h"
#include "compose/sms_search.h"
#include "database/kespon.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;

namespace {

constexpr long GROUP = 10000;
constexpr long SENT_ROWS = 1000000;
// The hits that count as a first page; firstPage stops its clock once this many are found.
constexpr long PAGE = 100;

void queueGroup() {
    if (!bench::freshDatabase()) return;
    // seq_1_to_N is a virtual table of MariaDB's sequence engine, so one statement writes all
    // contacts. The numbers must be formed exactly as in the loop below, for the recipients to
    // match these contacts: 1 gives +6281210000001 on both sides.
    dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) "
                          "select seq, concat('Pelanggan ', seq), concat('+62812', 10000000 + seq) from seq_1_to_%1")
               .arg(GROUP));
    std::vector<sent::Recipient> group;
    for (long i = 1; i <= GROUP; ++i) group.push_back({QStringLiteral("+62812%1").arg(10000000 + i), {}, {}});
    sent::QueueRequest request;
    request.text = QStringLiteral("Halo <NAMA>, pesanan Anda sudah siap diambil.");
    request.channel = 1;
    sent::QueueProgress progress;
    // Started after the contacts and the recipient list are made, so the rate covers
    // queueRecipients alone.
    QElapsedTimer t;
    t.start();
    const sent::QueueResult r = sent::queueRecipients(request, group, progress);
    const double s = double(t.nsecsElapsed()) / 1e9;
    // The first queued text is printed so that the reader can see whether "<NAMA>" was really
    // replaced by a name; the rate alone wouldn't show it.
    const QString sample = dbScalar(QStringLiteral("select pesan_sms from outbox_2insert order by id_outbox limit 1")).toString();
    std::printf("queue a group of %ld with <NAMA>: %ld queued, %.0f rows/s (target at least 1000 rows/s); first: %s\n",
                GROUP, r.queued, double(r.queued) / s, qPrintable(sample));
}

// Milliseconds until the search has found one page of hits (or ended).
double firstPage(const QString& word, long* found) {
    // Shared with the worker, which holds it by reference together with word. Both must outlive
    // the thread, so the function waits for it before returning.
    sent::SearchState state;
    QElapsedTimer t;
    t.start();
    QThread* worker = QThread::create([&] { sent::searchSms(word, state); });
    worker->start();
    double ms = -1;
    while (true) {
        {
            std::lock_guard lock(state.mutex);
            // done ends the loop for a word with fewer than PAGE hits, which would otherwise be
            // waited for forever. found is read under the same lock, so it belongs to the moment
            // that was timed.
            if (state.found >= PAGE || state.done) {
                ms = double(t.nsecsElapsed()) / 1e6;
                *found = state.found;
                break;
            }
        }
        // The lock is released by now, so the worker can go on. A pause of 0.2 ms adds little to a
        // figure measured against 1000 ms.
        QThread::usleep(200);
    }
    // The time is already taken, so the rest of the search is called off. The wait must come
    // before delete, because a QThread may not be destroyed while it runs.
    state.cancel = true;
    worker->wait();
    delete worker;
    return ms;
}

void searchFigures() {
    CacheFile c(CacheKind::Sent);
    c.open();
    // A cache kept from an earlier run in TAVO_BENCH_HOME is used again when its row count is
    // exact; the count is the only test. A temporary folder starts empty and is filled.
    const bool filled = c.count() == SENT_ROWS;
    c.close();
    if (!filled) {
        removeCacheFile(CacheKind::Sent);
        QElapsedTimer t;
        t.start();
        bench::fillSent(SENT_ROWS);
        std::printf("filled %ld sent cache rows in %.1f s\n", SENT_ROWS, double(t.elapsed()) / 1000);
    }
    // A word in every row, and one in a row of a thousand, the nearest far below the newest ids.
    for (const QString& word : {QStringLiteral("terima kasih"), QStringLiteral("nomor 1234")}) {
        long found = 0;
        const double ms = firstPage(word, &found);
        std::printf("search \"%s\" over %ld sent rows: first page (%ld hits) in %.0f ms (target under 1000 ms)\n",
                    qPrintable(word), SENT_ROWS, found, ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Removed with its contents when main returns, so it is declared before the server starts and
    // goes after the server was stopped.
    QTemporaryDir home;
    const QString folder = bench::useBenchHome(home);
    // The paths must be set before the first CacheFile is opened, so that the benchmark fills and
    // removes its own ".bench" files.
    for (CacheKind k : ALL_CACHE_KINDS) cacheInfo(k).path->set(folder + u'/' + cacheInfo(k).table + QStringLiteral(".bench"));
    if (!bench::startBenchServer()) return 1;
    glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
    queueGroup();
    bench::dropDatabase();
    searchFigures();
    bench::stopBenchServer();
    return 0;
}

/*
 * Rewrites the contact name held in cached SMS rows, one cache after another, either on the
 * calling thread or on a worker thread kept in a shared list. A worker runs the rewrite, calls
 * closeThreadDb and then marks itself done under the list's mutex. Finished workers are joined by
 * the next start or wait. Stopping raises a flag that the rewrite reads before each cache and each
 * row.
 */
#include "database/sync_kontak_sms.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "common/db.h"
#include "database/cache_store.h"
#include "database/lookup_kontak.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Target {
    CacheKind kind;
    // Has to match the column order of the cached row: sent rows run id, date, number, message,
    // name, which gives 4, while inbox and outbox rows have the name right after the number, which
    // gives 3.
    int nameField;  // index of NAMA_KONTAK in the stored row
    const char* updateError;
    const char* deleteAllError;
};

const Target TARGETS[] = {
    {CacheKind::Sent, 4, "Background_Sinkronisasi_Kontak_SMS.Update_List_SENT Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_SENT Error. "},
    {CacheKind::Inbox, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_INBOX Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_INBOX Error. "},
    {CacheKind::Outbox, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_OUTBOX Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_OUTBOX Error. "},
    {CacheKind::Draft, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_DRAFT Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_DRAFT Error. "},
    {CacheKind::Spam, 3, "Background_Sinkronisasi_Kontak_SMS.Update_List_SPAM Error. ",
     "Background_Sinkronisasi_Kontak_SMS.Delete_All_Empty_Name_SPAM Error. "},
};

// Refreshes on threads of their own: each is joined once done, and all are stopped and
// joined when the library ends, so none outlives the caches and connections it uses.
std::atomic<bool> stopRequested{false};

bool stopping() { return glo::FLAG_EXIT_PROGRAM || stopRequested.load(); }

struct Workers {
    struct Worker {
        std::thread thread;
        bool done = false;
    };
    std::mutex m;
    std::condition_variable cv;
    std::list<Worker> list;

    // Joins the finished ones; call with m held.
    void joinFinished() {
        for (auto it = list.begin(); it != list.end();) {
            if (!it->done) {
                ++it;
                continue;
            }
            // Joining with m held cannot deadlock: a worker sets done under m as its last act, so
            // once done is seen here the worker no longer needs the mutex.
            it->thread.join();
            it = list.erase(it);
        }
    }
    void stopAll() {
        stopRequested = true;
        std::list<Worker> all;
        {
            // The workers are moved out under the lock but joined without it, since each must take
            // m to mark itself done. Splicing moves the list nodes without copying them, so the
            // reference a worker keeps to its entry stays valid.
            std::lock_guard lock(m);
            all.splice(all.end(), list);
        }
        for (Worker& w : all) w.thread.join();
        stopRequested = false;
    }
    // A process ending without the library's end still joins rather than aborting.
    ~Workers() { stopAll(); }
};
Workers workers;

}  // namespace

void BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& numberIn, const QString& modeIn) {
    const QString number = numberIn.trimmed().left(20);
    // Case and outer spaces do not matter, so " DeleteAll " is accepted; an unknown mode returns
    // before a cache is opened.
    const QString mode = modeIn.trimmed().left(10).toLower();
    const bool update = mode == QLatin1String("update");
    if (!update && mode != QLatin1String("deleteall")) return;
    for (const Target& t : TARGETS) {
        if (stopping()) return;
        const QString name = update ? GET_NAMA_KONTAK(number) : QString();
        CacheFile cache(t.kind);
        if (!cache.open()) {
            MESSAGEEX_NOWAIT(cache.error() + QStringLiteral("\r\nBackground sinkronisasi Kontak-SMS Gagal.\r\nTekan OK."),
                             QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            WRITE_LOG(QString::fromLatin1(update ? t.updateError : t.deleteAllError) + cache.error());
            return;
        }
        cache.begin();
        bool changed = false;
        // An update touches just the rows with this number; deleteall goes through the whole cache
        // and ignores the number.
        const std::vector<QVariantList> rows =
            update ? cache.rowsByKey(QStringLiteral("INO_HANDPHONE"), {number}) : cache.allRows();
        for (QVariantList row : rows) {
            if (stopping()) break;
            row[t.nameField] = name;
            if (!cache.replaceRow(row)) WRITE_LOG(cache.error());
            changed = true;
        }
        // Also reached after a stop, so the batch opened by begin is ended and the cache closed.
        cache.end();
        cache.close();
        if (changed && !stopping()) *cacheInfo(t.kind).refresh = 1;
    }
}

void START_BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& number, const QString& mode) {
    std::lock_guard lock(workers.m);
    workers.joinFinished();
    // m is held until the thread object is stored, so even a refresh that ends at once cannot be
    // marked done and joined too early. The list keeps the address of w fixed while other entries
    // come and go.
    Workers::Worker& w = workers.list.emplace_back();
    w.thread = std::thread([&w, number, mode] {
        BACKGROUND_SINKRONISASI_KONTAK_SMS(number, mode);
        closeThreadDb();
        std::lock_guard l(workers.m);
        w.done = true;
        workers.cv.notify_all();
    });
}

bool waitBackgroundSinkronisasiKontakSms(int msecs) {
    std::unique_lock lock(workers.m);
    // An empty list counts as all done. After a timeout the unfinished workers stay in the list
    // and keep running; the finished ones are still joined below.
    const bool all = workers.cv.wait_for(lock, std::chrono::milliseconds(msecs), [] {
        for (const Workers::Worker& w : workers.list)
            if (!w.done) return false;
        return true;
    });
    workers.joinFinished();
    return all;
}

void stopBackgroundSinkronisasiKontakSms() { workers.stopAll(); }

}  // namespace tavo

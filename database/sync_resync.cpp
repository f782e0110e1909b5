/*
 * Rebuilds list caches from their database tables in two ways. The re-queue path replaces a
 * table's feed entries with one new-row entry per table row and empties the cache, leaving the
 * drains to fill it again; on the GUI thread it can show a window meanwhile. The direct path reads
 * the table and writes the rows into the cache itself, reporting progress as it goes. Both wait
 * for the cache's drain flag before they change the cache and raise its refresh flag after the
 * work, and a check function re-queues the caches that need it.
 */
#include "database/sync_resync.h"

#include "database/windows/focus_box.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "utility/progress_queue.h"
#include "utility/vum.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

struct RequeueDef {
    CacheKind kind;
    std::uint8_t windowKind;
    bool randomInstance;
    QString title;
    QString mainLine;
    QString englishTitle;  // empty: no English texts
    QString englishMain;
    QString englishWait;
    bool modemLine;
    QString logText;
};

// A kind that is not listed gets the first entry, Sent, with its texts and log line. Kinds without
// a window are listed too, because requeueTable takes its log text from here.
const RequeueDef& requeueDef(CacheKind kind) {
    static const std::vector<RequeueDef> defs{
        {CacheKind::Sent, 41, false, "Sinkronisasi - Sent", "Program sedang melakukan sinkronisasi data SMS",
         "Synchronization - Sent", "Tavo-SMS is synchronizing.....", "Please wait......", true, "Sinkronisasi_Sent error."},
        {CacheKind::Inbox, 42, true, "Sinkronisasi - Inbox", "Program sedang melakukan sinkronisasi data SMS.",
         "Synchronization - Inbox", "Tavo-SMS is synchronizing.....", "Please Wait......", true,
         "Sinkronisasi_Inbox error."},
        {CacheKind::Draft, 74, true, "Sinkronisasi - Draft", "Program sedang melakukan sinkronisasi data SMS",
         "Synchronization - Draft", "Tavo-SMS is synchronizing...", "Please wait......", false, "Sinkronisasi_draft error."},
        {CacheKind::SentJadwal, 77, true, "Sinkronisasi - Sent Jadwal", "Program sedang melakukan sinkronisasi data SMS",
         "Synchronization - Schedule Sent", "Tavo-SMS SMS is synchronizing.....", "Please wait......", false,
         "Sinkronisasi_sent_jadwal error."},
        {CacheKind::Kontak, 75, true, "Sinkronisasi - Kontak", "Program sedang melakukan sinkronisasi data kontak.",
         "Synchronization - Contacts", "Tavo-SMS is synchronizing.....", "Please wait......", false,
         "Sinkronisasi_kontak error."},
        {CacheKind::Outbox, 76, false, "Sinkronisasi - Outbox", "Program sedang melakukan sinkronisasi data SMS",
         "Synchronization - Outbox", "Tavo-SMS SMS is synchronizing.....", "Please wait......", false,
         "Sinkronisasi_Outbox error."},
        {CacheKind::Grup, 135, true, "Sinkronisasi - Grup", "Program sedang melakukan sinkronisasi data Grup.", {}, {}, {},
         false, "Sinkronisasi_grup error."},
        // No window of their own: re-queued after a restore and by the start-up check.
        {CacheKind::Spam, 0, true, "Sinkronisasi - Spam", "Program sedang melakukan sinkronisasi data SMS", {}, {}, {},
         false, "Sinkronisasi_spam error."},
        {CacheKind::Blacklist, 0, true, "Sinkronisasi - Blacklist", "Program sedang melakukan sinkronisasi data SMS", {},
         {}, {}, false, "Sinkronisasi_blacklist error."},
    };
    for (const RequeueDef& d : defs)
        if (d.kind == kind) return d;
    return defs.front();
}

// Holds the drain flag of a cache so no drain runs meanwhile.
class DrainHold {
public:
    // Polls every 20 ms until it can switch the flag from 0 to 1. It is not re-entrant: a thread
    // that already holds the same kind would wait for itself until the program exits.
    explicit DrainHold(CacheKind kind) : flag_(*cacheInfo(kind).inProgress) {
        for (;;) {
            // A failed compare_exchange_strong writes the flag's current value into idle, so idle
            // has to start at 0 again on each pass.
            std::uint8_t idle = 0;
            if (flag_.compare_exchange_strong(idle, 1)) {
                held_ = true;
                return;
            }
            // Program exit ends the wait without the flag being taken; held() then returns false.
            if (glo::FLAG_EXIT_PROGRAM) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~DrainHold() {
        // Only the holder clears the flag. After an abandoned wait it still belongs to whoever set
        // it, and clearing it would let a second drain start beside the first.
        if (held_) flag_ = 0;
    }
    bool held() const { return held_; }

private:
    glo::Flag& flag_;
    bool held_ = false;
};

void runRequeueWindow(CacheKind kind) {
    const RequeueDef& def = requeueDef(kind);
    // Qt widgets may be used only on the application's own thread, so a call from another thread,
    // without an application or in headless mode does the plain re-queue with no window.
    const bool gui = qApp && QThread::currentThread() == qApp->thread() && !messageHeadless();
    if (!gui) {
        requeueTable(kind);
        return;
    }
    QDialog dlg;
    new FocusBox(&dlg);
    // An entry without an English title keeps its own texts in both languages, as Grup does.
    const bool english = glo::isEnglish() && !def.englishTitle.isEmpty();
    dlg.setWindowTitle(english ? def.englishTitle : def.title);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(english ? def.englishMain : def.mainLine));
    if (def.modemLine)
        layout->addWidget(new QLabel(english ? QStringLiteral("For meantime, all modems are turn off.")
                                             : QStringLiteral("Untuk sementara semua modem di-OFF-kan sampai proses selesai.")));
    layout->addWidget(new QLabel(english ? def.englishWait : QStringLiteral("Mohon ditunggu......")));
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    layout->addWidget(bar);
    const long id = ADD_THREAD_RECORD(def.windowKind, &dlg);
    dlg.show();
    // Lets the dialog appear before requeueTable blocks this thread. Nothing updates the bar
    // afterwards, so it stays at 0.
    QApplication::processEvents();
    requeueTable(kind);
    dlg.close();
    HAPUS_THREAD_RECORD(id);
}

QString ensureCacheError(CacheFile& cache) {
    if (cache.open()) return {};
    return cache.error();
}

}  // namespace

bool requeueTable(CacheKind kind) {
    const CacheInfo& info = cacheInfo(kind);
    const RequeueDef& def = requeueDef(kind);
    // Held until the function returns, across both the feed refill and the clearing of the cache.
    // A drain running between the two would use up feed rows, and the list rows it had just added
    // would be wiped by clear() with no feed entry left to bring them back.
    DrainHold hold(kind);
    if (!hold.held()) return false;
    // QString::arg fills both places of %1, so a table x with id column y gives: select 'x', y,
    // 'N' from x. The table name thus serves as a stored value and as the source of the rows.
    const QString sql = QStringLiteral(
                            "insert ignore into buffer_table(nama_table, id, flag_record) select '%1', %2, 'N' from %1")
                            .arg(info.table, info.idColumn);
    {
        DbTransaction tx;
        QString err;
        // Pending entries of the table, updates and deletes included, go first. They are no longer
        // needed, since the insert below describes each row the table has now and the cache
        // restarts empty.
        dbExec(QStringLiteral("delete from buffer_table where nama_table = ?"), {info.table});
        // The cache is cleared only after this commit has succeeded, so a failed re-queue leaves
        // the list with the rows it had.
        if (!dbExec(sql, {}, &err) || !tx.commit()) {
            WRITE_LOG(def.logText);
            WRITE_LOG(sql);
            return false;
        }
    }
    // Rows deleted from the table must not stay in the list: the cache starts empty.
    CacheFile cache(kind);
    if (cache.open()) {
        cache.begin();
        cache.clear();
        cache.end();
        cache.close();
    }
    *info.refresh = 1;
    return true;
}

void SINKRONISASI_SENT(const QString&) { runRequeueWindow(CacheKind::Sent); }
void SINKRONISASI_INBOX(const QString&) { runRequeueWindow(CacheKind::Inbox); }
void SINKRONISASI_DRAFT(const QString&) { runRequeueWindow(CacheKind::Draft); }
void SINKRONISASI_SENT_JADWAL(const QString&) { runRequeueWindow(CacheKind::SentJadwal); }
void SINKRONISASI_KONTAK(const QString&) { runRequeueWindow(CacheKind::Kontak); }
void SINKRONISASI_OUTBOX(const QString&) { runRequeueWindow(CacheKind::Outbox); }
void SINKRONISASI_GRUP(const QString&) { runRequeueWindow(CacheKind::Grup); }

int CEK_LIST_CACHES() {
    int n = 0;
    for (CacheKind k : ALL_CACHE_KINDS) {
        if (!cacheNeedsRequeue(k)) continue;
        if (k == CacheKind::Spam || k == CacheKind::Blacklist) {
            // No re-queue window of their own: queue their rows the same way.
            requeueTable(k);
        } else {
            runRequeueWindow(k);
        }
        // Counts the caches that needed a re-queue, whether or not the re-queue succeeded.
        ++n;
    }
    return n;
}

// --- Direct copies -------------------------------------------------------------------

namespace {

struct CopyDef {
    CacheKind kind;
    QString countSql;
    // The columns must stand in the order of the cache's stored row, because the copy takes them
    // over by position.
    QString select;
    // When false, the rows already cached stay and the copy adds just the ids that are missing;
    // Sent is copied this way, the other tables start from an empty cache.
    bool clearFirst;
    QString openError;  // log text when the cache cannot be opened
};

// Copies a table into its cache; progress through key (0: none) or the given progress.
void directCopy(const CopyDef& def, long key, SinkronProgress* progress, const QString& progressText) {
    if (key) UPDATE_QUEUE_PROGRESS(key, 3, 0, 0);
    if (progress) {
        progress->STATUS = 1;
        progress->COUNT = 0;
    }
    // Each return path calls this, so a watcher does not keep seeing status 1 after the copy has
    // ended, and the queue entry of key is removed.
    auto finish = [&] {
        if (progress) progress->STATUS = 2;
        if (key) REMOVE_QUEUE_PROGRESS(key);
    };
    // A copy without a progress object can be stopped only by program exit.
    auto stopRequested = [&] { return glo::FLAG_EXIT_PROGRAM || (progress && progress->STOP); };
    CacheFile cache(def.kind);
    const QString openErr = ensureCacheError(cache);
    if (!openErr.isEmpty()) {
        MESSAGEEX_NOWAIT(openErr + QStringLiteral("\r\nSinkronisasi tidak bisa dilakukan.\r\nTekan OK untuk melanjutkan."),
                         QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        WRITE_LOG(def.openError + openErr);
    }
    if (stopRequested()) {
        if (key) UPDATE_QUEUE_PROGRESS(key, 0, 0, 0);
        finish();
        return;
    }
    // Waits for a running drain of this cache to end before the batch begins, so that two writers
    // do not fill the same list.
    DrainHold hold(def.kind);
    cache.begin();
    if (def.clearFirst) cache.clear();
    bool ok = false;
    QString err;
    // The total serves the progress display alone. The rows come from a separate query, so count
    // and total can differ when the table changes between the two.
    const long total = long(dbScalar(def.countSql, {}, &ok, &err).toLongLong());
    const Rows rows = ok ? dbSelect(def.select, {}, &ok, &err) : Rows{};
    if (!ok) {
        WRITE_LOGEX(def.openError, err, def.select, 1);
        cache.end();
        finish();
        return;
    }
    if (progress) progress->TOTAL = total;
    long count = 0;
    const QDateTime now = clock::now();
    for (const Row& r : rows) {
        // A stop leaves the loop but not the function: the batch is still ended, the cache closed
        // and the refresh flag raised for the rows copied so far.
        if (stopRequested()) break;
        ++count;
        if (key) UPDATE_QUEUE_PROGRESS(key, 3, count, total);
        QVariantList row(r.begin(), r.end());
        // An outbox row without a date gets the time read just before the loop, the same value for
        // all such rows in one copy.
        if (def.kind == CacheKind::Outbox && row[1].isNull()) row[1] = now;
        if (progress) {
            progress->COUNT = count;
            // Column 1 of a contact row is the name, while column 2 of an outbox row is the
            // number. The limit of 100 characters includes the leading text.
            progress->TEXT.set((progressText + row.value(def.kind == CacheKind::Kontak ? 1 : 2).toString()).left(100));
        }
        cache.addRow(row);  // an id already present is skipped
    }
    cache.end();
    cache.close();
    *cacheInfo(def.kind).refresh = 1;
    finish();
}

// The outer query must name its table t. The limit keeps the subquery to one value when several
// contacts share a number; a number without a contact gives null.
const QString NAME_OF_NUMBER = QStringLiteral(
    "(select k.nama_kontak from kontak k where k.no_handphone = t.no_handphone limit 1)");

}  // namespace

// A key that is not a number converts to 0, which switches the queue progress off while the copy
// itself still runs.
void PROSES_SINKRONISASI_SENT(const QString& key) {
    directCopy({CacheKind::Sent, "select count(*) from sent",
                "select t.id_sent, t.tanggal, t.no_handphone, t.pesan_sms, " + NAME_OF_NUMBER +
                    ", '', '', t.id_hardware from sent t order by t.id_sent",
                false, "Proses_Sinkronisasi_Sent.OpenTables Error. "},
               key.trimmed().toLong(), nullptr, {});
}

void PROSES_SINKRONISASI_INBOX(const QString& key) {
    directCopy({CacheKind::Inbox, "select count(*) from inbox",
                "select t.id_inbox, t.tanggal, t.no_handphone, " + NAME_OF_NUMBER +
                    ", t.smsc, t.pesan_sms, t.str_tanggal, t.ikon, t.id_hardware, t.isread from inbox t order by t.id_inbox",
                true, "Proses_Sinkronisasi_Inbox Error. "},
               key.trimmed().toLong(), nullptr, {});
}

void PROSES_SINKRONISASI_GRUP(const QString& key) {
    directCopy({CacheKind::Grup, "select count(*) from grup",
                "select id_grup, alias, nama_grup, jum_kontak, keterangan, rec_timestamp, ikon from grup", true,
                "Proses_Sinkronisasi_Grup Error. "},
               key.trimmed().toLong(), nullptr, {});
}

// Ignores its argument and passes key 0: progress is reported through SINKRON_OUTBOX_PROGRESS,
// whose STOP field can also end the copy early.
void PROSES_SINKRONISASI_OUTBOX(const QString&) {
    directCopy({CacheKind::Outbox, "select count(*) from outbox",
                "select t.id_outbox, t.tanggal, trim(t.no_handphone), trim(" + NAME_OF_NUMBER +
                    "), trim(t.pesan_sms), 0, 0, null, t.id_hardware from outbox t order by t.id_outbox",
                true, "Proses_Sinkronisasi_Outbox Error."},
               0, &SINKRON_OUTBOX_PROGRESS, QStringLiteral("Sinkron Outbox......."));
}

// Town and province ids are turned into names here, so the cached row holds display text; an id
// without a match gives null. The rows are added in order of contact name, not of id.
void PROSES_SINKRONISASI_KONTAK() {
    directCopy({CacheKind::Kontak, "select count(*) from kontak",
                "select t.id_kontak, t.nama_kontak, t.alamat_kontak, t.kodepos, "
                "(select nama_kota from kota where kota.id_kota = t.id_kota limit 1), "
                "(select nama_propinsi from propinsi where propinsi.id_propinsi = t.id_propinsi limit 1), "
                "t.tgl_lahir, t.agama, t.sapaan, t.jk, t.no_handphone, t.keterangan, '', t.field1, t.field2, "
                "t.field3, t.field4, t.field5, t.field6, t.field7, t.field8, t.field9, t.field10, "
                "t.flag_nomor_aktif, t.tanggal_terkirim_sms, t.blacklist_sms, '' from kontak t order by t.nama_kontak",
                true, "Proses_Sinkronisasi_Kontak Error."},
               0, &SINKRON_KONTAK_PROGRESS, QStringLiteral("Updating... "));
}

}  // namespace tavo

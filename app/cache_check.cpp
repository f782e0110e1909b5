/*
 * Brings the local list caches back in line with their tables at start. Cek_Sinkronisasi walks
 * kChecked and hands each cache that needs it to rebuild, which calls the function set by
 * setCacheRebuild or else queues the table's rows in buffer_table. Nothing is written into a cache
 * here: a rebuild only queues rows, and the synchroniser does the rest. Maintenance_List_TPS
 * covers the opposite case, a cache that still holds records while its table is empty.
 */
#include "app/cache_check.h"

#include <QDir>
#include <QFileInfo>

#include "common/db.h"
#include "database/settings_store.h"
#include "database/sync_resync.h"
#include "utility/vum.h"

namespace tavo {
namespace {

Guarded<CacheRebuild> rebuildFn;

void rebuild(CacheKind kind) {
    // A local copy is called, so a setCacheRebuild made meanwhile does not change the function
    // that is running.
    const CacheRebuild fn = rebuildFn.get();
    if (fn) {
        fn(kind);
        return;
    }
    switch (kind) {
        case CacheKind::Spam:
        case CacheKind::Blacklist: requeueCacheTable(kind); break;
        default: requeueTable(kind); break;  // the database layer's SINKRONISASI_*
    }
}

// logText starts with a space because it is appended directly to the error number; settingKey is
// the setting under which the cache path is recorded.
struct CheckedCache {
    CacheKind kind;
    const char* logText;
    const char* settingKey;
};

// Checked in this order. Spam and blacklist have no rebuild of their own in the older
// program, which left a lost cache empty for good; they are rebuilt the same way.
const CheckedCache kChecked[] = {
    {CacheKind::Kontak, " OPEN(kontak_list_tps, 0h) di Routine Cek_Sinkronisasi", "KONTAKTPS"},
    {CacheKind::Grup, " OPEN(grup_list_tps, 0h) di Routine Cek_Sinkronisasi", "GRUPTPS"},
    {CacheKind::Draft, " open(draft_list_tps, 0h) di Routine Cek_Sinkronisasi", "DRAFTTPS"},
    {CacheKind::Inbox, " open(inbox_list_tps, 0h) di Routine Cek_Sinkronisasi", "INBOXTPS"},
    {CacheKind::Sent, " open(sent_list_tps, 0h) di Routine Cek_Sinkronisasi", "SENTTPS"},
    {CacheKind::SentJadwal, " open(sent_jadwal_list_tps, 0h) di Routine Cek_Sinkronisasi", "SENTJDWTPS"},
    {CacheKind::Outbox, " open(outbox_list_tps, 0h) di Routine Cek_Sinkronisasi", "OUTBOXTPS"},
    {CacheKind::Spam, " open(spam_list_tps, 0h) di Routine Cek_Sinkronisasi", "SPAMTPS"},
    {CacheKind::Blacklist, " open(blacklist_list_tps, 0h) di Routine Cek_Sinkronisasi", "BLACKLSTPS"},
};

// Error code of a cache that cannot be opened: 2 file missing, 3 folder missing, 47 damaged.
int openErrorCode(const QString& path) {
    // For /a/b.tps: 47 when the file exists, 2 when only /a exists, 3 when /a is missing too. An
    // intact file also gives 47, so the number means something only once a rebuild is known to be
    // needed.
    const QFileInfo fi(path);
    if (fi.exists()) return 47;
    return fi.dir().exists() ? 2 : 3;
}

}  // namespace

void setCacheRebuild(CacheRebuild fn) { rebuildFn.set(std::move(fn)); }

void requeueCacheTable(CacheKind kind) {
    const CacheInfo& info = cacheInfo(kind);
    // Delete and insert belong to one transaction, so that the old feed rows are not given up
    // without the new ones. Table and column names cannot be bound as parameters and are put into
    // the text; the name stored in nama_table is a bound value.
    DbTransaction tx;
    QString error;
    const QString del = QStringLiteral("delete from buffer_table where nama_table = ?");
    const QString ins = QStringLiteral("insert ignore into buffer_table (nama_table, id, flag_record) select ?, %1, 'N' "
                                       "from `%2`")
                            .arg(info.idColumn, info.table);
    if (!dbExec(del, {info.table}, &error) || !dbExec(ins, {info.table}, &error) || !tx.commit()) {
        // No message from the two statements, as when only the commit failed: the transaction's
        // own error is logged.
        if (error.isEmpty()) error = tx.error();
        WRITE_LOG(QStringLiteral("Sinkronisasi_") + info.table + QStringLiteral(" error."));
        WRITE_LOG(error);
    }
}

void Cek_Sinkronisasi() {
    for (const CheckedCache& c : kChecked) {
        const QString path = cacheInfo(c.kind).path->get();
        const int code = openErrorCode(path);
        if (cacheNeedsRequeue(c.kind)) {
            WRITE_LOG(QStringLiteral("Errorcode = ") + QString::number(code) + QLatin1String(c.logText));
            rebuild(c.kind);
            continue;
        }
        // Only the group cache is also compared by count; the other caches are done here.
        if (c.kind != CacheKind::Grup) continue;
        CacheFile f(CacheKind::Grup);
        if (!f.open()) continue;
        const qint64 records = f.count();
        f.close();
        bool ok = false;
        const QVariant n = dbScalar(QStringLiteral("select count(*) as rcol1 from grup"), {}, &ok);
        // With 5 groups in the table and 3 records in the cache the group cache is rebuilt. A
        // failed count or an empty table starts no rebuild.
        if (ok && n.isValid() && n.toLongLong() > 0 && n.toLongLong() != records) rebuild(CacheKind::Grup);
    }
    // Nothing holds a recorded path, so the paths are written at every start.
    for (const CheckedCache& c : kChecked)
        UPDATE_KONFIGURASI_TAVO(QLatin1String(c.settingKey), cacheInfo(c.kind).path->get().trimmed());
}

void Maintenance_List_TPS() {
    struct Probe {
        CacheKind kind;
        const char* table;
        const char* sql;
        const char* errorText;
    };
    static const Probe probes[] = {
        {CacheKind::Outbox, "outbox", "select count(*) as rcol1 from outbox;", "Main.Maintenance_List_TPS Error #1."},
        {CacheKind::Sent, "sent", "select id_sent as rcol1 from sent limit 1;", "Main.Maintenance_List_TPS Error."},
        {CacheKind::Inbox, "inbox", "select id_inbox as rcol1, no_handphone as rcol2 from inbox limit 1;",
         "Main.Maintenance_List_TPS Error."},
        {CacheKind::Kontak, "kontak", "select id_kontak as rcol1, no_handphone as rcol2 from kontak limit 1;",
         "Main.Maintenance_List_TPS Error."},
        {CacheKind::Spam, "spam", "select count(*) as rcol1 from spam;", "Main.Maintenance_List_TPS Error #1."},
        {CacheKind::SentJadwal, "sent_jadwal", "select count(*) as rcol1 from sent_jadwal;",
         "Main.Maintenance_List_TPS Error #1."},
    };
    for (const Probe& p : probes) {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(QLatin1String(p.sql), {}, &ok, &error);
        // A failed query must not pass for an empty table, or a cache with valid records would be
        // cleared below.
        if (!ok) {
            WRITE_LOGEX(QLatin1String(p.errorText), error, QLatin1String(p.sql), 1);
            continue;
        }
        // Both kinds of probe come down to one number: count(*) gives the number of rows, "limit
        // 1" gives the first id, or no row at all, which becomes 0. The second kind relies on ids
        // not being 0.
        const qint64 rcol1 = rows.empty() ? 0 : rows.front().value(0).toLongLong();
        if (rcol1 != 0) continue;
        CacheFile f(p.kind);
        if (!f.open()) continue;
        if (f.count() > 0) {
            f.clear();
            // Feed rows still waiting for this table refer to records that are gone, so they leave
            // together with the cache contents.
            dbExec(QStringLiteral("delete from buffer_table where nama_table = ?"), {QLatin1String(p.table)});
        }
        f.close();
    }
}

}  // namespace tavo

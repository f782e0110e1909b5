/*
 * Carries row changes queued in buffer_table over to the local cache files, one kind of table at a
 * time. runDrain claims the kind, opens its cache and runs the steps its mode selects; runStep
 * locks a batch of queue rows, reads the matching table rows, applies them to the cache and
 * deletes the batch from the queue. What differs between kinds sits in one list of definitions,
 * whose column order has to match the record positions runStep writes to. Outbox mode 7 moves
 * staged rows instead, and a separate clean-up drops queued inserts whose record is gone.
 */
#include "database/sync_drains.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "database/rows_common.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::atomic<bool> pausesOn{true};

// The values 0, 1 and 2 index DrainDef::texts, so the order here and the order of the three text
// groups in each definition belong together.
enum class Step { New, Update, Delete };

struct StepTexts {
    QString selectFailed;
    QString rowFailed;      // empty: a failed cache write is not reported
    QString removalFailed;
    bool removalLogOnly = false;  // one WRITE_LOG line instead of WRITE_LOGEX with the box
};

// Filled by position in drainDef, so a field moved or inserted here shifts the initialisers there.
struct DrainDef {
    CacheKind kind;
    QString name;  // for the texts that name no step
    std::vector<Step> allSteps;
    bool stopAfterError;  // mode 6: skip the remaining steps after a failed one
    int pauseBeforeMs;
    int pauseAfterMs;
    QString newSelect;     // columns in cache record order; "%1" takes the id marks
    QString updateSelect;  // empty: the update step rewrites from newSelect
    StepTexts texts[3];
};

// Usable only in a select that names its table t and has a no_handphone column. limit 1 keeps it
// to a single value when several contacts share a number; with no contact it yields null.
const QString KONTAK_JOIN_NAME = QStringLiteral(
    "(select k.nama_kontak from kontak k where k.no_handphone = t.no_handphone limit 1)");

// The empty middle text means that failed cache writes of that step go unlogged.
StepTexts same(const QString& t) { return {t, {}, t}; }

const DrainDef& drainDef(CacheKind kind) {
    static const std::vector<DrainDef> defs = [] {
        std::vector<DrainDef> d;
        // Record positions count from 0, so ikon is 6, the one runStep changes on an update. The
        // update select is short because nothing else is refreshed.
        d.push_back({CacheKind::Sent, "Sent",
                     {Step::New, Step::Update, Step::Delete}, true, 1000, 2000,
                     "select t.id_sent, t.tanggal, t.no_handphone, t.pesan_sms, " + KONTAK_JOIN_NAME +
                         ", '', t.ikon, t.id_hardware from sent t where t.id_sent in (%1)",
                     "select t.id_sent, t.ikon from sent t where t.id_sent in (%1)",
                     {{"Error Cek_Buffer_Table_Sent.Sinkron_Buffer_NewRecord Error",
                       "Warning Cek_Buffer_Table_Sent.Cek_Buffer_Sent_NewRecord Error. Key=",
                       "Error Cek_Buffer_Table_Sent.Cek_Buffer_Sent_NewRecord Error. "},
                      {"Error Cek_Buffer_Table_Sent_UpdateRecord.Cek_Buffer_Sent_UpdateRecord Error. ",
                       "Warning Cek_Buffer_Table_Sent.Cek_Buffer_Sent_UpdateRecord Error. ",
                       "Error Cek_Buffer_Table_Sent.Cek_Buffer_Sent_UpdateRecord Error. "},
                      {"Error Cek_Buffer_Table_Sent.Sinkron_Buffer_DeleteRecord Error ",
                       "Warning Cek_Buffer_Table_Sent.Sinkron_Buffer_DeleteRecord Error ",
                       "Error Cek_Buffer_Table_Sent.Sinkron_Buffer_DeleteRecord"}}});
        // The null in position 1 is filled with the drain time in runStep. An update later writes
        // prioritas to 5, counter_kirim to 6 and id_hardware to 8, so the columns cannot be moved
        // without changing runStep.
        d.push_back({CacheKind::Outbox, "Outbox",
                     {Step::New, Step::Update, Step::Delete}, true, 1000, 1000,
                     "select t.id_outbox, null, t.no_handphone, " + KONTAK_JOIN_NAME +
                         ", t.pesan_sms, t.prioritas, 0, t.time_limit, t.id_hardware from outbox t "
                         "where t.id_outbox in (%1)",
                     "select t.id_outbox, t.id_hardware, t.counter_kirim, t.prioritas from outbox t "
                     "where t.id_outbox in (%1)",
                     {{"Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_NewRecord Error",
                       "Warning Cek_Buffer_Table_Outbox.Cek_Buffer_Outbox_NewRecord Error. Key=",
                       "Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_NewRecord "},
                      {"Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_UpdateRecord Error ", {},
                       "Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_UpdateRecord Error. ", true},
                      {"Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_DeleteRecord Error #3 ",
                       "Warning Cek_Buffer_Table_Outbox.Sinkron_Buffer_DeleteRecord Error #4 ",
                       "Error Cek_Buffer_Table_Outbox.Sinkron_Buffer_DeleteRecord #5 "}}});
        // Here ikon is position 7 and isread position 9. A failed step does not stop the later
        // ones in mode 6.
        d.push_back({CacheKind::Inbox, "Inbox",
                     {Step::New, Step::Update, Step::Delete}, false, 1000, 1000,
                     "select t.id_inbox, t.tanggal, t.no_handphone, " + KONTAK_JOIN_NAME +
                         ", t.smsc, t.pesan_sms, t.str_tanggal, t.ikon, t.id_hardware, t.isread from inbox t "
                         "where t.id_inbox in (%1)",
                     "select t.id_inbox, t.isread, t.ikon from inbox t where t.id_inbox in (%1)",
                     {{"Error Cek_Buffer_Table_Inbox.Cek_Buffer_Inbox_NewRecord Error",
                       "Warning Cek_Buffer_Table_Inbox.Cek_Buffer_Inbox_NewRecord Error. Key=",
                       "Error Cek_Buffer_Table_Inbox.Sinkron_Buffer_NewRecord "},
                      {"Error Cek_Buffer_Table_Inbox.Sinkron_Buffer_UpdateRecord Error ", {},
                       "Error Cek_Buffer_Table_Inbox.Sinkron_Buffer_UpdateRecord "},
                      {"Error Cek_Buffer_Table_Inbox.Sinkron_Buffer_DeleteRecord Error #3 ",
                       "Warning Cek_Buffer_Table_Inbox.Sinkron_Buffer_DeleteRecord Error #4 ",
                       "Error Cek_Buffer_Table_Inbox.Sinkron_Buffer_DeleteRecord #5 "}}});
        d.push_back({CacheKind::Draft, "draft", {Step::New, Step::Delete}, false, 0, 0,
                     "select t.id_draft, t.tanggal, t.no_handphone, " + KONTAK_JOIN_NAME +
                         ", t.pesan_sms, t.flag_flash_sms, t.ikon, t.id_hardware from draft t where t.id_draft in (%1)",
                     {},
                     {same("Error Cek_Buffer_Table_draft"), same("Error Cek_Buffer_Table_draft"),
                      same("Error Cek_Buffer_Table_draft")}});
        d.push_back({CacheKind::SentJadwal, "Sent_Jadwal", {Step::New, Step::Update, Step::Delete}, false, 0, 0,
                     "select t.id_sent_jadwal, t.tanggal, t.flag_kirim, t.keterangan_flag_kirim, t.pesan_sms, "
                     "t.id_kontak, t.id_grup, t.no_handphone_awal, t.no_handphone_akhir, "
                     "cast(cast(t.flag_flash_sms as signed) as char), t.flag_terkirim, t.id_hardware, t.tgl_mulai, "
                     "t.str_command from sent_jadwal t where t.id_sent_jadwal in (%1)",
                     {},
                     {same("Error Cek_Buffer_Table_Sent_Jadwal"), same("Error Cek_Buffer_Table_Sent_Jadwal"),
                      same("Error Cek_Buffer_Table_Sent_Jadwal")}});
        d.push_back({CacheKind::Spam, "Spam", {Step::New, Step::Delete}, false, 0, 0,
                     "select t.id_spam, t.tanggal, t.no_handphone, " + KONTAK_JOIN_NAME +
                         ", t.pesan_sms, t.id_hardware from spam t where t.id_spam in (%1)",
                     {},
                     {same("Error Cek_Buffer_Table_Spam"), same("Error Cek_Buffer_Table_Spam"),
                      same("Error Cek_Buffer_Table_Spam")}});
        d.push_back({CacheKind::Blacklist, "blacklist", {Step::New, Step::Delete}, false, 0, 0,
                     "select t.id_blacklist, t.tanggal, t.no_handphone, " + KONTAK_JOIN_NAME +
                         ", t.pesan_sms, t.id_hardware from blacklist t where t.id_blacklist in (%1)",
                     {},
                     {same("Error Cek_Buffer_Table_blacklist"), same("Error Cek_Buffer_Table_blacklist"),
                      same("Error Cek_Buffer_Table_blacklist")}});
        d.push_back({CacheKind::Kontak, "Kontak", {Step::New, Step::Update, Step::Delete}, true, 0, 0,
                     "select t.id_kontak, t.nama_kontak, t.alamat_kontak, t.kodepos, "
                     "(select nama_kota from kota where kota.id_kota = t.id_kota limit 1), "
                     "(select nama_propinsi from propinsi where propinsi.id_propinsi = t.id_propinsi limit 1), "
                     "t.tgl_lahir, t.agama, t.sapaan, t.jk, t.no_handphone, t.keterangan, '', t.field1, t.field2, "
                     "t.field3, t.field4, t.field5, t.field6, t.field7, t.field8, t.field9, t.field10, "
                     "t.flag_nomor_aktif, t.tanggal_terkirim_sms, t.blacklist_sms, t.ikon from kontak t "
                     "where t.id_kontak in (%1)",
                     {},
                     {{"Error Cek_Buffer_Table_Kontak.Cek_Buffer_Kontak_NewRecord Error. ", {},
                       "Error Cek_Buffer_Table_Kontak.Cek_Buffer_Kontak_NewRecord Error. "},
                      {"Error Cek_Buffer_Table_Kontak_UpdateRecord.Cek_Buffer_Kontak_UpdateRecord Error. ", {},
                       "Error Cek_Buffer_Table_Kontak.Cek_Buffer_Kontak_UpdateRecord Error. "},
                      same("Error Cek_Buffer_Table_Kontak.Cek_Buffer_Kontak_DeleteRecord Error. ")}});
        // Deletes run before updates, so an update of a group removed in the same run finds no
        // cached row and is passed over. The texts still go in the order of Step.
        d.push_back({CacheKind::Grup, "grup", {Step::New, Step::Delete, Step::Update}, false, 0, 0,
                     "select t.id_grup, t.alias, t.nama_grup, t.jum_kontak, t.keterangan, t.rec_timestamp, t.ikon "
                     "from grup t where t.id_grup in (%1)",
                     {},
                     {same("Error Cek_Buffer_Table_grup"), same("Error Cek_Buffer_Table_grup"),
                      same("Error Cek_Buffer_Table_grup")}});
        return d;
    }();
    for (const DrainDef& d : defs)
        if (d.kind == kind) return d;
    // A kind without an entry falls through to the first one, Sent, so a new kind needs its own
    // entry above.
    return defs.front();
}

QString flagLetter(Step s) {
    switch (s) {
        case Step::New: return QStringLiteral("N");
        case Step::Update: return QStringLiteral("U");
        case Step::Delete: return QStringLiteral("D");
    }
    return {};
}

// Sleeps up to ms, waking early at shut-down.
void pause(int ms) {
    if (!pausesOn || ms <= 0) return;
    // The steady clock keeps the wait right when the system time is changed; the 20 ms slices let
    // FLAG_EXIT_PROGRAM end a 2000 ms pause almost at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!glo::FLAG_EXIT_PROGRAM && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Shared by the steps of one run: error can end a mode 6 run early, changed makes runDrain ask for
// a refresh.
struct RunState {
    bool changed = false;
    bool error = false;
};

void logFailure(const DrainDef& def, const QString& text, const QString& err, const QString& sql, bool logOnly = false) {
    if (logOnly) {
        WRITE_LOG(text + err);
        return;
    }
    WRITE_LOGEX(text, err, sql, 1);
    if (def.kind == CacheKind::Grup)
        MESSAGEEX_NOWAIT(QStringLiteral("Ups, Terjadi sedikit masalah dalam proses buffer table grup.\r\n\r\n") + err,
                         QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
}

// Recognises the cache's refusal by its message text, in upper or lower case. This lets an insert
// for an id already cached pass without a log line.
bool isDuplicate(const QString& err) { return err.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive); }

// Outbox and inbox texts enter the cache without leading blanks.
QString stripLeading(const QString& s) {
    // Strips spaces only, not tabs or line breaks: "  ab " becomes "ab ".
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

// One step: takes (and locks) up to 1000 feed rows of the table and letter, applies them
// to the cache and removes exactly those feed rows, all in one transaction. A change
// written meanwhile to a locked feed row waits for the commit and then comes back as a
// new feed row for the next step; feed rows of other ids are never touched.
void runStep(const DrainDef& def, Step step, CacheFile& cache, RunState& st) {
    if (glo::FLAG_EXIT_PROGRAM) return;
    const CacheInfo& info = cacheInfo(def.kind);
    const StepTexts& tx = def.texts[static_cast<int>(step)];
    const QString letter = flagLetter(step);

    // Has to precede the transaction, as MySQL applies this form of the statement to the next
    // transaction only. Read committed lets the later select on the table see rows committed after
    // the queue rows were locked.
    dbExec(QStringLiteral("set transaction isolation level read committed"));
    DbTransaction txn;
    // id is the key of the changed record, not of the queue row. The clause for update holds the
    // chosen rows until the transaction ends.
    const QString feedSql = QStringLiteral(
        "select id from buffer_table where nama_table = ? and flag_record = ? order by id limit ? for update");
    bool ok = false;
    QString err;
    const Rows feed = dbSelect(feedSql, {info.table, letter, FEED_ROWS_PER_STEP}, &ok, &err);
    if (!ok) {
        logFailure(def, tx.selectFailed, err, feedSql);
        st.error = true;
        return;
    }
    if (feed.empty()) return;
    std::vector<qint64> ids;
    ids.reserve(feed.size());
    for (const Row& r : feed) ids.push_back(r.value(0).toLongLong());
    const QVariantList idVals = rows::idValues(ids);

    Rows tableRows;
    if (step != Step::Delete) {
        // Sent, Outbox and Inbox have a short update select; the other kinds with updates read the
        // full record again. Ids whose row is gone return nothing, yet their queue rows are
        // removed below like the rest.
        const QString sql = (step == Step::Update && !def.updateSelect.isEmpty() ? def.updateSelect : def.newSelect)
                                .arg(rows::marks(qsizetype(ids.size())));
        tableRows = dbSelect(sql, idVals, &ok, &err);
        if (!ok) {
            logFailure(def, tx.selectFailed, err, sql);
            st.error = true;
            return;
        }
    }

    const bool cacheOpen = cache.isOpen();
    if (cacheOpen) cache.begin();
    const QDateTime now = clock::now();
    for (Row& r : tableRows) {
        if (glo::FLAG_EXIT_PROGRAM) break;
        std::this_thread::yield();
        const qint64 id = r.value(0).toLongLong();
        QVariantList row(r.begin(), r.end());
        if (step == Step::New) {
            if (def.kind == CacheKind::Outbox) {
                // Replaces the null of the select with the time of the drain. Position 4 is the
                // message text; for the inbox it is 5.
                row[1] = now;
                row[4] = stripLeading(row[4].toString());
            } else if (def.kind == CacheKind::Inbox) {
                row[5] = stripLeading(row[5].toString());
            }
            st.changed = true;
            // A failed insert is logged unless it repeats a cached id or the kind has no text for
            // it; the loop goes on either way.
            if (cacheOpen && !cache.addRow(row) && !isDuplicate(cache.error()) && !tx.rowFailed.isEmpty())
                WRITE_LOG(tx.rowFailed + QString::number(id) + QStringLiteral(". ") + cache.error());
            continue;
        }
        // Update step.
        if (!cacheOpen) continue;
        // getRow serves as a test for presence: an update for an id the cache lacks is passed over
        // rather than turned into an insert.
        if (def.updateSelect.isEmpty()) {
            QVariantList present;
            if (cache.getRow(id, &present)) {
                st.changed = true;
                if (def.kind == CacheKind::Kontak) row[12] = QString();  // AREA_OPERATOR
                cache.replaceRow(row);
            }
            continue;
        }
        QVariantList rec;
        if (def.kind == CacheKind::Sent) {
            const QString ikon = row.value(1).toString();
            if (ikon.trimmed().isEmpty() || !cache.getRow(id, &rec)) continue;
            st.changed = true;
            // The write is saved when the icon is the same, though the refresh is still asked for.
            if (rec[6].toString() != ikon) {
                rec[6] = ikon;
                if (!cache.replaceRow(rec) && !tx.rowFailed.isEmpty()) WRITE_LOG(tx.rowFailed + cache.error());
            }
        } else if (def.kind == CacheKind::Outbox) {
            // Column 3 is prioritas; a row with 0 there, or with a value that reads as 0, leaves
            // the cache alone.
            if (row.value(3).toInt() == 0 || !cache.getRow(id, &rec)) continue;
            st.changed = true;
            // From the short select to the record: id_hardware goes from 1 to 8, counter_kirim
            // from 2 to 6 and prioritas from 3 to 5.
            rec[8] = row.value(1);
            rec[6] = row.value(2);
            rec[5] = row.value(3);
            cache.replaceRow(rec);
        } else if (def.kind == CacheKind::Inbox) {
            if (!cache.getRow(id, &rec)) continue;
            st.changed = true;
            rec[9] = row.value(1);
            rec[7] = row.value(2);  // reply / forward marks come through the feed as well
            cache.replaceRow(rec);
        }
    }
    if (step == Step::Delete) {
        for (qint64 id : ids) {
            st.changed = true;
            if (cacheOpen) cache.removeRow(id);
        }
        // The kontak_grup rows of the groups go in the same transaction as the queue rows, so both
        // take effect at the commit.
        if (def.kind == CacheKind::Grup)
            dbExec(QStringLiteral("delete from kontak_grup where id_grup in (%1)").arg(rows::marks(qsizetype(ids.size()))),
                   idVals);
    }
    // The cache batch is ended before the queue rows go. If the removal then fails, the changes
    // are already cached; when the same queue rows are taken again, a repeated insert is
    // recognised by isDuplicate.
    if (cacheOpen && !cache.end() && !tx.rowFailed.isEmpty()) WRITE_LOG(tx.rowFailed + cache.error());

    // Table and letter are part of the condition because the same id can be queued for another
    // table or letter: with N and U queued for id 7, the New step removes only the N row.
    const QString removeSql =
        QStringLiteral("delete from buffer_table where nama_table = ? and flag_record = ? and id in (%1)")
            .arg(rows::marks(qsizetype(ids.size())));
    QVariantList removeVals{info.table, letter};
    removeVals += idVals;
    if (!dbExec(removeSql, removeVals, &err)) {
        logFailure(def, tx.removalFailed, err, removeSql, tx.removalLogOnly);
        st.error = true;
        return;
    }
    if (!txn.commit()) {
        logFailure(def, tx.removalFailed, txn.error(), QStringLiteral("commit"), tx.removalLogOnly);
        st.error = true;
        return;
    }
    st.changed = true;
}

// Staged outbox deletes, then staged inserts, in one transaction: the ids copied or
// applied are exactly the ids then removed, so rows staged meanwhile wait for the next step.
void runStaging() {
    dbExec(QStringLiteral("set transaction isolation level read committed"));
    DbTransaction txn;
    bool ok = false;
    QString err;
    // Holds err by reference and so logs the message of the statement that has just failed. The
    // early returns through it leave before commit().
    auto fail = [&](const QString& text, const QString& sql) { WRITE_LOGEX(text, err, sql, 1); };

    // Deletes go before inserts. These ids are those of outbox itself, while the ids of
    // outbox_2insert below identify staged rows only.
    const QString delIdsSql =
        QStringLiteral("select id_outbox from outbox_2delete order by id_outbox limit ? for update");
    const Rows del = dbSelect(delIdsSql, {STAGED_ROWS_PER_STEP}, &ok, &err);
    if (!ok) return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension"), delIdsSql);
    if (!del.empty()) {
        std::vector<qint64> ids;
        for (const Row& r : del) ids.push_back(r.value(0).toLongLong());
        const QString m = rows::marks(qsizetype(ids.size()));
        const QString s1 = QStringLiteral("delete from outbox where id_outbox in (%1)").arg(m);
        if (!dbExec(s1, rows::idValues(ids), &err))
            return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension"), s1);
        const QString s2 = QStringLiteral("delete from outbox_2delete where id_outbox in (%1)").arg(m);
        if (!dbExec(s2, rows::idValues(ids), &err))
            return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension #4 Error"), s2);
    }

    const QString insIdsSql =
        QStringLiteral("select id_outbox from outbox_2insert order by id_outbox limit ? for update");
    const Rows ins = dbSelect(insIdsSql, {STAGED_ROWS_PER_STEP}, &ok, &err);
    if (!ok) return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension #6 Error"), insIdsSql);
    if (!ins.empty()) {
        std::vector<qint64> ids;
        for (const Row& r : ins) ids.push_back(r.value(0).toLongLong());
        const QString m = rows::marks(qsizetype(ids.size()));
        // id_outbox is left out of the column list, so staged ids are not carried over into
        // outbox; order by hands the rows over in staged order. insert ignore lets the batch
        // continue past a row the table refuses.
        const QString s3 = QStringLiteral(
                               "insert ignore into outbox(tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                               "time_limit, ikon, id_referensi, flag_referensi, id_hardware, flag_flash) "
                               "select tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, time_limit, ikon, "
                               "id_referensi, flag_referensi, id_hardware, flag_flash from outbox_2insert "
                               "where id_outbox in (%1) order by id_outbox")
                               .arg(m);
        if (!dbExec(s3, rows::idValues(ids), &err))
            return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension #6 Error"), s3);
        const QString s4 = QStringLiteral("delete from outbox_2insert where id_outbox in (%1)").arg(m);
        if (!dbExec(s4, rows::idValues(ids), &err))
            return fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension #7 Error"), s4);
    }
    if (!del.empty() || !ins.empty()) {
        if (!txn.commit()) {
            err = txn.error();
            fail(QStringLiteral("Error Cek_Buffer_Table_Outbox.Proses_Outbox_Extension #7 Error"), QStringLiteral("commit"));
        }
    }
}

// Modes 1, 2 and 4 are one step each, 5 is New and Delete for SentJadwal, and 6 is the full list.
// Other numbers, 0 and 3 among them, give an empty list, so the run leaves the queue as it is.
// Mode 2 does the same for a kind without an update step.
std::vector<Step> stepsOfMode(const DrainDef& def, int mode) {
    const bool hasUpdate = std::find(def.allSteps.begin(), def.allSteps.end(), Step::Update) != def.allSteps.end();
    switch (mode) {
        case 1: return {Step::New};
        case 2: return hasUpdate ? std::vector<Step>{Step::Update} : std::vector<Step>{};
        case 4: return {Step::Delete};
        case 5: return def.kind == CacheKind::SentJadwal ? std::vector<Step>{Step::New, Step::Delete} : std::vector<Step>{};
        case 6: return def.allSteps;
        default: return {};
    }
}

}  // namespace

void setDrainPauses(bool on) { pausesOn = on; }

void runDrain(CacheKind kind, const QString& modeText) {
    const DrainDef& def = drainDef(kind);
    const CacheInfo& info = cacheInfo(kind);
    if (glo::FLAG_EXIT_PROGRAM) return;
    if (kind == CacheKind::Outbox && glo::FLAG_HAPUS_OUTBOX_ALL) return;
    std::uint8_t idle = 0;
    // Claims the kind atomically. A second call for the same kind returns at once instead of
    // waiting, and its queue rows stay for a later run. From here on the function must reach the
    // reset of the flag, or the kind stays blocked.
    if (!info.inProgress->compare_exchange_strong(idle, 1)) return;

    int mode = 6;
    // An empty text means the full run, except for SentJadwal, where it means mode 0 and so no
    // step. " 2 " reads as 2, and a text that is not a number as 0. Grup and Blacklist do not look
    // at the text at all.
    if (kind != CacheKind::Grup && kind != CacheKind::Blacklist) {
        const QString m = modeText.trimmed();
        if (m.isEmpty()) mode = kind == CacheKind::SentJadwal ? 0 : 6;
        else mode = m.toInt();
    }
    RunState st;
    // Staging needs neither cache nor pauses and leaves st as it is, so it asks for no refresh.
    if (mode == 7 && kind == CacheKind::Outbox) {
        runStaging();
    } else {
        CacheFile cache(kind);
        cache.open();  // a cache that cannot be opened: the feed rows are removed all the same
        pause(def.pauseBeforeMs);
        for (Step s : stepsOfMode(def, mode)) {
            // Sent, Outbox and Kontak stop at the first failure, so a Delete is not run after a
            // failed New.
            if (mode == 6 && def.stopAfterError && st.error) break;
            runStep(def, s, cache, st);
        }
        pause(def.pauseAfterMs);
        // Closed before the flag is cleared, so the next drain of this kind cannot open the cache
        // while this one still has it.
        cache.close();
    }
    *info.inProgress = 0;
    if (st.changed) *info.refresh = 1;
}

void CEK_BUFFER_TABLE_SENT(const QString& mode) { runDrain(CacheKind::Sent, mode); }
void CEK_BUFFER_TABLE_OUTBOX(const QString& mode) { runDrain(CacheKind::Outbox, mode); }
void CEK_BUFFER_TABLE_INBOX(const QString& mode) { runDrain(CacheKind::Inbox, mode); }
void CEK_BUFFER_TABLE_DRAFT(const QString& mode) { runDrain(CacheKind::Draft, mode); }
void CEK_BUFFER_TABLE_SENT_JADWAL(const QString& mode) { runDrain(CacheKind::SentJadwal, mode); }
void CEK_BUFFER_TABLE_SPAM(const QString& mode) { runDrain(CacheKind::Spam, mode); }
void CEK_BUFFER_TABLE_KONTAK(const QString& mode) { runDrain(CacheKind::Kontak, mode); }
void CEK_BUFFER_TABLE_GRUP() { runDrain(CacheKind::Grup, QString()); }
void CEK_BUFFER_TABLE_BLACKLIST() { runDrain(CacheKind::Blacklist, QString()); }

// Removes queued inserts whose record no longer exists, for three tables. Rows marked U or D stay:
// a D row is expected to have no record.
void MAINTENANCE_BUFFER_TABLE() {
    const std::pair<QString, QString> tables[] = {
        {"outbox", "select id_outbox from outbox"}, {"sent", "select id_sent from sent"}, {"inbox", "select id_inbox from inbox"}};
    for (const auto& [table, ids] : tables) {
        // The probe with limit 1 spares the delete when there is nothing to remove. The texts put
        // in by arg are the literals above, not input.
        const QString probe = QStringLiteral(
                                  "select 1 as rcol1 from buffer_table where nama_table = '%1' and flag_record = 'N' "
                                  "and id not in (%2) limit 1")
                                  .arg(table, ids);
        bool ok = false;
        QString err;
        const Rows found = dbSelect(probe, {}, &ok, &err);
        QString failed = probe;
        if (ok && !found.empty()) {
            failed = QStringLiteral("delete from buffer_table where nama_table = '%1' and flag_record = 'N' and id not in (%2)")
                         .arg(table, ids);
            ok = dbExec(failed, {}, &err);
        }
        // The first failure ends the clean-up, and the tables after it are left for another call.
        // failed holds the statement last run, so the log shows the right one.
        if (!ok) {
            WRITE_LOG(QStringLiteral("Init_Main.Maintenance_Buffer_Table Error"));
            WRITE_LOG(err);
            WRITE_LOG(failed);
            return;
        }
    }
}

}  // namespace tavo

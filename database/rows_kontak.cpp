/*
 * Writes contacts and their group memberships so that the stored member count of a group changes
 * in the same transaction as its members. The public writers wrap a function ending in Once, which
 * does one complete attempt, in retried, which repeats it after a lock conflict. An attempt begins
 * a transaction, locks the contact and group rows it needs, changes them, recounts the groups and
 * commits. Helpers report through a KontakWrite that they replace on failure, so an attempt can
 * return it as it stands.
 */
#include "database/rows_kontak.h"

#include <QVariant>
#include <algorithm>
#include <optional>

#include "common/db.h"
#include "database/rows_common.h"

namespace tavo {

namespace {

// New ids are taken under a lock of the database server, held until the new row is committed.
class KontakIdLock : public rows::ServerLock {
public:
    // The base class adds the database name to this prefix, so programs working on different
    // databases do not wait for each other. The default wait of 10 seconds applies.
    KontakIdLock() : rows::ServerLock(QStringLiteral("tavo_kontak_id_")) {}
};

// A text as a bound value: never NULL.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QVariant date(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// Leaves ok false and id 0, so a result built here never carries an id from a step that had worked
// before.
KontakWrite failure(KontakStep step, const QString& error, const QString& sql = {}) {
    KontakWrite w;
    w.failed = step;
    w.error = error;
    w.sql = sql;
    return w;
}

// A transaction, tried three times. Read committed: every read sees what other writers
// committed, and searches take no gap locks, so writers on other threads rarely wait.
bool begin(std::optional<DbTransaction>* tx, QString* error) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Without "session" or "global" this setting holds for the next transaction only, so it is
        // sent again before each attempt and must come before the emplace that starts the
        // transaction.
        dbExec(QStringLiteral("set transaction isolation level read committed"));
        tx->emplace();
        if ((*tx)->started()) return true;
        *error = (*tx)->error();
        tx->reset();
    }
    return false;
}

bool commit(DbTransaction& tx, KontakWrite* w) {
    if (tx.commit()) return true;
    *w = failure(KontakStep::Commit, tx.error(), QStringLiteral("commit"));
    return false;
}

// Gives the groups in ascending order, once each, without ids of 0 or below: {7, 3, 7, 0} becomes
// {3, 7}. The order matters for locking, and dropping duplicates saves repeated inserts and
// counts.
QList<long> distinctGroups(QList<long> groups) {
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    groups.removeIf([](long g) { return g <= 0; });
    return groups;
}

bool insertMembers(long id, const QList<long>& groups, KontakWrite* w) {
    // With "ignore", a membership that exists already is passed over and does not fail the whole
    // write.
    const QString sql = QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) values(?, ?)");
    for (long g : groups) {
        QString error;
        if (!dbExec(sql, {qlonglong(id), qlonglong(g)}, &error)) {
            *w = failure(KontakStep::AddMember, error, sql);
            return false;
        }
    }
    return true;
}

// Locks the rows of groups in ascending order. Every write here that changes a group's
// members holds its group row first, so the members counted are the members committed.
bool lockGroups(const QList<long>& groups, KontakWrite* w) {
    // Two writers that share groups 3 and 7 both ask for 3 first, so one waits for the other and
    // neither holds a row the other needs.
    for (long g : distinctGroups(groups)) {
        const QString sql = QStringLiteral("select id_grup from grup where id_grup = ? for update");
        QString error;
        bool ok = false;
        dbScalar(sql, {qlonglong(g)}, &ok, &error);
        // Only a failed statement counts here. An id without a group row gives no value but leaves
        // ok true, so the write goes on.
        if (!ok) {
            *w = failure(KontakStep::LockGroups, error, sql);
            return false;
        }
    }
    return true;
}

bool deadlocked(const KontakWrite& w) {
    // Goes by the server's message text, and the comparison is case-sensitive. The "lock wait
    // timeout" that ServerLock reports starts with a small letter and does not match, so a refused
    // id lock is returned at once and not waited for again.
    return !w.ok && (w.error.contains(QLatin1String("Deadlock")) || w.error.contains(QLatin1String("Lock wait")));
}

// Runs a write again when the server chose it as a deadlock's victim (it was rolled back).
template <typename F>
KontakWrite retried(F write) {
    KontakWrite w = write();
    // At most four runs in all. The write has to be a complete attempt with its own transaction,
    // since nothing read or locked in the failed run may be used again.
    for (int attempt = 1; attempt < 4 && deadlocked(w); ++attempt) w = write();
    return w;
}

bool recount(const QList<long>& groups, KontakWrite* w) {
    QString error, sql;
    if (recountGroupMembers(groups, &error, &sql)) return true;
    *w = failure(KontakStep::Recount, error, sql);
    return false;
}

}  // namespace

// Stores a fresh count instead of adding or subtracting one, so an earlier wrong value is
// corrected too. Inside a transaction the count includes that transaction's own uncommitted
// inserts and deletes, so call it after them and with the group rows locked. Both error and sql
// are needed: sql is set before each statement and names the one that failed.
bool recountGroupMembers(const QList<long>& groups, QString* error, QString* sql) {
    for (long g : distinctGroups(groups)) {
        *sql = QStringLiteral("select count(*) from kontak_grup where id_grup = ?");
        bool ok = false;
        const qlonglong members = dbScalar(*sql, {qlonglong(g)}, &ok, error).toLongLong();
        if (!ok) return false;
        *sql = QStringLiteral("update grup set jum_kontak = ? where id_grup = ?");
        if (!dbExec(*sql, {members, qlonglong(g)}, error)) return false;
        *sql = QStringLiteral("insert ignore into buffer_table(nama_table, id, flag_record) values('grup', ?, 'U')");
        if (!dbExec(*sql, {qlonglong(g)}, error)) return false;
    }
    return true;
}

namespace {

KontakWrite addOnce(const KONTAK& c, const QList<long>& groups, NumberCheck check) {
    KontakIdLock lock;
    if (!lock.held()) return failure(KontakStep::Lock, lock.error());
    // Declared after lock and therefore destroyed before it: the transaction has ended by the time
    // the id lock is released. In the reverse order another writer could read the highest id
    // before this row is committed.
    std::optional<DbTransaction> tx;
    QString error;
    if (!begin(&tx, &error)) return failure(KontakStep::Begin, error);
    {
        KontakWrite w;
        if (!lockGroups(groups, &w)) return w;
    }

    if (check == NumberCheck::Unique) {
        const QString sql = QStringLiteral("select id_kontak from kontak where no_handphone = ? limit 1");
        bool ok = false;
        const QVariant found = dbScalar(sql, {text(c.NO_HANDPHONE)}, &ok, &error);
        if (!ok) return failure(KontakStep::FindNumber, error, sql);
        // The id lock is still held here, so another addContact cannot insert the same number
        // between this search and the insert below. Returning leaves the transaction without a
        // commit, and ok is true although no row was written.
        if (found.isValid()) {
            KontakWrite w;
            w.ok = true;
            w.numberTaken = true;
            w.id = long(found.toLongLong());
            return w;
        }
    }

    // The locking read sees rows other writers committed after this transaction began.
    const QString topSql = QStringLiteral("select id_kontak from kontak order by id_kontak desc limit 1 for update");
    const QString insertSql = QStringLiteral(
        "insert ignore into kontak(id_kontak, nama_kontak, alamat_kontak, kodepos, id_kota, id_propinsi, tgl_lahir, "
        "no_handphone, agama, sapaan, jk, field1, field2, field3, field4, field5, field6, field7, field8, field9, "
        "field10, flag_nomor_aktif, tanggal_terkirim_sms, blacklist_sms, keterangan, rec_timestamp, ikon) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    KontakWrite w;
    // "insert ignore" reports a taken id as 0 rows, not as an error, so w.id stays 0 and the next
    // round reads the top again. With a highest id of 41 the first try uses 42; if that is taken,
    // the next round finds 42 and tries 43.
    for (int attempt = 0; attempt < 3 && w.id == 0; ++attempt) {
        bool ok = false;
        const QVariant top = dbScalar(topSql, {}, &ok, &error);
        if (!ok) return failure(KontakStep::NewId, error, topSql);
        // An empty table gives no value, and then the first id is 1; a highest id of 0 or below is
        // treated the same way.
        const long id = top.isValid() && top.toLongLong() > 0 ? long(top.toLongLong()) + 1 : 1;
        QVariantList values{qlonglong(id),       text(c.NAMA_KONTAK), text(c.ALAMAT_KONTAK), text(c.KODEPOS),
                            qlonglong(c.ID_KOTA), qlonglong(c.ID_PROPINSI), date(c.TGL_LAHIR), text(c.NO_HANDPHONE),
                            text(c.AGAMA),        text(c.SAPAAN),      text(c.JK)};
        // The values are bound by position, so this list must follow the 27 columns of insertSql:
        // 11 before the free fields, the 10 fields, then 6 more.
        for (int k = 1; k <= 10; ++k) values << text(c.field(k));
        values << text(c.FLAG_NOMOR_AKTIF) << date(c.TANGGAL_TERKIRIM_SMS) << text(c.BLACKLIST_SMS)
               << text(c.KETERANGAN) << rows::nowText() << text(c.IKON);
        DbQuery q;
        if (!q.exec(insertSql, values)) return failure(KontakStep::AddKontak, q.error(), insertSql);
        // Another writer that does not take the lock may have used the id meanwhile.
        if (q.numRowsAffected() == 1) w.id = id;
    }
    if (w.id == 0) return failure(KontakStep::AddKontak, QStringLiteral("no row added"), insertSql);
    // The recount has to follow the inserts, or the new member would be missing from the stored
    // count.
    if (!insertMembers(w.id, groups, &w) || !recount(groups, &w)) return w;
    const long id = w.id;
    if (!commit(*tx, &w)) return w;
    w.ok = true;
    w.id = id;
    return w;
}

bool readGroups(const QVariant& key, QList<long>* groups, KontakWrite* w) {
    const QString sql = QStringLiteral("select id_grup from kontak_grup where id_kontak = ?");
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(sql, {key}, &ok, &error);
    if (!ok) {
        *w = failure(KontakStep::ReadMembers, error, sql);
        return false;
    }
    groups->clear();
    for (const Row& r : rows) *groups << long(r.value(0).toLongLong());
    *groups = distinctGroups(*groups);
    return true;
}

// Locks the known groups, deletes the contact row, then looks for memberships that arrived in
// between before it deletes the dependent rows. Everything before the commit is undone together
// when a step fails.
KontakWrite removeOnce(long id) {
    std::optional<DbTransaction> tx;
    QString error;
    if (!begin(&tx, &error)) return failure(KontakStep::Begin, error);
    const QVariant key = qlonglong(id);
    KontakWrite w;
    QList<long> groups;
    if (!readGroups(key, &groups, &w) || !lockGroups(groups, &w)) return w;
    {
        // First, so that a membership added on another thread waits for this removal.
        const QString sql = QStringLiteral("delete from kontak where id_kontak = ?");
        DbQuery q;
        if (!q.exec(sql, {key})) return failure(KontakStep::DeleteKontak, q.error(), sql);
        if (q.numRowsAffected() < 1) return failure(KontakStep::NotFound, {}, sql);
    }
    {
        // A membership added before the contact row was deleted: its group is locked too.
        QList<long> now;
        if (!readGroups(key, &now, &w)) return w;
        // With {3, 7} locked and {3, 5, 7} read now, only 5 is left to lock. It is then taken
        // after 7, outside the ascending order, so a deadlock is possible here and is answered by
        // retried.
        now.removeIf([&](long g) { return groups.contains(g); });
        if (!lockGroups(now, &w)) return w;
        groups += now;
    }
    // The contact's id is bound once for each placeholder. The forward table names contacts in two
    // columns, as the owner of a rule and as its receiver, and so needs it twice.
    const struct {
        const char* sql;
        int binds;
    } deletes[] = {
        {"delete from kontak_grup where id_kontak = ?", 1},
        {"delete from kontak_auto_reply where id_kontak = ?", 1},
        {"delete from kontak_auto_forward where id_kontak = ? or id_kontak_forward = ?", 2},
        {"delete from kontak_auto_forward_grup where id_kontak_forward = ?", 1},
        {"delete from auto_respond_balas_kontak where kode_kontak = ?", 1},
    };
    for (const auto& d : deletes) {
        const QString sql = QLatin1String(d.sql);
        QVariantList values;
        for (int i = 0; i < d.binds; ++i) values << key;
        if (!dbExec(sql, values, &error)) return failure(KontakStep::DeleteRows, error, sql);
    }
    // Counted after the kontak_grup rows are gone; before that the removed contact would still be
    // included.
    if (!recount(groups, &w) || !commit(*tx, &w)) return w;
    w.ok = true;
    w.id = id;
    return w;
}

KontakWrite joinOnce(long id, long group) {
    std::optional<DbTransaction> tx;
    QString error;
    if (!begin(&tx, &error)) return failure(KontakStep::Begin, error);
    {
        KontakWrite w;
        if (!lockGroups({group}, &w)) return w;
    }
    // The shared lock keeps a removal on another thread from passing between the test and the insert.
    const QString findSql = QStringLiteral("select 1 from kontak where id_kontak = ? lock in share mode");
    bool ok = false;
    const QVariant found = dbScalar(findSql, {qlonglong(id)}, &ok, &error);
    if (!ok) return failure(KontakStep::FindKontak, error, findSql);
    if (!found.isValid()) return failure(KontakStep::NotFound, {}, findSql);
    const QString sql = QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) values(?, ?)");
    DbQuery q;
    if (!q.exec(sql, {qlonglong(id), qlonglong(group)})) return failure(KontakStep::AddMember, q.error(), sql);
    KontakWrite w;
    // No row was inserted when the contact is a member already; the count is then still right and
    // the recount is skipped, but the call succeeds.
    if ((q.numRowsAffected() > 0 && !recount({group}, &w)) || !commit(*tx, &w)) return w;
    w.ok = true;
    w.id = id;
    return w;
}

KontakWrite updateOnce(const KONTAK& c, const QList<long>& groups, KontakColumns columns) {
    std::optional<DbTransaction> tx;
    QString error;
    if (!begin(&tx, &error)) return failure(KontakStep::Begin, error);
    const QVariant key = qlonglong(c.ID_KONTAK);
    {
        // The contact row first: a membership being added on another thread is then either
        // committed and read below, or waits for this write.
        const QString sql = QStringLiteral("select id_kontak from kontak where id_kontak = ? for update");
        bool ok = false;
        const QVariant found = dbScalar(sql, {key}, &ok, &error);
        if (!ok) return failure(KontakStep::FindKontak, error, sql);
        if (!found.isValid() || found.toLongLong() != c.ID_KONTAK) return failure(KontakStep::NotFound, {}, sql);
    }
    KontakWrite w;
    QList<long> old;
    if (!readGroups(key, &old, &w)) return w;
    // Groups the contact leaves need a new count as much as those it joins: old {2, 5} and new {5,
    // 8} give {2, 5, 8}.
    const QList<long> touched = distinctGroups(old + groups);
    if (!lockGroups(touched, &w)) return w;
    {
        const QString sql = QStringLiteral(
            "update kontak set nama_kontak = ?, alamat_kontak = ?, kodepos = ?, id_kota = ?, id_propinsi = ?, "
            "tgl_lahir = ?, no_handphone = ?, agama = ?, sapaan = ?, jk = ?, field1 = ?, field2 = ?, field3 = ?, "
            "field4 = ?, field5 = ?, field6 = ?, field7 = ?, field8 = ?, field9 = ?, field10 = ?, keterangan = ?, "
            "rec_timestamp = ?") +
            (columns == KontakColumns::WithStatus
                 ? QStringLiteral(", flag_nomor_aktif = ?, tanggal_terkirim_sms = ?, blacklist_sms = ?")
                 : QString()) +
            QStringLiteral(" where id_kontak = ?");
        QVariantList values{text(c.NAMA_KONTAK), text(c.ALAMAT_KONTAK), text(c.KODEPOS),     qlonglong(c.ID_KOTA),
                            qlonglong(c.ID_PROPINSI), date(c.TGL_LAHIR), text(c.NO_HANDPHONE), text(c.AGAMA),
                            text(c.SAPAAN),      text(c.JK)};
        for (int k = 1; k <= 10; ++k) values << text(c.field(k));
        values << text(c.KETERANGAN) << rows::nowText();
        // These three must be bound in the order in which the SQL adds them, and key stays last
        // because the where clause ends the statement.
        if (columns == KontakColumns::WithStatus)
            values << text(c.FLAG_NOMOR_AKTIF) << date(c.TANGGAL_TERKIRIM_SMS) << text(c.BLACKLIST_SMS);
        values << key;
        if (!dbExec(sql, values, &error)) return failure(KontakStep::PutKontak, error, sql);
    }
    {
        const QString sql = QStringLiteral("delete from kontak_grup where id_kontak = ?");
        // Memberships are replaced as a whole, so an empty list of groups leaves the contact in
        // none.
        if (!dbExec(sql, {key}, &error)) return failure(KontakStep::DeleteMembers, error, sql);
    }
    if (!insertMembers(c.ID_KONTAK, distinctGroups(groups), &w) || !recount(touched, &w) || !commit(*tx, &w))
        return w;
    w.ok = true;
    w.id = c.ID_KONTAK;
    return w;
}

KontakWrite leaveOnce(long id, long group) {
    std::optional<DbTransaction> tx;
    QString error;
    if (!begin(&tx, &error)) return failure(KontakStep::Begin, error);
    KontakWrite w;
    if (!lockGroups({group}, &w)) return w;
    const QString sql = QStringLiteral("delete from kontak_grup where id_kontak = ? and id_grup = ?");
    DbQuery q;
    if (!q.exec(sql, {qlonglong(id), qlonglong(group)})) return failure(KontakStep::DeleteRows, q.error(), sql);
    // Nothing was deleted, so no count has changed and the attempt ends without a recount or
    // commit.
    if (q.numRowsAffected() < 1) return failure(KontakStep::NotFound, {}, sql);
    if (!recount({group}, &w) || !commit(*tx, &w)) return w;
    w.ok = true;
    w.id = id;
    return w;
}

}  // namespace

KontakWrite updateContact(const KONTAK& contact, const QList<long>& groups, KontakColumns columns) {
    // The arguments are captured by reference, which is sound because retried finishes before this
    // function returns.
    return retried([&] { return updateOnce(contact, groups, columns); });
}

KontakWrite removeContactFromGroup(long id, long group) {
    return retried([&] { return leaveOnce(id, group); });
}

// The contact and its groups are read by two statements, and c is filled before the second one
// runs. Use the output only when the result is Found, since a failed group read leaves c already
// overwritten.
KontakRead readContact(long id, KONTAK* c, QList<long>* groups, QString* error) {
    DbQuery q;
    const QString sql = QStringLiteral(
        "select id_kontak, nama_kontak, alamat_kontak, kodepos, id_kota, id_propinsi, tgl_lahir, no_handphone, agama, "
        "sapaan, jk, field1, field2, field3, field4, field5, field6, field7, field8, field9, field10, "
        "flag_nomor_aktif, tanggal_terkirim_sms, blacklist_sms, keterangan, rec_timestamp, ikon "
        "from kontak where id_kontak = ?");
    if (!q.exec(sql, {qlonglong(id)})) {
        if (error) *error = q.error();
        return KontakRead::Failed;
    }
    if (!q.next()) return KontakRead::NotFound;
    int i = 0;
    // Moves on one column per call, so the assignments below must keep the order of the select
    // list; a column added there needs its line at the same place here.
    auto next = [&] { return q.value(i++); };
    c->ID_KONTAK = long(next().toLongLong());
    c->NAMA_KONTAK = next().toString();
    c->ALAMAT_KONTAK = next().toString();
    c->KODEPOS = next().toString();
    c->ID_KOTA = long(next().toLongLong());
    c->ID_PROPINSI = long(next().toLongLong());
    c->TGL_LAHIR = next().toDate();
    c->NO_HANDPHONE = next().toString();
    c->AGAMA = next().toString();
    c->SAPAAN = next().toString();
    c->JK = next().toString();
    QString* fields[] = {&c->FIELD1, &c->FIELD2, &c->FIELD3, &c->FIELD4, &c->FIELD5,
                         &c->FIELD6, &c->FIELD7, &c->FIELD8, &c->FIELD9, &c->FIELD10};
    for (QString* f : fields) *f = next().toString();
    c->FLAG_NOMOR_AKTIF = next().toString();
    c->TANGGAL_TERKIRIM_SMS = next().toDate();
    c->BLACKLIST_SMS = next().toString();
    c->KETERANGAN = next().toString();
    c->REC_TIMESTAMP = next().toDateTime();
    c->IKON = next().toString();
    if (groups) {
        KontakWrite w;
        if (!readGroups(qlonglong(id), groups, &w)) {
            if (error) *error = w.error;
            return KontakRead::Failed;
        }
    }
    return KontakRead::Found;
}

KontakWrite addContact(const KONTAK& contact, const QList<long>& groups, NumberCheck check) {
    // insertMembers takes its list as it comes, so ids of 0 or below and duplicates are dropped
    // here, once for all attempts.
    const QList<long> distinct = distinctGroups(groups);
    return retried([&] { return addOnce(contact, distinct, check); });
}

KontakWrite removeContact(long id) {
    return retried([&] { return removeOnce(id); });
}

KontakWrite addContactToGroup(long id, long group) {
    return retried([&] { return joinOnce(id, group); });
}

}  // namespace tavo

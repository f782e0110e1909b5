/*
 * Reads and edits three id-and-name tables through one set of functions, and also lists the
 * groups. A RefList value selects a table description, fill puts its names into an SQL pattern,
 * and ids and names travel as bound values. Each write returns a RefWrite that tells the row
 * written or the step that failed with its SQL. Adding is the delicate case: the name check, the
 * choice of id and the insert must all happen under one server lock.
 */
#include "database/rows_reference.h"

#include "common/db.h"
#include "database/rows_common.h"

namespace tavo {
namespace {

struct RefTable {
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    qint64 idLimit;
};

const RefTable& refTable(RefList list) {
    // Indexed by the enum value, so the entries must stay in the order of RefList; a new list
    // needs its entry at the same position.
    static const RefTable tables[] = {
        {"propinsi", "id_propinsi", "nama_propinsi", 999},
        {"kota", "id_kota", "nama_kota", 99999},
        {"sapaan", "id_sapaan", "deskripsi", 9999999999LL},
    };
    return tables[int(list)];
}

// For Kota, "delete from $T where $I = ?" becomes "delete from kota where id_kota = ?". Only the
// fixed names of the table above are put in this way.
QString fill(const char* pattern, const RefTable& t) {
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("$T"), QLatin1String(t.table))
        .replace(QLatin1String("$I"), QLatin1String(t.idColumn))
        .replace(QLatin1String("$N"), QLatin1String(t.nameColumn));
}

RefWrite failure(RefStep step, const QString& error, const QString& sql) {
    RefWrite w;
    w.failed = step;
    w.error = error;
    w.sql = sql;
    return w;
}

std::vector<RefRow> toRows(const Rows& rows) {
    std::vector<RefRow> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.push_back({r.value(0).toLongLong(), r.value(1).toString()});
    return out;
}

}  // namespace

qint64 referenceIdLimit(RefList list) { return refTable(list).idLimit; }

std::vector<RefRow> referenceRows(RefList list, bool byName, bool* ok, QString* error) {
    const RefTable& t = refTable(list);
    // The id as second sort key gives rows with equal names a fixed order.
    return toRows(dbSelect(fill(byName ? "select $I, $N from $T order by $N, $I" : "select $I, $N from $T order by $I", t),
                           {}, ok, error));
}

qint64 referenceIdByName(RefList list, const QString& name) {
    if (name.isEmpty()) return 0;
    return dbScalar(fill("select $I from $T where $N = ? order by $I limit 1", refTable(list)), {name}).toLongLong();
}

RefWrite addReference(RefList list, const QString& name) {
    const RefTable& t = refTable(list);
    // The lock name contains the table name, so additions to different lists do not wait for each
    // other. The lock object lives until the function returns, which covers the insert.
    rows::ServerLock lock(QStringLiteral("tavo_ref_%1_").arg(QLatin1String(t.table)));
    if (!lock.held()) return failure(RefStep::Lock, lock.error(), {});
    QString error;
    bool ok = false;
    const QString existsSql = fill("select 1 from $T where $N = ? limit 1", t);
    const QVariant exists = dbScalar(existsSql, {name}, &ok, &error);
    if (!ok) return failure(RefStep::Exists, error, existsSql);
    // A valid value means a row was found. The result then has ok false but failed still None, so
    // callers must look at nameTaken to tell this from an error.
    if (exists.isValid()) {
        RefWrite w;
        w.nameTaken = true;
        return w;
    }
    const QString topSql = fill("select $I from $T order by $I desc limit 1", t);
    const QVariant top = dbScalar(topSql, {}, &ok, &error);
    if (!ok) return failure(RefStep::TopId, error, topSql);
    // A highest id of 41 gives 42; gaps below it are not filled.
    const qint64 id = top.isValid() ? top.toLongLong() + 1 : 1;
    const QString insertSql = fill("insert ignore into $T($I, $N) values(?, ?)", t);
    // Tested here because insert ignore can clip a value that is out of range instead of failing.
    // With propinsi at 999, the next id 1000 is refused.
    if (id > t.idLimit)
        return failure(RefStep::IdLimit,
                       QStringLiteral("Out of range value for column '%1': %2").arg(QLatin1String(t.idColumn)).arg(id),
                       insertSql);
    DbQuery q;
    if (!q.exec(insertSql, {id, name})) return failure(RefStep::Insert, q.error(), insertSql);
    // Insert ignore passes over a duplicate key without an error, so the row count is what reveals
    // it.
    if (q.numRowsAffected() != 1)
        return failure(RefStep::Insert, QStringLiteral("Duplicate entry '%1' for key 'PRIMARY'").arg(id), insertSql);
    RefWrite w;
    w.ok = true;
    w.id = id;
    return w;
}

// Only the name column is set, so whatever holds the id still finds the row.
RefWrite renameReference(RefList list, qint64 id, const QString& name) {
    const QString sql = fill("update $T set $N = ? where $I = ?", refTable(list));
    QString error;
    if (!dbExec(sql, {name, id}, &error)) return failure(RefStep::Rename, error, sql);
    RefWrite w;
    w.ok = true;
    w.id = id;
    return w;
}

RefWrite deleteReference(RefList list, qint64 id) {
    const QString sql = fill("delete from $T where $I = ?", refTable(list));
    QString error;
    if (!dbExec(sql, {id}, &error)) return failure(RefStep::Delete, error, sql);
    RefWrite w;
    w.ok = true;
    w.id = id;
    return w;
}

std::vector<RefRow> groupRows(bool* ok, QString* error) {
    return toRows(dbSelect(QStringLiteral("select id_grup, nama_grup from grup order by nama_grup, id_grup"), {}, ok,
                           error));
}

}  // namespace tavo

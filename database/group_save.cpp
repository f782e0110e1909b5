/*
 * Writes a new, changed or deleted group together with a feed row that records the change, so both
 * are committed or neither is. A new group first takes a server lock, because its id is computed
 * from the highest one stored. Each step that fails returns at once with its GroupStep, the error
 * and the statement, before the commit is reached.
 */
#include "database/group_save.h"

#include <QVariant>
#include <optional>

#include "common/db.h"
#include "database/rows_common.h"

namespace tavo {
namespace {

GroupSaveResult failure(GroupStep step, const QString& error, const QString& sql) {
    GroupSaveResult r;
    r.failed = step;
    r.error = error;
    r.sql = sql;
    return r;
}

}  // namespace

GroupSaveResult saveGroupForm(GroupSaveMode mode, long id, const QString& nameIn, const QString& noteIn) {
    const QString name = nameIn.trimmed();
    const QString note = noteIn.trimmed();
    // Declared before tx and therefore destroyed after it: on every return path the lock object
    // outlives the transaction, so a new id is not up for computing again while its insert is
    // still uncommitted.
    std::optional<rows::ServerLock> lock;
    if (mode == GroupSaveMode::New) {
        lock.emplace(QStringLiteral("tavo_grup_id_"));
        if (!lock->held()) return failure(GroupStep::Lock, lock->error(), {});
    }
    DbTransaction tx;
    if (!tx.started()) return failure(GroupStep::Begin, tx.error(), {});
    QString error;
    QString flag;
    if (mode == GroupSaveMode::New) {
        const QString topSql = QStringLiteral("select id_grup from grup order by id_grup desc limit 1 for update");
        bool ok = false;
        const QVariant top = dbScalar(topSql, {}, &ok, &error);
        if (!ok) return failure(GroupStep::NewId, error, topSql);
        // An empty table gives no valid value and the numbering starts at 1; a highest id of 41
        // gives 42.
        id = top.isValid() && top.toLongLong() > 0 ? long(top.toLongLong()) + 1 : 1;
        const QString sql =
            QStringLiteral("insert into grup(id_grup, nama_grup, keterangan, rec_timestamp) values(?, ?, ?, now())");
        DbQuery q;
        if (!q.exec(sql, {qlonglong(id), name, note})) return failure(GroupStep::Insert, q.error(), sql);
        // The statement can succeed without storing a row, and then no feed row may announce the
        // group.
        if (q.numRowsAffected() != 1) return failure(GroupStep::Insert, QStringLiteral("no row added"), sql);
        flag = QStringLiteral("N");
    } else if (mode == GroupSaveMode::Change) {
        const QString sql = QStringLiteral("update grup set nama_grup = ?, keterangan = ? where id_grup = ?");
        if (!dbExec(sql, {name, note, qlonglong(id)}, &error)) return failure(GroupStep::Update, error, sql);
        flag = QStringLiteral("U");
    } else {
        const QString sql = QStringLiteral("delete from grup where id_grup = ?");
        if (!dbExec(sql, {qlonglong(id)}, &error)) return failure(GroupStep::Delete, error, sql);
        flag = QStringLiteral("D");
    }
    const QString feedSql =
        QStringLiteral("insert ignore into buffer_table(nama_table, id, flag_record) values('grup', ?, ?)");
    if (!dbExec(feedSql, {qlonglong(id), flag}, &error)) return failure(GroupStep::Feed, error, feedSql);
    if (!tx.commit()) return failure(GroupStep::Commit, tx.error(), QStringLiteral("commit"));
    GroupSaveResult r;
    r.ok = true;
    r.id = id;
    return r;
}

}  // namespace tavo

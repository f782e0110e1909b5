/*
 * Hands rows to the server as one tab-separated temporary file instead of many inserts. bulkField
 * turns each value into an escaped field, bulkLoad writes the file, sets a savepoint in the
 * caller's transaction and runs the load statement. The load counts as done when the row count
 * matches and there are no warnings; otherwise the work goes back to the savepoint, so the
 * caller's earlier statements survive.
 */
#include "importexport/import_bulk_load.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryFile>

#include "common/db.h"

namespace tavo::vadrel {

namespace {

const QString kSavepoint = QStringLiteral("tavo_bulk_load");

// A QVariant that holds a null string or an invalid date is not itself null, so the content is
// tested too. An empty but non-null string stays an empty field.
bool isNullValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::QString: return v.toString().isNull();
        case QMetaType::QDate: return !v.toDate().isValid();
        case QMetaType::QDateTime: return !v.toDateTime().isValid();
        default: return false;
    }
}

}  // namespace

QByteArray bulkField(const QVariant& value) {
    if (isNullValue(value)) return QByteArrayLiteral("\\N");
    QByteArray raw;
    switch (value.typeId()) {
        case QMetaType::QDate: return value.toDate().toString(Qt::ISODate).toLatin1();
        case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        default: raw = value.toString().toUtf8();
    }
    QByteArray out;
    out.reserve(raw.size() + 8);
    // Escaping byte by byte suits UTF-8, whose multi-byte characters contain no ASCII bytes. A tab
    // inside a value becomes backslash and t, so it cannot end the field early.
    for (const char c : raw) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    return out;
}

BulkLoad bulkLoad(const QString& table, const QString& columns, int columnCount, const QVariantList& values,
                  QString* error) {
    const qsizetype rows = columnCount > 0 ? values.size() / columnCount : 0;
    if (rows == 0) return BulkLoad::Loaded;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tavo-import-XXXXXX.tsv"));
    // The file's name goes into the statement: only a plain one is used.
    if (!file.open() || file.fileName().contains(u'\'') || file.fileName().contains(u'\\')) {
        *error = file.errorString();
        return BulkLoad::Failed;
    }
    QByteArray data;
    data.reserve(values.size() * 12);
    for (qsizetype i = 0; i < values.size(); ++i) {
        data += bulkField(values[i]);
        // With 3 columns, values 0 and 1 are followed by a tab and value 2 by a newline.
        data += (i + 1) % columnCount == 0 ? '\n' : '\t';
    }
    // The load opens the file by name, so bytes still in the write buffer would be missing from
    // it.
    if (file.write(data) != data.size() || !file.flush()) {
        *error = file.errorString();
        return BulkLoad::Failed;
    }
    DbQuery q;
    if (!q.exec(QStringLiteral("savepoint ") + kSavepoint)) {
        *error = q.error();
        return BulkLoad::Failed;
    }
    // The server's default format: tab-separated fields, backslash escapes, one row a line.
    if (!q.exec(QStringLiteral("load data local infile '%1' into table %2 character set utf8mb4 (%3)")
                    .arg(file.fileName(), table, columns))) {
        *error = q.error();
        return BulkLoad::Failed;
    }
    const qsizetype loaded = q.numRowsAffected();
    bool ok = false;
    // Has to be the next statement on this connection, because the count belongs to the statement
    // before it. A local load reports duplicates and bad values as warnings, so its success alone
    // proves little.
    const qlonglong warnings = dbScalar(QStringLiteral("select @@warning_count"), {}, &ok, error).toLongLong();
    if (ok && warnings == 0 && loaded == rows) return BulkLoad::Loaded;
    if (ok) *error = QStringLiteral("%1 of %2 rows loaded, %3 warnings").arg(loaded).arg(rows).arg(warnings);
    QString undo;
    if (!dbExec(QStringLiteral("rollback to savepoint ") + kSavepoint, {}, &undo)) {
        *error = undo;
        return BulkLoad::Failed;
    }
    return BulkLoad::Inexact;
}

}  // namespace tavo::vadrel

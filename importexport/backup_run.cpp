// The backup worker: table files in one snapshot, the archive, the rename.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/db.h"
#include "importexport/backup_restore.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Writes the database tables to files inside one consistent-snapshot transaction, packs them into
// a password-protected archive and renames that to its final name. The work runs in a temporary
// folder that is removed when the backup function returns, so the rename is the only step that
// makes a result visible. The shared progress state carries counters and texts out and the stop
// request in; it is polled per row, during packing and once more before the rename. The thread
// entry wraps this work, reports failures but not cancels, and sets STATUS last.
constexpr int kPage = 5000;

// The names come back in key order and in lower case, the form in which they are looked up among
// the selected columns.
QStringList primaryKey(const QString& table, QString* error) {
    bool ok = false;
    const Rows rows = dbSelect(QStringLiteral("select column_name from information_schema.key_column_usage "
                                              "where table_schema = database() and table_name = ? "
                                              "and constraint_name = 'PRIMARY' order by ordinal_position"),
                               {table}, &ok, error);
    QStringList key;
    for (const Row& r : rows) key << r[0].toString().toLower();
    return key;
}

QString quoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

// Writes one table file; 0 done, BACKUP_CANCELLED, or BACKUP_FAILED with error set.
long writeTable(const BackupTableDef& def, const QString& dir, BackupProgress& state, QString* error) {
    if (state.stopRequested()) return BACKUP_CANCELLED;
    QString err;
    const std::vector<LiveColumn> live = liveColumns(def.table, &err);
    // A table without live columns counts as a failure, so a missing table stops the backup
    // instead of being left out.
    if (live.empty()) {
        *error = def.table + QStringLiteral(": ") + err;
        return BACKUP_FAILED;
    }
    const QList<ExpColumn> cols = backupColumns(def, live);
    QStringList selectCols;
    QList<int> fieldIndex;  // per output column: index in the select, -1 none
    for (const ExpColumn& c : cols) {
        // A column without a database source stays in the file as an empty field, and a source
        // used twice is selected once. Sources a, none, b, a give the select a, b and the indexes
        // 0, -1, 1, 0.
        if (c.column.isEmpty()) {
            fieldIndex << -1;
            continue;
        }
        qsizetype i = selectCols.indexOf(c.column);
        if (i < 0) {
            selectCols << c.column;
            i = selectCols.size() - 1;
        }
        fieldIndex << int(i);
    }
    const QStringList key = primaryKey(def.table, &err);
    bool ok = false;
    // The count only feeds the progress display; the paging below ends on a short page, not on
    // this number.
    const QVariant count = dbScalar(QStringLiteral("select count(*) from %1").arg(quoted(def.table)), {}, &ok, &err);
    if (!ok) {
        *error = def.table + QStringLiteral(": ") + err;
        return BACKUP_FAILED;
    }
    state.RECORD = 0;
    state.TOTAL_RECORD = count.toLongLong();
    ++state.LANGKAH;
    state.PROGRESSBAR1_TEXT.set(def.progress);

    ExpWriter out;
    if (!out.open(dir + QLatin1Char('/') + def.file)) {
        *error = def.file + QStringLiteral(": ") + out.error();
        return BACKUP_FAILED;
    }
    QStringList header;
    for (const ExpColumn& c : cols) header << c.header;
    if (!out.writeRecord(header)) {
        *error = def.file + QStringLiteral(": ") + out.error();
        return BACKUP_FAILED;
    }
    QStringList list;
    for (const QString& c : selectCols) list << quoted(c);
    // Pages by the primary key (one column: by value; several: by position).
    const bool byValue = key.size() == 1 && selectCols.contains(key.first());
    // Paging by value reads the last key out of the fetched row, which is why the key must be
    // among the selected columns.
    const int keyIndex = byValue ? int(selectCols.indexOf(key.first())) : -1;
    QStringList order;
    for (const QString& k : key) order << quoted(k);
    const QString base = QStringLiteral("select %1 from %2").arg(list.join(QStringLiteral(", ")), quoted(def.table));
    // Stays invalid until the first full page is done, so the first query has no where clause.
    QVariant last;
    qint64 offset = 0;
    bool stopped = false;
    // With 12000 rows the pages hold 5000, 5000 and 2000 rows, and the short one ends the loop.
    // With exactly 10000 a third, empty page ends it.
    for (;;) {
        QString sql = base;
        QVariantList values;
        if (byValue && last.isValid()) {
            // Continuing after the last key lets the server seek to it through the primary key; an
            // offset would make it step over the rows already read.
            sql += QStringLiteral(" where %1 > ?").arg(quoted(key.first()));
            values << last;
        }
        if (!order.isEmpty()) sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
        sql += QStringLiteral(" limit %1").arg(kPage);
        if (!byValue) sql += QStringLiteral(" offset %1").arg(offset);
        const Rows rows = dbSelect(sql, values, &ok, &err);
        if (!ok) {
            out.close();
            *error = def.table + QStringLiteral(": ") + err;
            return BACKUP_FAILED;
        }
        for (const Row& r : rows) {
            QStringList fields;
            fields.reserve(cols.size());
            for (qsizetype i = 0; i < cols.size(); ++i)
                fields << (fieldIndex[i] < 0 ? QString() : expFieldText(r[fieldIndex[i]], cols[i]));
            if (!out.writeRecord(fields)) {
                *error = def.file + QStringLiteral(": ") + out.error();
                out.close();
                return BACKUP_FAILED;
            }
            ++state.RECORD;
            if (state.stopRequested()) {
                stopped = true;
                break;
            }
        }
        // This test must come before the next line: past it the page is full, so rows.back()
        // exists.
        if (stopped || int(rows.size()) < kPage) break;
        if (byValue) last = rows.back()[keyIndex];
        offset += qint64(rows.size());
    }
    state.RECORD = 0;
    state.TOTAL_RECORD = 0;
    // A close failure is reported even after a stop request, because it is checked before the
    // cancel code is returned.
    if (!out.close()) {
        *error = def.file + QStringLiteral(": ") + out.error();
        return BACKUP_FAILED;
    }
    if (stopped || state.stopRequested()) return BACKUP_CANCELLED;
    state.PROGRESSBAR1_TEXT.set(QString());
    return 0;
}

}  // namespace

// Each failing or cancelled exit stores its code in HASIL as well as returning it; success keeps
// the 0 set at the start.
long runBackup(const QString& folder, const QString& name, BackupProgress& state, QString* error) {
    state.HASIL = 0;
    QString err;
    const QString target = QDir(folder.trimmed()).filePath(name.trimmed() + QStringLiteral(".tbk"));
    // The result is not looked at here: if the folder could not be made, creating the work folder
    // in it fails and is reported.
    QDir().mkpath(folder.trimmed());
    // The work folder lies beside the target, so the archive is renamed on one file system.
    QTemporaryDir work(QDir(folder.trimmed()).filePath(QStringLiteral(".tavo-backup-XXXXXX")));
    if (!work.isValid()) {
        *error = QStringLiteral("%1: %2").arg(folder, work.errorString());
        state.HASIL = BACKUP_FAILED;
        return state.HASIL;
    }
    // The table files get a subfolder of their own, so the archive written beside it is not inside
    // the folder being packed.
    const QString data = work.filePath(QStringLiteral("data"));
    if (!QDir().mkpath(data)) {
        *error = QStringLiteral("%1: cannot create the folder").arg(data);
        state.HASIL = BACKUP_FAILED;
        return state.HASIL;
    }
    // One consistent view of all tables while the modems keep writing.
    if (!dbExec(QStringLiteral("start transaction with consistent snapshot"), {}, &err)) {
        *error = err;
        state.HASIL = BACKUP_FAILED;
        return state.HASIL;
    }
    long result = 0;
    for (const BackupTableDef& def : backupTables()) {
        result = writeTable(def, data, state, error);
        if (result != 0) break;
    }
    // Ends the snapshot after a failure or cancel too, and before the packing, which needs no
    // database view.
    dbExec(QStringLiteral("commit"));
    if (result == 0 && state.stopRequested()) result = BACKUP_CANCELLED;
    if (result != 0) {
        state.HASIL = result;
        return result;
    }
    ++state.LANGKAH;
    state.PROGRESSBAR1_TEXT.set(QStringLiteral("Membuat file backup"));
    ZipProgress zp;
    // The flag and the callback's references are locals of this function, so they must outlive the
    // zipFolder call. The callback turns a stop request into the flag that the packing watches.
    std::atomic<bool> cancel{false};
    zp.cancel = &cancel;
    zp.report = [&state, &cancel](long, long, long done, long total) {
        state.RECORD = done;
        state.TOTAL_RECORD = total;
        if (state.stopRequested()) cancel = true;
    };
    const QString archive = work.filePath(QStringLiteral("archive.zip"));
    const ZipOutcome z = zipFolder(data, archive, backupPassword(), backupComment(), zp);
    state.RECORD = 0;
    state.TOTAL_RECORD = 0;
    if (z.result != 0) {
        state.HASIL = z.cancelled ? BACKUP_CANCELLED : BACKUP_FAILED;
        *error = QStringLiteral("Zip_Folder: %1 (%2)").arg(z.error).arg(z.code);
        return state.HASIL;
    }
    // The last point at which a stop takes effect; once renamed, the archive stays.
    if (state.stopRequested()) {
        state.HASIL = BACKUP_CANCELLED;
        return state.HASIL;
    }
    // rename() replaces an existing archive of that name in one step.
    if (std::rename(QFile::encodeName(archive).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        state.HASIL = BACKUP_FAILED;
        return state.HASIL;
    }
    state.LANGKAH = state.TOTAL_LANGKAH.load();
    return 0;
}

void PROGRESS_BACKUP(const QString& folder, const QString& name) {
    BackupProgress& s = BACKUP_STATE;
    QString error;
    const long result = runBackup(folder, name, s, &error);
    // A cancel is the user's own choice and gets neither log line nor message.
    if (result != 0 && result != BACKUP_CANCELLED) {
        WRITE_LOG(QStringLiteral("Backup Error. Errorcode %1. Progress_Backup").arg(result));
        WRITE_LOG(error);
        MESSAGEEX(QStringLiteral("Terjadi error dalam melakukan Backup.\r\nLihat pesan error di Log Program.\r\n\r\n") +
                      error,
                  QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
    // The step counter goes to its end after a failure or cancel too, so it says nothing about
    // success; HASIL does.
    s.LANGKAH = s.TOTAL_LANGKAH.load();
    closeThreadDb();
    s.PROGRESSBAR1_TEXT.set(QString());
    s.PROGRESSBAR2_TEXT.set(QString());
    // Set last, so whoever waits for 2 finds the result, the counters and the cleared texts
    // already in place.
    s.STATUS = 2;
}

}  // namespace tavo

// The restore worker: check the archive whole, then replace its tables in one transaction.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "common/db.h"
#include "common/guarded.h"
#include "database/cache_store.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "database/sync_resync.h"
#include "importexport/backup_restore.h"
#include "services/ulk.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// MySQL allows 65535 placeholders in one prepared statement; at 500 rows a statement, that leaves
// room for 131 columns a row.
constexpr int kBatch = 500;

Guarded<std::function<void()>> settingsHook;
Guarded<std::function<bool()>> beforeCommitHook;

const QString kFailed = QStringLiteral("Restore Data gagal.\r\n");
// True only until the commit, so a failure text that carries it belongs before that point.
const QString kNothingChanged = QStringLiteral("\r\n\r\nData tidak ada yang diubah.");

// One database column filled from one or two fields of a file.
struct InsertColumn {
    // Filled either from one whole field or from the parts of a datetime. An index of -1 means the
    // file has no such field, and whole wins when it is set.
    QString column;
    ExpForm form = ExpForm::Text;
    int whole = -1;  // field index of the whole value
    int date = -1;   // field indexes of a datetime's parts
    int time = -1;
};

struct TablePlan {
    // Points into the list from backupTables(), which has to outlive the plan.
    const BackupTableDef* def = nullptr;
    QString path;
    std::vector<InsertColumn> columns;
    int fieldCount = 0;
    qint64 rows = 0;
};

bool parseInteger(const QString& t, QVariant* out) {
    // Eighteen digits always fit a signed 64-bit number, whose limit has nineteen, so the
    // conversion cannot overflow.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!re.match(t).hasMatch()) return false;
    *out = t.toLongLong();
    return true;
}

bool parseDay(const QString& t, QDate* out) {
    bool ok = false;
    const long n = t.toLong(&ok);
    if (!ok || n < 1) return false;
    *out = numberToDate(n);
    return out->isValid();
}

bool parseTime(const QString& t, QTime* out) {
    bool ok = false;
    const long n = t.toLong(&ok);
    // Zero is refused here; a missing time has to come as a null field instead.
    if (!ok || n < 1 || n > HUNDREDTHS_PER_DAY) return false;
    *out = numberToTime(n);
    return out->isValid();
}

// The value of one column from a record; false when a field does not convert.
bool columnValue(const InsertColumn& c, const QList<ExpField>& f, QVariant* out) {
    // The field indexes are used unchecked: checkTable refuses a record whose width differs from
    // the header before it calls this.
    if (c.whole >= 0) {
        const ExpField& x = f[c.whole];
        if (x.isNull()) {
            *out = QVariant();
            return true;
        }
        switch (c.form) {
            case ExpForm::Integer: return parseInteger(x.text, out);
            case ExpForm::Day: {
                QDate d;
                if (!parseDay(x.text, &d)) return false;
                *out = d;
                return true;
            }
            case ExpForm::Time: {
                QTime t;
                if (!parseTime(x.text, &t)) return false;
                *out = t;
                return true;
            }
            default: *out = x.text; return true;
        }
    }
    const bool noDate = c.date < 0 || f[c.date].isNull();
    const bool noTime = c.time < 0 || f[c.time].isNull();
    if (noDate) {
        *out = QVariant();
        return noTime;  // a time without its day does not convert
    }
    QDate d;
    // A day without a time becomes midnight of that day, while two null parts give NULL.
    QTime t(0, 0);
    if (!parseDay(f[c.date].text, &d)) return false;
    if (!noTime && !parseTime(f[c.time].text, &t)) return false;
    *out = QDateTime(d, t);
    return true;
}

// Reads a file's header and lays out its columns; unknown headers are logged and skipped.
bool planTable(TablePlan& plan, QString* error) {
    QString err;
    const std::vector<LiveColumn> live = liveColumns(plan.def->table, &err);
    if (live.empty()) {
        *error = plan.def->table + QStringLiteral(": ") + err;
        return false;
    }
    ExpReader in;
    QList<ExpField> header;
    if (!in.open(plan.path) || !in.next(header)) {
        *error = plan.def->file + QStringLiteral(": ") + (in.error().isEmpty() ? QStringLiteral("no header") : in.error());
        return false;
    }
    // Counts skipped headers too, because each record still carries their fields.
    plan.fieldCount = int(header.size());
    for (int i = 0; i < header.size(); ++i) {
        const ExpColumn c = columnForHeader(header[i].text, live);
        if (c.column.isEmpty()) {
            WRITE_LOG(QStringLiteral("Progress_Restore: %1 column %2 unknown, skipped").arg(plan.def->file, header[i].text));
            continue;
        }
        // The date and time parts of one datetime stand under two headers; both land in the same
        // entry, so the column is inserted once.
        auto it = std::find_if(plan.columns.begin(), plan.columns.end(),
                               [&](const InsertColumn& x) { return x.column == c.column; });
        if (it == plan.columns.end()) {
            plan.columns.push_back({c.column, c.form});
            // push_back can move the elements, so the iterator is taken again.
            it = plan.columns.end() - 1;
        }
        if (c.part == ExpColumn::DatePart) it->date = i;
        else if (c.part == ExpColumn::TimePart) it->time = i;
        else it->whole = i;
    }
    if (plan.columns.empty()) {
        *error = plan.def->file + QStringLiteral(": no known column");
        return false;
    }
    return true;
}

// First pass over a file: every record has the header's fields and every value converts.
bool checkTable(TablePlan& plan, BackupProgress& state, QString* error) {
    ExpReader in;
    QList<ExpField> f;
    if (!in.open(plan.path) || !in.next(f)) {
        *error = plan.def->file + QStringLiteral(": ") + in.error();
        return false;
    }
    qint64 line = 1;
    QVariant v;
    while (in.next(f)) {
        ++line;
        if (f.size() != plan.fieldCount) {
            *error = QStringLiteral("%1 baris %2: %3 kolom, header %4").arg(plan.def->file).arg(line).arg(f.size()).arg(plan.fieldCount);
            return false;
        }
        for (const InsertColumn& c : plan.columns) {
            // The value is thrown away; the conversion runs only to show that insertRows can
            // repeat it.
            if (!columnValue(c, f, &v)) {
                *error = QStringLiteral("%1 baris %2: nilai %3 salah").arg(plan.def->file).arg(line).arg(c.column);
                return false;
            }
        }
        ++plan.rows;
        // True every 1024 rows: the position is reported in KB and a stop is looked for. A stop
        // returns false with the error untouched, so the caller has to ask stopRequested() first.
        if ((plan.rows & 1023) == 0) {
            state.RECORD = long(in.position() / 1024);
            if (state.stopRequested()) return false;
        }
    }
    // next() gives false at the end and on a fault alike; the error text tells them apart, and the
    // fault lies in the line after the last good one.
    if (!in.error().isEmpty()) {
        *error = QStringLiteral("%1 baris %2: %3").arg(plan.def->file).arg(line + 1).arg(in.error());
        return false;
    }
    return true;
}

bool insertRows(const TablePlan& plan, BackupProgress& state, QString* error) {
    QStringList names;
    for (const InsertColumn& c : plan.columns) names << QLatin1Char('`') + c.column + QLatin1Char('`');
    const QString head = QStringLiteral("insert into `%1` (%2) values ").arg(plan.def->table, names.join(QStringLiteral(", ")));
    const QString one = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    ExpReader in;
    QList<ExpField> f;
    // Relies on checkTable having read this same file to its end with the same columns and
    // conversions, so results are not tested again here.
    in.open(plan.path);
    in.next(f);
    QVariantList values;
    int pending = 0;
    // Sends the collected rows as one statement and empties the list. False means a database error
    // or a stop, and only the database error sets the text.
    auto flush = [&]() -> bool {
        if (!pending) return true;
        QString sql = head;
        for (int i = 0; i < pending; ++i) {
            if (i) sql += QLatin1Char(',');
            sql += one;
        }
        QString err;
        if (!dbExec(sql, values, &err)) {
            *error = plan.def->table + QStringLiteral(": ") + err;
            return false;
        }
        values.clear();
        pending = 0;
        return !state.stopRequested();
    };
    QVariant v;
    while (in.next(f)) {
        for (const InsertColumn& c : plan.columns) {
            columnValue(c, f, &v);
            values << v;
        }
        ++state.RECORD;
        // 1200 rows go out as 500, 500 and, from the flush after the loop, 200.
        if (++pending == kBatch && !flush()) return false;
    }
    return flush();
}

// Sending paused while the tables change; the switches as they were afterwards.
class SendingPause {
public:
    // Notes and clears each modem's switch and the masking one. The destructor puts them back on
    // every way out of the scope, so a switch changed in between is overwritten with the noted
    // value.
    SendingPause() {
        for (long n = 1; n <= glo::MAX_MODEM; ++n) {
            saved_[n] = glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load();
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 0;
        }
        masking_ = glom::FLAG_AUTO_SEND_OUTBOX_MASKING.load();
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 0;
    }
    ~SendingPause() {
        for (long n = 1; n <= glo::MAX_MODEM; ++n) glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = saved_[n];
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING = masking_;
    }

private:
    // Modems count from 1, so slot 0 stays unused and the array needs one more.
    std::uint8_t saved_[glo::MAX_MODEM + 1] = {};
    std::uint8_t masking_ = 0;
};

std::optional<CacheKind> cacheOfTable(const QString& table) {
    for (CacheKind k : ALL_CACHE_KINDS)
        if (cacheInfo(k).table == table) return k;
    return std::nullopt;
}

}  // namespace

void setRestoreSettingsHook(std::function<void()> hook) { settingsHook.set(std::move(hook)); }
void setRestoreBeforeCommitHook(std::function<bool()> hook) { beforeCommitHook.set(std::move(hook)); }

// Returns 0, BACKUP_FAILED or BACKUP_CANCELLED, and puts the same code in HASIL. The first pass
// reads and converts each file it will restore, so a damaged archive is refused while the old rows
// still stand. A cancel leaves the message empty.
long runRestore(const QString& archive, BackupProgress& state, QString* message) {
    state.HASIL = 0;
    auto fail = [&](const QString& text, long code = BACKUP_FAILED) {
        *message = text;
        state.HASIL = code;
        return code;
    };
    auto cancelled = [&] { return fail(QString(), BACKUP_CANCELLED); };
    ++state.LANGKAH;
    state.PROGRESSBAR1_TEXT.set(QStringLiteral("Memeriksa file backup"));
    if (!QFileInfo(archive).isFile())
        return fail(kFailed + QStringLiteral("File backup tidak ditemukan : ") + archive + kNothingChanged);
    if (!backupCommentValid(zipComment(archive)))
        return fail(kFailed + QStringLiteral("File ini bukan file backup Tavo-SMS.") + kNothingChanged);

    // The folder is deleted with its content when work goes out of scope. The plans hold paths in
    // it, so it has to live through the second pass.
    QTemporaryDir work;
    if (!work.isValid()) return fail(kFailed + work.errorString() + kNothingChanged);
    ZipProgress zp;
    std::atomic<bool> cancel{false};
    zp.cancel = &cancel;
    // The unzip watches its own flag; report carries a stop request over to it.
    zp.report = [&](long, long, long done, long total) {
        state.RECORD = done;
        state.TOTAL_RECORD = total;
        if (state.stopRequested()) cancel = true;
    };
    const ZipOutcome z = unzipToFolder(work.path(), archive, backupPassword(), zp);
    // Comes before the tests for a wrong password or damage, so a stop halfway is not reported as
    // a broken file.
    if (z.cancelled || state.stopRequested()) return cancelled();
    if (z.wrongPassword)
        return fail(kFailed + QStringLiteral("File backup ini dibuat dengan password backup yang lain,\r\n"
                                             "bukan password backup instalasi ini.") +
                    kNothingChanged);
    if (z.result != 0) return fail(kFailed + QStringLiteral("File backup rusak : ") + z.error + kNothingChanged);

    // First pass: every file is checked before anything changes.
    std::vector<TablePlan> plans;
    const QStringList files = QDir(work.path()).entryList(QDir::Files, QDir::Name);
    // Only known files count towards the steps: three of them give 2 + 2 * 3 = 8.
    long known = 0;
    for (const QString& file : files) {
        if (backupTableByFile(file)) ++known;
        else WRITE_LOG(QStringLiteral("Progress_Restore: %1 unknown, skipped").arg(file));
    }
    // Bar 1: the archive, each file checked, each table written, the caches.
    state.TOTAL_LANGKAH = 2 + 2 * known;
    // Plans follow the order of backupTables(), which is also the order of the inserts. A table
    // without a file in the archive gets no plan and keeps its rows.
    for (const BackupTableDef& def : backupTables()) {
        const QString path = QDir(work.path()).filePath(def.file);
        if (!QFileInfo::exists(path)) continue;
        TablePlan plan;
        plan.def = &def;
        plan.path = path;
        ++state.LANGKAH;
        state.PROGRESSBAR1_TEXT.set(QStringLiteral("Memeriksa ") + def.file);
        state.RECORD = 0;
        state.TOTAL_RECORD = long(QFileInfo(path).size() / 1024);
        QString err;
        if (!planTable(plan, &err) || !checkTable(plan, state, &err)) {
            if (state.stopRequested()) return cancelled();
            return fail(kFailed + QStringLiteral("File backup rusak : ") + err + kNothingChanged);
        }
        plans.push_back(std::move(plan));
    }
    if (plans.empty()) return fail(kFailed + QStringLiteral("File backup tidak berisi data.") + kNothingChanged);
    if (state.stopRequested()) return cancelled();

    // Second pass: one transaction with sending paused.
    {
        // Declared before the transaction and so destroyed after it: sending resumes only once the
        // transaction object is gone.
        SendingPause pause;
        DbTransaction tx;
        if (!tx.started()) return fail(kFailed + tx.error() + kNothingChanged);
        QString err;
        // Emptied in the reverse of the insert order, so a table that refers to an earlier one is
        // cleared before it. MySQL's truncate would commit at once, while delete can stay inside
        // the transaction.
        for (auto it = plans.rbegin(); it != plans.rend(); ++it) {
            state.PROGRESSBAR1_TEXT.set(QStringLiteral("Mengosongkan ") + it->def->table);
            if (!dbExec(QStringLiteral("delete from `%1`").arg(it->def->table), {}, &err))
                return fail(kFailed + it->def->table + QStringLiteral(": ") + err + kNothingChanged);
            if (state.stopRequested()) return cancelled();
        }
        for (const TablePlan& plan : plans) {
            ++state.LANGKAH;
            state.PROGRESSBAR1_TEXT.set(plan.def->progress);
            state.RECORD = 0;
            state.TOTAL_RECORD = long(plan.rows);
            if (!insertRows(plan, state, &err)) {
                if (state.stopRequested()) return cancelled();
                return fail(kFailed + err + kNothingChanged);
            }
        }
        // The hook has its say once the rows are in but not yet committed; false ends as a
        // failure, not as a cancel.
        const auto hook = beforeCommitHook.get();
        if (hook && !hook()) return fail(kFailed + QStringLiteral("dibatalkan") + kNothingChanged);
        // The last place where a stop is heard; after the commit the run goes through to its end.
        if (state.stopRequested()) return cancelled();
        if (!tx.commit()) return fail(kFailed + tx.error() + kNothingChanged);
    }
    // The list caches of the restored tables are built again; the settings reloaded.
    state.PROGRESSBAR1_TEXT.set(QStringLiteral("Sinkronisasi data"));
    bool settings = false;
    for (const TablePlan& plan : plans) {
        if (const auto kind = cacheOfTable(plan.def->table)) requeueTable(*kind);
        if (plan.def->table == QLatin1String("konfigurasi_tavo")) settings = true;
    }
    if (settings) {
        if (const auto hook = settingsHook.get()) hook();
    }
    state.LANGKAH = state.TOTAL_LANGKAH.load();
    return 0;
}

void PROGRESS_RESTORE(const QString& archive) {
    BackupProgress& s = RESTORE_STATE;
    QString message;
    const long result = runRestore(archive, s, &message);
    // A cancel ends without a log entry or a message box.
    if (result != 0 && result != BACKUP_CANCELLED) {
        WRITE_LOG(QStringLiteral("Restore Error. Errorcode %1. Progress_Restore").arg(result));
        WRITE_LOG(message);
        MESSAGEEX(message, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
    closeThreadDb();
    s.PROGRESSBAR1_TEXT.set(QString());
    s.PROGRESSBAR2_TEXT.set(QString());
    // Set last, after the connection is closed and the texts are cleared, so whoever watches
    // STATUS finds the rest finished.
    s.STATUS = 2;
}

}  // namespace tavo

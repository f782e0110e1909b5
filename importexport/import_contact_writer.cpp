/*
 * Writes imported contact rows to the kontak table, together with the cities, provinces,
 * salutations, groups and group memberships they name. writeContacts() first looks up all phone
 * numbers, then takes the rows in chunks: it resolves names to ids, takes the lock for contact
 * ids, sorts the rows into new and known contacts and hands them to writeChunk() for one
 * transaction. writeContactsRowByRow() does the same job one row at a time without that
 * transaction. Both share the NameTable caches and the Failures counter, and both set ID_KONTAK in
 * the rows, which freeEditionGroups() needs afterwards to attach memberships.
 */
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "database/lookup_kontak.h"
#include "database/rows_common.h"
#include "importexport/import_bulk_load.h"
#include "importexport/import_contact.h"
#include "utility/vum.h"

namespace tavo::vadrel {

namespace {

const QString kRoutine = QStringLiteral("Import_Kontak_Wizard.Proses_Import, %1 Routine. ");
// Rows per transaction, and also the batch size for number lookups and for the free edition's
// memberships. Raising it grows the statements: 1000 rows of 25 columns already bind 25000 values
// in one insert.
constexpr int kChunk = 1000;

// A null QString would be bound as SQL NULL, so it is turned into an empty string. Text columns
// therefore get '' for a missing value, while date() below gives NULL for a missing date.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant date(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// Asked between chunks or rows, not inside writeChunk(), so a chunk that has begun is carried
// through. A null progress leaves just the program's exit flag.
bool stopping(JobProgress* progress) { return glo::FLAG_EXIT_PROGRAM != 0 || (progress && progress->cancel); }

// The run's failures: each is logged in two lines and kept for one box at the end.
struct Failures {
    WriteResult* result;
    // Goes on counting after the list of errors is full. Callers compare it before and after a
    // step to learn whether that step failed, so it must grow with each add().
    int count = 0;
    void add(const QString& routine, const QString& error, const QString& sql = {}) {
        WRITE_LOG(kRoutine.arg(routine));
        WRITE_LOG(error);
        if (!sql.isEmpty()) WRITE_LOG(sql);
        result->ok = false;
        ++count;
        // Keeps the first 50 messages for the box; the log gets all of them.
        if (result->errors.size() < 50) result->errors << error;
    }
};

// Ids of a reference table: the largest plus one, taken under a lock of the database
// server per table, and the insert checked: a clash takes the next id.
class NameTable {
public:
    NameTable(QString table, QString idColumn, QString nameColumn, QString routine, QString lockName)
        : table_(std::move(table)), id_(std::move(idColumn)), name_(std::move(nameColumn)),
          routine_(std::move(routine)), lock_(std::move(lockName)) {}

    // The id of the row named name, 0 when none; ok false on a failed select.
    long find(const QString& name, bool* ok, QString* error) const {
        // Names may occur more than once in the table; ordering by id picks the smallest, and
        // findAll() uses min() to give the same answer.
        const Rows rows = dbSelect(QStringLiteral("select %1 from %2 where %3 = ? order by %1 limit 1").arg(id_, table_, name_),
                                   {name}, ok, error);
        return rows.empty() ? 0 : rows.front().value(0).toLongLong();
    }

    // Finds or creates; 0 after a failure (logged into failures). created tells a new row.
    long resolve(const QString& name, Failures* failures, bool* created = nullptr, bool* lookupFailed = nullptr) {
        if (created) *created = false;
        const auto known = cache_.constFind(name);
        if (known != cache_.constEnd()) return *known;
        bool ok = false;
        QString error;
        long id = find(name, &ok, &error);
        if (!ok) {
            if (lookupFailed) *lookupFailed = true;
            failures->add(routine_, error);
            return 0;
        }
        if (id < 1) id = create(name, failures, created);
        if (id > 0) cache_.insert(name, id);
        return id;
    }

    // Resolves the names not known yet in a few statements: the found ones in one, the missing
    // ones created under one lock, in the order given. Any failure or doubt (a name the server
    // takes as one made already, a taken id) leaves the name to resolve(). The ids created.
    QList<long> prefetch(const QStringList& names) {
        QStringList unknown;
        QSet<QString> seen;
        for (const QString& n : names) {
            // The cache and this set compare names exactly, while the server compares by the
            // column's collation. Two spellings that the server holds equal can thus both stay in
            // the list.
            if (n.isEmpty() || cache_.contains(n) || seen.contains(n)) continue;
            seen.insert(n);
            unknown << n;
        }
        QList<long> created;
        // A single name gains nothing from the bulk path; resolve() handles it with the same
        // number of steps or fewer.
        if (unknown.size() < 2) return created;
        unknown = findAll(unknown);
        if (unknown.isEmpty()) return created;
        rows::ServerLock lock(lock_);
        if (!lock.held()) return created;
        // Searched again under the lock, because another writer may have added some of the names
        // between the first search and the lock. The first search, made without the lock, spares
        // taking it when nothing is missing.
        unknown = findAll(unknown);
        bool ok = false;
        QString error;
        long id = dbScalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(id_, table_), {}, &ok, &error)
                      .toLongLong();
        if (!ok) return created;
        // The first arg() fills %1 to %3 and the second fills %4 and %5, which are empty except
        // for grup. For kota this gives: insert ignore into kota(id_kota, nama_kota) select ?, ?
        // from dual where not exists (select 1 from kota where nama_kota = ?).
        const QString sql = QStringLiteral("insert ignore into %1(%2, %3%4) select ?, ?%5 from dual where not exists "
                                           "(select 1 from %1 where %3 = ?)")
                                .arg(table_, id_, name_)
                                .arg(table_ == QLatin1String("grup") ? QStringLiteral(", keterangan, rec_timestamp") : QString(),
                                     table_ == QLatin1String("grup") ? QStringLiteral(", '', now()") : QString());
        for (const QString& n : unknown) {
            DbQuery q;
            if (!q.exec(sql, {qlonglong(id), n, n})) return created;
            // No row was added, so the id is not used up and the name is not cached. With a
            // collation that ignores case, "Bandung" takes id 8, "BANDUNG" then adds nothing, and
            // the next name gets 9. resolve() later finds 8 for "BANDUNG".
            if (q.numRowsAffected() != 1) continue;
            cache_.insert(n, id);
            created << id++;
        }
        return created;
    }

private:
    // Caches the names found (the smallest id of each, as find()); the others in their order,
    // or none after a failure.
    QStringList findAll(const QStringList& names) {
        QStringList missing;
        // Up to 500 names go into one statement, so 1200 names take three: 500, 500 and 200.
        for (qsizetype from = 0; from < names.size(); from += 500) {
            const QStringList part = names.mid(from, 500);
            QStringList selects;
            QVariantList values;
            for (qsizetype i = 0; i < part.size(); ++i) {
                // An aggregate without group by returns one row even when nothing matches, with a
                // null minimum. So each name yields exactly one row, and the number i in front
                // tells which name it belongs to, whatever order the union returns.
                selects << QStringLiteral("select %1, min(%2) from %3 where %4 = ?").arg(i).arg(id_, table_, name_);
                values << part[i];
            }
            bool ok = false;
            const Rows found = dbSelect(selects.join(QStringLiteral(" union all ")), values, &ok);
            // A row count that differs from the number of names means the answer cannot be
            // trusted. An empty list makes prefetch() create nothing and leaves the names to
            // resolve().
            if (!ok || qsizetype(found.size()) != part.size()) return {};
            for (const Row& r : found) {
                const QString& name = part.at(r.value(0).toInt());
                const long id = r.value(1).isNull() ? 0 : r.value(1).toLongLong();
                if (id > 0) cache_.insert(name, id);
                else missing << name;
            }
        }
        return missing;
    }

    // Returns the new id, or that of a row found once the lock is held; in the second case created
    // stays false, so the caller writes no feed row for a group it did not make.
    long create(const QString& name, Failures* failures, bool* created) {
        rows::ServerLock lock(lock_);
        if (!lock.held()) {
            failures->add(routine_, lock.error());
            return 0;
        }
        // Another writer may have added the name meanwhile.
        bool ok = false;
        QString error;
        const long found = find(name, &ok, &error);
        if (ok && found > 0) return found;
        // The maximum is read afresh on each of the five attempts, so an id taken in between moves
        // the next try past it. A failed statement ends the loop at once.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const long id = dbScalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(id_, table_), {}, &ok, &error)
                                .toLongLong();
            if (!ok) break;
            DbQuery q;
            const QString sql = table_ == QLatin1String("grup")
                                    ? QStringLiteral("insert ignore into grup(id_grup, nama_grup, keterangan, rec_timestamp) "
                                                     "values(?, ?, '', now())")
                                    : QStringLiteral("insert ignore into %1(%2, %3) values(?, ?)").arg(table_, id_, name_);
            // With insert ignore a duplicate key is no error but zero affected rows. That is why
            // the row count below, not the return value, decides whether the id was won.
            if (!q.exec(sql, {qlonglong(id), name})) {
                error = q.error();
                break;
            }
            if (q.numRowsAffected() == 1) {
                if (created) *created = true;
                return id;
            }
            // The id was taken by a writer that does not take the lock: try the next one.
        }
        // An empty error here means that all attempts met a taken id, so a message is made up for
        // that case.
        failures->add(routine_, error.isEmpty() ? QStringLiteral("Id %1 baru tidak dapat diambil.").arg(table_) : error);
        return 0;
    }

    QString table_, id_, name_, routine_, lock_;
    // Holds positive ids only, keyed by the exact name. It lives as long as the NameTable, which
    // each writer makes anew for its run, so changes made by others during a run are not seen for
    // cached names.
    QHash<QString, long> cache_;
};

// The lock name differs per table, so a writer creating cities does not hold up one creating
// provinces or groups.
NameTable kotaTable() {
    return {QStringLiteral("kota"), QStringLiteral("id_kota"), QStringLiteral("nama_kota"), QStringLiteral("Add_Kota"),
            QStringLiteral("tavo_kota_id_")};
}
NameTable propinsiTable() {
    return {QStringLiteral("propinsi"), QStringLiteral("id_propinsi"), QStringLiteral("nama_propinsi"),
            QStringLiteral("Add_Propinsi"), QStringLiteral("tavo_propinsi_id_")};
}
NameTable grupTable() {
    return {QStringLiteral("grup"), QStringLiteral("id_grup"), QStringLiteral("nama_grup"), QStringLiteral("Add_Grup"),
            QStringLiteral("tavo_grup_id_")};
}

// A new group's feed row; its failure is not reported.
void feedNewGroup(long id) {
    dbExec(QStringLiteral("insert ignore into buffer_table(nama_table, id, flag_record) values('grup', ?, 'N')"),
           {qlonglong(id)});
}

// Adds a salutation that the table lacks. The name is marked as seen before the select, so it is
// tried once per run, and a failure is counted for the row that first carries it.
void addSapaan(const QString& s, QSet<QString>* seen, Failures* failures) {
    if (s.trimmed().isEmpty() || seen->contains(s.trimmed())) return;
    const QString name = s.trimmed();
    seen->insert(name);
    bool ok = false;
    QString error;
    const Rows found = dbSelect(QStringLiteral("select 1 from sapaan where deskripsi = ? limit 1"), {name}, &ok, &error);
    if (ok && !found.empty()) return;
    if (!ok || !dbExec(QStringLiteral("insert ignore into sapaan(deskripsi) values(?)"), {name}, &error))
        failures->add(QStringLiteral("Add_Sapaan"), error);
}

// The 23 values of a contact after its id, in the column order below.
const QString kColumns = QStringLiteral(
    "id_kontak, nama_kontak, alamat_kontak, kodepos, tgl_lahir, no_handphone, agama, sapaan, jk, field1, field2, field3, "
    "field4, field5, field6, field7, field8, field9, field10, blacklist_sms, flag_nomor_aktif, tanggal_terkirim_sms, "
    "keterangan, id_kota, id_propinsi");
// Must match the number of names in kColumns, the id included, and the number of values
// contactValues() appends: 9, then ten from FIELD, then 6. The list must also keep ", " between
// names, since updateList() and the row by row update split on it.
constexpr int kColumnCount = 25;

// Appends to a flat list, so several rows can share one statement. ID_KOTA and ID_PROPINSI must
// already be resolved by resolveReferences(), otherwise the contact is stored with whatever the
// row held before.
void contactValues(const KontakImportRow& r, long id, QVariantList* v) {
    *v << qlonglong(id) << text(r.NAMA_KONTAK.trimmed()) << text(r.ALAMAT_KONTAK.trimmed()) << text(r.KODEPOS)
       << date(r.TGL_LAHIR) << text(r.NO_HANDPHONE.trimmed()) << text(r.AGAMA) << text(r.SAPAAN) << text(r.JK);
    for (const QString& f : r.FIELD) *v << text(f.trimmed());
    *v << text(r.BLACKLIST_SMS.trimmed()) << text(r.FLAG_NOMOR_AKTIF.trimmed()) << date(r.TANGGAL_TERKIRIM_SMS)
       << text(r.KETERANGAN.trimmed()) << qlonglong(r.ID_KOTA) << qlonglong(r.ID_PROPINSI);
}

// Builds one bracketed group of marks per row: valueMarks(3, 2) has three groups of two marks, to
// be bound with six values in row order.
QString valueMarks(int rows, int columns) {
    const QString one = QLatin1Char('(') + rows::marks(columns) + QLatin1Char(')');
    QStringList all;
    all.reserve(rows);
    for (int i = 0; i < rows; ++i) all << one;
    return all.join(QLatin1Char(','));
}

// The id is left out by mid(1), since it is the key that selects the contact. The list starts with
// nama_kontak = values(nama_kontak), where values() means the value the insert tried to store.
QString updateList() {
    QStringList sets;
    for (const QString& c : kColumns.split(QStringLiteral(", ")).mid(1)) sets << c + QStringLiteral(" = values(") + c + u')';
    return sets.join(QStringLiteral(", "));
}

// The values of one chunk: new contacts, overwritten contacts, memberships of the new
// contacts and of the others.
struct ChunkRows {
    // Flat value lists: inserts and updates hold 25 values per contact, the two member lists hold
    // pairs of contact id and group id.
    QVariantList inserts, updates, newMembers, members;
    int insertCount = 0, updateCount = 0;
};

// This connection's staging table of overwritten contacts, numbered in load order.
const QString kStagingTable = QStringLiteral(
    "create temporary table if not exists tavo_import_update (seq int not null auto_increment primary key) select ") +
    kColumns + QStringLiteral(" from kontak limit 0");

QString contactInsertHead() { return QStringLiteral("insert into kontak(") + kColumns + QStringLiteral(") values "); }

// Loads rows through a data file; false when they must be written by statements instead.
// A refused load turns *bulk off for the rest of the run.
bool loaded(const QString& table, const QString& columns, int columnCount, const QVariantList& values, bool* bulk) {
    // False sends the caller to its own statements, so a caller must be ready to write the same
    // values itself. An inexact load leaves *bulk on, and later chunks try a data file again.
    if (!*bulk || values.isEmpty()) return false;
    QString why;
    switch (bulkLoad(table, columns, columnCount, values, &why)) {
        case BulkLoad::Loaded: return true;
        case BulkLoad::Inexact: return false;  // the statements tell what the load passed over
        case BulkLoad::Failed:
            WRITE_LOG(kRoutine.arg(QStringLiteral("Add_Kontak")) + QStringLiteral("Data file not loaded (") + why +
                      QStringLiteral("); the rows are written by statements."));
            *bulk = false;
            return false;
    }
    return false;
}

// Writes a chunk in one transaction; the failed step ("" when none) and its error.
QString writeChunk(ChunkRows* c, bool* bulk, QString* error) {
    DbTransaction tx;
    if (!tx.started()) {
        *error = tx.error();
        return QStringLiteral("Add_Kontak");
    }
    if (c->insertCount > 0 && !loaded(QStringLiteral("kontak"), kColumns, kColumnCount, c->inserts, bulk)) {
        DbQuery q;
        if (!q.exec(contactInsertHead() + valueMarks(c->insertCount, kColumnCount), c->inserts)) {
            *error = q.error();
            return QStringLiteral("Add_Kontak");
        }
        // The insert has no ignore, and the count is still checked: a chunk with fewer stored
        // contacts than planned must not commit, as the ids already given to its rows would point
        // to nothing.
        if (q.numRowsAffected() != c->insertCount) {
            *error = QStringLiteral("Kontak baru %1 dari %2 tersimpan.").arg(q.numRowsAffected()).arg(c->insertCount);
            return QStringLiteral("Add_Kontak");
        }
    }
    // Every id exists: each row overwrites its contact's imported columns, in the rows' order.
    if (c->updateCount > 0) {
        const QString onDuplicate = QStringLiteral(" on duplicate key update ") + updateList();
        // The table outlives the chunk on this connection, so the rows of the previous one are
        // removed first. On MySQL a truncate would commit the open transaction, a delete does not.
        // If any of the three steps fails, the direct statement is used instead.
        const bool staged = *bulk && dbExec(kStagingTable) && dbExec(QStringLiteral("delete from tavo_import_update")) &&
                            loaded(QStringLiteral("tavo_import_update"), kColumns, kColumnCount, c->updates, bulk);
        // The ids are already in kontak, so the insert turns into an update for each row. Ordering
        // by seq lets the later of two rows for the same contact win, as it does in the direct
        // statement.
        if (staged ? !dbExec(QStringLiteral("insert into kontak(") + kColumns + QStringLiteral(") select ") + kColumns +
                                 QStringLiteral(" from tavo_import_update order by seq") + onDuplicate,
                             {}, error)
                   : !dbExec(contactInsertHead() + valueMarks(c->updateCount, kColumnCount) + onDuplicate, c->updates, error))
            return QStringLiteral("Update_Kontak");
    }
    const QString members = QStringLiteral("id_kontak, id_grup");
    // When the data file is not taken, these pairs join the others and go through insert ignore.
    // That statement also passes over memberships that a known contact already has.
    if (!c->newMembers.isEmpty() && !loaded(QStringLiteral("kontak_grup"), members, 2, c->newMembers, bulk))
        c->members += c->newMembers;
    if (!c->members.isEmpty() &&
        !dbExec(QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) values ") +
                    valueMarks(int(c->members.size() / 2), 2),
                c->members, error))
        return QStringLiteral("Add_Kontak_Grup");
    if (!tx.commit()) {
        *error = tx.error();
        return QStringLiteral("Add_Kontak");
    }
    return {};
}

// Group ids a row joins by the group option (names created as needed).
QList<long> rowGroups(const KontakImportRow& r, ImportSource source, const ContactImportOptions& options, NameTable* groups,
                      Failures* failures) {
    QList<long> out;
    if (source == ImportSource::FreeEdition) return out;
    if (options.OPT_GRUP == QLatin1String("1")) {
        if (options.ID_GRUP > 0) out << options.ID_GRUP;
    } else if (options.OPT_GRUP == QLatin1String("2")) {
        for (const QString& name : groupNames(r.STR_GRUP)) {
            bool created = false;
            const long id = groups->resolve(name, failures, &created);
            if (created) feedNewGroup(id);
            // A failed name gives 0 and is left out. Two names that resolve to the same group are
            // joined once, so a new contact has no repeated pair in the data file.
            if (id > 0 && !out.contains(id)) out << id;
        }
    }
    return out;
}

// Failures leave 0 in the id fields and raise the counter, but do not stop the row: the contact is
// still written without that city or province.
void resolveReferences(KontakImportRow& r, NameTable* kota, NameTable* propinsi, QSet<QString>* sapaan, Failures* failures) {
    addSapaan(r.SAPAAN, sapaan, failures);
    r.ID_KOTA = r.NAMA_KOTA.trimmed().isEmpty() ? 0 : kota->resolve(r.NAMA_KOTA.trimmed(), failures);
    r.ID_PROPINSI = r.NAMA_PROPINSI.trimmed().isEmpty() ? 0 : propinsi->resolve(r.NAMA_PROPINSI.trimmed(), failures);
}

// The cities, provinces and listed groups of rows [start, end) resolved ahead in bulk.
void prefetchNames(const KontakImportRows& rows, size_t start, size_t end, ImportSource source,
                   const ContactImportOptions& options, NameTable* kota, NameTable* propinsi, NameTable* groups) {
    QStringList cities, provinces, groupList;
    const bool listed = source != ImportSource::FreeEdition && options.OPT_GRUP == QLatin1String("2");
    for (size_t k = start; k < end; ++k) {
        cities << rows[k].NAMA_KOTA.trimmed();
        provinces << rows[k].NAMA_PROPINSI.trimmed();
        if (listed) groupList << groupNames(rows[k].STR_GRUP);
    }
    kota->prefetch(cities);
    propinsi->prefetch(provinces);
    for (long id : groups->prefetch(groupList)) feedNewGroup(id);
}

// The free edition's groups and memberships.
void freeEditionGroups(const KontakImportRows& rows, const ContactImportOptions& options, NameTable* groups,
                       Failures* failures, JobProgress* progress) {
    const std::shared_ptr<FreeEditionSource> source = freeEditionSource();
    std::vector<FreeEditionGroup> list;
    QString error;
    if (!source) {
        failures->add(QStringLiteral("Import_Grup_Tavo_Freeware"), QStringLiteral("Program tidak dapat membaca file grupcnt.dat."));
        return;
    }
    const QString folder = QFileInfo(options.FILENAME_TAVO_FREEWARE).absolutePath();
    if (!source->readGroups(folder + QStringLiteral("/grupcnt.dat"), &list, &error)) {
        failures->add(QStringLiteral("Import_Grup_Tavo_Freeware"), error);
        return;
    }
    QHash<long, long> idOfCode;
    for (const FreeEditionGroup& g : list) {
        if (stopping(progress)) return;
        bool created = false, lookupFailed = false;
        const long id = groups->resolve(g.name.trimmed().left(40), failures, &created, &lookupFailed);
        // A failed select ends the step before any membership is stored. A group that merely could
        // not be created is left out of the map, and the loop goes on.
        if (lookupFailed) return;
        if (created) feedNewGroup(id);
        // The first group with a given code keeps it; a later one with the same code does not
        // replace it.
        if (id > 0 && !idOfCode.contains(g.code)) idOfCode.insert(g.code, id);
    }
    QVariantList values;
    int n = 0;
    // Sends the pairs gathered so far. With 2500 memberships it runs at 1000, at 2000 and once
    // more after the loop for the last 500. A failed batch is reported and dropped, and the next
    // ones still run.
    auto flush = [&] {
        if (n == 0) return;
        QString e;
        const QString sql = QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) values ") + valueMarks(n, 2);
        if (!dbExec(sql, values, &e)) failures->add(QStringLiteral("Import_Grup_Tavo_Freeware"), e);
        values.clear();
        n = 0;
    };
    for (const KontakImportRow& r : rows) {
        if (stopping(progress)) break;
        const auto g = idOfCode.constFind(r.KODE_GRUP);
        // Rows without an id belong to a failed lookup or a failed chunk, so there is no contact
        // to attach.
        if (g == idOfCode.constEnd() || r.ID_KONTAK <= 0) continue;
        values << qlonglong(r.ID_KONTAK) << qlonglong(*g);
        if (++n == kChunk) flush();
    }
    flush();
}

// Also runs after a cancelled or partly failed import, because chunks committed before that stay
// in the database and have changed the groups.
void finish(WriteResult* result, JobProgress* progress) {
    UPDATE_JUMLAH_KONTAK_GRUP();
    glo::FLAG_GRUP_REFRESH = 1;
    if (stopping(progress)) result->cancelled = true;
}

}  // namespace

// Imports in chunks of kChunk rows, so a failure costs at most its own chunk and a stop keeps
// those already committed. The rows are changed in place: they receive their contact, city and
// province ids.
WriteResult writeContacts(KontakImportRows* rows, ImportSource source, const ContactImportOptions& options,
                          JobProgress* progress) {
    WriteResult result;
    Failures failures{&result};
    NameTable kota = kotaTable(), propinsi = propinsiTable(), groups = grupTable();
    QSet<QString> sapaan;
    const bool overwrite = options.CHK_OVERWRITE_EXCEL == QLatin1String("Y");
    if (progress) progress->total = long(rows->size());

    // Numbers looked up in bulk: number -> contact id.
    QHash<QString, long> idOfNumber;
    QSet<long> failedRows;  // indexes whose lookup failed
    {
        QStringList numbers;
        QSet<QString> seen;
        for (const KontakImportRow& r : *rows) {
            const QString n = r.NO_HANDPHONE.trimmed();
            if (!seen.contains(n)) {
                seen.insert(n);
                numbers << n;
            }
        }
        for (qsizetype i = 0; i < numbers.size(); i += kChunk) {
            const QStringList part = numbers.mid(i, kChunk);
            QVariantList values;
            for (const QString& n : part) values << n;
            bool ok = false;
            QString error;
            // One query serves up to 1000 distinct numbers. Where several contacts share a number,
            // the smallest id stands for it, as in the row by row writer.
            const Rows found = dbSelect(QStringLiteral("select no_handphone, min(id_kontak) from kontak where no_handphone in (") +
                                            rows::marks(part.size()) + QStringLiteral(") group by no_handphone"),
                                        values, &ok, &error);
            if (!ok) {
                failures.add(QStringLiteral("Cari_Kontak"), error);
                // It is unknown whether these numbers exist. Treating them as new could store a
                // contact twice, so their rows are skipped later.
                for (size_t k = 0; k < rows->size(); ++k)
                    if (part.contains((*rows)[k].NO_HANDPHONE.trimmed())) failedRows.insert(long(k));
                continue;
            }
            for (const Row& f : found) {
                const long id = f.value(1).toLongLong();
                if (id > 0) idOfNumber.insert(f.value(0).toString().trimmed(), id);
            }
        }
    }

    bool bulk = true;  // new rows go through data files while the server takes them
    size_t done = 0;
    for (size_t start = 0; start < rows->size(); start += kChunk) {
        if (stopping(progress)) break;
        // 2500 rows give the ranges 0 to 1000, 1000 to 2000 and 2000 to 2500, the end not
        // included.
        const size_t end = std::min(rows->size(), start + kChunk);
        QSet<size_t> rowFailed;  // rows written without a city, province or group they name
        prefetchNames(*rows, start, end, source, options, &kota, &propinsi, &groups);
        for (size_t k = start; k < end; ++k) {
            const int before = failures.count;
            resolveReferences((*rows)[k], &kota, &propinsi, &sapaan, &failures);
            if (failures.count != before) rowFailed.insert(k);
        }

        // Held until the end of this pass of the loop, thus past the commit in writeChunk().
        // Released earlier, another writer taking the lock could read the old maximum and hand out
        // the same ids.
        rows::ServerLock lock(QStringLiteral("tavo_kontak_id_"));
        if (!lock.held()) {
            failures.add(QStringLiteral("Add_Kontak"), lock.error());
            result.failed += long(end - start);
            done = end;
            continue;
        }
        bool ok = false;
        QString error;
        // An empty table gives 1, and the lower bound keeps ids positive, since 0 means no contact
        // elsewhere. Further ids of the chunk are counted on from here without asking the server.
        long nextId = std::max<qlonglong>(1, dbScalar(QStringLiteral("select coalesce(max(id_kontak), 0) + 1 from kontak"), {},
                                                      &ok, &error).toLongLong());
        if (!ok) {
            failures.add(QStringLiteral("Add_Kontak"), error);
            result.failed += long(end - start);
            done = end;
            continue;
        }
        ChunkRows chunk;
        QHash<QString, long> chunkNew;
        for (size_t k = start; k < end; ++k) {
            KontakImportRow& r = (*rows)[k];
            if (failedRows.contains(long(k))) {
                ++result.failed;
                continue;
            }
            const QString number = r.NO_HANDPHONE.trimmed();
            const auto known = idOfNumber.constFind(number);
            const bool isNew = known == idOfNumber.constEnd();
            if (isNew) {
                r.ID_KONTAK = nextId++;
                // Entered at once, so a later row with the same number finds it. If nextId is 101
                // and two rows carry one new number, the first is inserted as 101 and the second
                // counts as known with id 101.
                idOfNumber.insert(number, r.ID_KONTAK);
                chunkNew.insert(number, r.ID_KONTAK);
                contactValues(r, r.ID_KONTAK, &chunk.inserts);
                ++chunk.insertCount;
            } else {
                r.ID_KONTAK = *known;
                // Without overwrite the stored contact keeps its columns, but the row still gets
                // its id and its groups are still added.
                if (overwrite) {
                    contactValues(r, r.ID_KONTAK, &chunk.updates);
                    ++chunk.updateCount;
                }
            }
            const int before = failures.count;
            // A new contact's memberships cannot exist yet: they are loaded with it.
            for (long g : rowGroups(r, source, options, &groups, &failures)) {
                (isNew ? chunk.newMembers : chunk.members) << qlonglong(r.ID_KONTAK) << qlonglong(g);
            }
            if (failures.count != before) rowFailed.insert(k);
        }
        QString failedStep = writeChunk(&chunk, &bulk, &error);
        if (!failedStep.isEmpty()) {
            // Nothing of the chunk was written: its new numbers are free again.
            failures.add(failedStep, error);
            // The map must forget these ids, or a later chunk with the same number would overwrite
            // or join a contact that does not exist. Numbers known before the chunk stay.
            for (auto it = chunkNew.constBegin(); it != chunkNew.constEnd(); ++it) idOfNumber.remove(it.key());
            // Zero makes freeEditionGroups() pass over these rows.
            for (size_t k = start; k < end; ++k) (*rows)[k].ID_KONTAK = 0;
            result.failed += long(end - start);
        } else {
            // These contacts are stored, but count as failed because a salutation, city, province
            // or group was not resolved. The set holds a row once, however many of its names
            // failed.
            result.failed += long(rowFailed.size());
        }
        done = end;
        // Counts the rows gone through so far, including those that failed.
        result.written = long(done);
        if (progress) progress->done = long(done);
        QThread::yieldCurrentThread();
    }
    if (source == ImportSource::FreeEdition && options.CHK_IMPORT_GRUP_TAVO_FREEWARE == QLatin1String("Y"))
        freeEditionGroups(*rows, options, &groups, &failures, progress);
    finish(&result, progress);
    return result;
}

// Writes without a shared transaction or data files, so a failed statement touches its own row and
// the rest go on. Numbers are looked up just before each row is written, so a repeated number
// finds the contact inserted for the earlier row.
WriteResult writeContactsRowByRow(KontakImportRows* rows, ImportSource source, const ContactImportOptions& options) {
    WriteResult result;
    Failures failures{&result};
    NameTable kota = kotaTable(), propinsi = propinsiTable(), groups = grupTable();
    QSet<QString> sapaan;
    for (KontakImportRow& r : *rows) {
        const int before = failures.count;
        resolveReferences(r, &kota, &propinsi, &sapaan, &failures);
        bool ok = false;
        QString error;
        const Rows found = dbSelect(QStringLiteral("select id_kontak from kontak where no_handphone = ? order by id_kontak limit 1"),
                                    {r.NO_HANDPHONE.trimmed()}, &ok, &error);
        if (!ok) {
            failures.add(QStringLiteral("Cari_Kontak"), error);
            ++result.failed;
            continue;
        }
        const long id = found.empty() ? 0 : found.front().value(0).toLongLong();
        QVariantList v;
        if (id <= 0) {
            // The lock lives to the end of this block and so covers both reading the maximum and
            // the insert that uses it.
            rows::ServerLock lock(QStringLiteral("tavo_kontak_id_"));
            r.ID_KONTAK = std::max<qlonglong>(
                1, dbScalar(QStringLiteral("select coalesce(max(id_kontak), 0) + 1 from kontak"), {}, &ok, &error).toLongLong());
            // The id was read before the lock is checked, so without the lock it is thrown away
            // here and the row is reset to 0.
            if (!lock.held() || !ok) {
                failures.add(QStringLiteral("Add_Kontak"), lock.held() ? error : lock.error());
                ++result.failed;
                r.ID_KONTAK = 0;
                continue;
            }
            contactValues(r, r.ID_KONTAK, &v);
            if (!dbExec(QStringLiteral("insert into kontak(") + kColumns + QStringLiteral(") values(") + rows::marks(kColumnCount) +
                            u')',
                        v, &error)) {
                failures.add(QStringLiteral("Add_Kontak"), error);
                ++result.failed;
                r.ID_KONTAK = 0;
                continue;
            }
        } else {
            r.ID_KONTAK = id;
            if (options.CHK_OVERWRITE_EXCEL == QLatin1String("Y")) {
                contactValues(r, id, &v);
                // contactValues() puts the id first, but in the update it belongs to the where
                // clause at the end. Moving it behind the other 24 values makes them line up with
                // the marks.
                v.append(v.takeFirst());
                QStringList sets = kColumns.split(QStringLiteral(", ")).mid(1);
                for (QString& s : sets) s += QStringLiteral(" = ?");
                if (!dbExec(QStringLiteral("update kontak set ") + sets.join(QStringLiteral(", ")) +
                                QStringLiteral(" where id_kontak = ?"),
                            v, &error))
                    failures.add(QStringLiteral("Update_Kontak"), error);
            }
        }
        for (long g : rowGroups(r, source, options, &groups, &failures)) {
            if (!dbExec(QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) values(?, ?)"),
                        {qlonglong(r.ID_KONTAK), qlonglong(g)}, &error))
                failures.add(QStringLiteral("Add_Kontak_Grup"), error);
        }
        // One per row, however many of its steps failed. A failed update does not keep the row's
        // groups from being added, and such a row still counts in written.
        if (failures.count != before) ++result.failed;
        ++result.written;
    }
    if (source == ImportSource::FreeEdition && options.CHK_IMPORT_GRUP_TAVO_FREEWARE == QLatin1String("Y"))
        freeEditionGroups(*rows, options, &groups, &failures, nullptr);
    finish(&result, nullptr);
    return result;
}

}  // namespace tavo::vadrel

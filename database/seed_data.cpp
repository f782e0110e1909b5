/*
 * Fills the reference tables: salutations and operators from lists in the code, cities and
 * provinces from text files in the program folder. The built-in rows go in one statement each with
 * "insert ignore", so they can be inserted repeatedly. A list file is first parsed completely by
 * readListFile, and only then does loadListFile open a transaction, empty the table and insert the
 * rows in chunks.
 */
#include "database/seed_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/db.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::seed {

void insertSapaan() {
    static const char* names[] = {"Bpk", "Ibu", "Mr",   "Mrs",    "Miss", "Sdr",   "Sdri",  "Tn",  "Ny",
                                  "Mas", "Mbak", "Ananda", "Adik", "Kakak", "Ustad", "Kyai", "Pdt"};
    for (const char* n : names)
        dbExec(QStringLiteral("insert ignore into sapaan (deskripsi) values (?)"), {QString::fromLatin1(n)});
}

void insertOperators(bool withCodes) {
    static const char* rows[][2] = {{"51021", "Indosat IM3"}, {"51001", "Indosat"}, {"51010", "Telkomsel"},
                                    {"51008", "AXIS"},        {"51011", "XL"},      {"51089", "Three"}};
    for (const auto& r : rows)
        dbExec(QStringLiteral("insert ignore into `operator` (mobile_country_code, nama_operator) values (?, ?)"),
               {QString::fromLatin1(r[0]), QString::fromLatin1(r[1])});
    // The codes are matched by operator name, so the rows must be inserted first.
    if (withCodes) fillOperatorCodes(nullptr);
}

// Each operator is updated on its own, and a failure does not stop the rest. The result is false
// if one or more updates failed, and error keeps the message of the first failure.
bool fillOperatorCodes(QString* error) {
    // These names are lower case while insertOperators writes "Telkomsel" or "AXIS", so the match
    // relies on a case-insensitive collation of nama_operator.
    static const char* rows[][3] = {{"axis", "*888#", "XL"},      {"indosat", "*123#", "ISAT"},
                                    {"indosat im3", "*388#", "ISAT"}, {"telkomsel", "*888#", "TSEL"},
                                    {"three", "*111#", "3"},      {"xl", "*123#", "XL"}};
    bool ok = true;
    for (const auto& r : rows) {
        QString err;
        if (!dbExec(QStringLiteral("update `operator` set ussd_cek_pulsa = ?, nama_operator_singkat = ? "
                                   "where nama_operator = ?"),
                    {QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[0])}, &err)) {
            if (ok && error) *error = err;
            ok = false;
        }
    }
    return ok;
}

ListFile readListFile(const QString& path, bool* ok) {
    ListFile out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return out;
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const int sep = line.indexOf(';');
        bool num = false;
        // The separator must not be the first character, so ";Bandung" is a bad line. Only the
        // first ';' splits: "12; A;B" gives id 12 and the name "A;B". When there is no usable
        // separator, num stays false and the line is counted below.
        const qint64 id = sep > 0 ? line.left(sep).trimmed().toLongLong(&num) : 0;
        const QString name = sep > 0 ? QString::fromUtf8(line.mid(sep + 1)).trimmed() : QString();
        if (!num || name.isEmpty()) {
            ++out.badLines;
            continue;
        }
        out.rows.emplace_back(id, name);
    }
    if (ok) *ok = true;
    return out;
}

bool loadListFile(const QString& table, const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    bool readOk = false;
    // The file is read before the transaction starts, so an unreadable file never reaches the
    // delete.
    const ListFile list = readListFile(path, &readOk);
    if (!readOk) {
        WRITE_LOG(QStringLiteral("Cek_DDL Error: cannot read ") + path);
        return false;
    }
    // Whatever table is not "kota" gets the propinsi columns, so callers may pass only these two
    // names.
    const QString idCol = table == QLatin1String("kota") ? QStringLiteral("id_kota") : QStringLiteral("id_propinsi");
    const QString nameCol = table == QLatin1String("kota") ? QStringLiteral("nama_kota") : QStringLiteral("nama_propinsi");
    DbTransaction tx;
    if (!tx.started()) {
        WRITE_LOG(tx.error());
        return false;
    }
    DbQuery q;
    // From here until tx.commit() each failure returns with the delete uncommitted, which is what
    // lets the old rows survive a failed load.
    if (!q.exec(QStringLiteral("delete from `%1`").arg(table))) {
        WRITE_LOG(q.error());
        return false;
    }
    // Several rows a statement, every value bound.
    constexpr size_t chunk = 200;
    for (size_t start = 0; start < list.rows.size(); start += chunk) {
        // The last chunk may be shorter: 450 rows go out as 200, 200 and 50. Two values are bound
        // per row, so a full statement carries 400.
        const size_t end = std::min(list.rows.size(), start + chunk);
        QStringList tuples;
        QVariantList values;
        for (size_t i = start; i < end; ++i) {
            tuples << QStringLiteral("(?, ?)");
            values << list.rows[i].first << list.rows[i].second;
        }
        const QString insert = QStringLiteral("insert ignore into `%1` (%2, %3) values ").arg(table, idCol, nameCol) +
                               tuples.join(QStringLiteral(", "));
        if (!q.exec(insert, values)) {
            WRITE_LOG(q.error());
            return false;
        }
    }
    if (!tx.commit()) {
        WRITE_LOG(tx.error());
        return false;
    }
    if (list.badLines > 0)
        WRITE_LOG(QStringLiteral("Cek_DDL: %1 line(s) of %2 skipped").arg(list.badLines).arg(QFileInfo(path).fileName()));
    return true;
}

// The results are not looked at: the lists are independent, and a failed city list does not keep
// the provinces from loading.
void loadKotaPropinsi() {
    const QDir dir(programFolder());
    loadListFile(QStringLiteral("kota"), dir.filePath(QStringLiteral("kota.sql")));
    loadListFile(QStringLiteral("propinsi"), dir.filePath(QStringLiteral("propinsi.sql")));
}

}  // namespace tavo::seed

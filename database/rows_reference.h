#pragma once
// The reference lists contacts point to (provinces, cities, salutations) and the group
// names, read for choice lists and edited by their editors. New ids are the highest id
// plus one, taken under a server lock and checked against the id column's width.
#include <QString>
#include <vector>

namespace tavo {

enum class RefList { Propinsi, Kota, Sapaan };

struct RefRow {
    qint64 id = 0;
    QString name;
};

enum class RefStep { None, Lock, Exists, TopId, IdLimit, Insert, Rename, Delete };

struct RefWrite {
    bool ok = false;
    bool nameTaken = false;  // addReference: the name exists; nothing written (ok is false)
    qint64 id = 0;           // the row written
    RefStep failed = RefStep::None;
    QString error;           // driver message of the failed step
    QString sql;
};

// Rows by name, or (byName false) by id.
std::vector<RefRow> referenceRows(RefList list, bool byName, bool* ok = nullptr, QString* error = nullptr);
// The id of the first row with exactly that name; 0 when none (or on a failure).
qint64 referenceIdByName(RefList list, const QString& name);
// Adds name unless a row has it already: the id is the highest id plus one (1 for an
// empty table); an id past the column or an insert that adds no row is a failure.
RefWrite addReference(RefList list, const QString& name);
RefWrite renameReference(RefList list, qint64 id, const QString& name);
RefWrite deleteReference(RefList list, qint64 id);
// The highest id the list's id column holds.
qint64 referenceIdLimit(RefList list);

// Groups by name (id and name).
std::vector<RefRow> groupRows(bool* ok = nullptr, QString* error = nullptr);

}  // namespace tavo

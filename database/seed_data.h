#pragma once
// Seed rows of the reference tables and the city and province lists shipped as
// "kota.sql" and "propinsi.sql" (one row per line: id;name).
#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

namespace tavo::seed {

// The 17 salutations, each with its own "insert ignore".
void insertSapaan();
// The six operators; withCodes also fills the balance USSD code and short name.
void insertOperators(bool withCodes);
// Fills the balance USSD code and short name of the known operators by name.
bool fillOperatorCodes(QString* error);

struct ListFile {
    std::vector<std::pair<qint64, QString>> rows;
    int badLines = 0;  // lines that are not "id;name" with a whole-number id
};
// Reads an id;name list file; ok false when the file cannot be read.
ListFile readListFile(const QString& path, bool* ok);
// Replaces the rows of table ("kota" or "propinsi") with those of the file in one
// transaction. A missing file leaves the table alone; a failed load leaves it as it was.
// Returns false on failure (logged).
bool loadListFile(const QString& table, const QString& path);
// Both lists from the program folder.
void loadKotaPropinsi();

}  // namespace tavo::seed

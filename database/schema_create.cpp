/*
 * Builds an empty database in three passes, tables, then triggers, then seed rows, and stops at
 * the first create statement the server rejects.
 */
#include "common/db.h"
#include "database/schema.h"
#include "database/schema_tables.h"
#include "database/schema_triggers.h"
#include "database/seed_data.h"

namespace tavo {

QStringList schemaTableNames() { return schema::tableNames(); }

bool createCurrentSchema(QString* error) {
    QString dummy;
    if (!error) error = &dummy;
    DbQuery q;
    for (const QString& table : schema::tableNames()) {
        const QString sql = schema::createTableSql(table);
        if (!q.exec(sql)) {
            *error = q.error() + QStringLiteral("\n") + sql;
            return false;
        }
    }
    // A trigger needs its table to exist already. MySQL commits each create statement at once, so
    // a failure here leaves the tables in place.
    for (const schema::Trigger& t : schema::triggers()) {
        const QString sql = schema::createTriggerSql(t.name);
        if (!q.exec(sql)) {
            *error = q.error() + QStringLiteral("\n") + sql;
            return false;
        }
    }
    seed::insertSapaan();
    seed::insertOperators(true);
    seed::loadKotaPropinsi();
    return true;
}

}  // namespace tavo

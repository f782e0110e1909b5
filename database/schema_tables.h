#pragma once
// Column definitions of the current schema, shared by the creation of new tables
// and the upgrade steps that add or change columns.
#include <QString>
#include <QStringList>

namespace tavo::schema {

inline const QString TABLE_OPTIONS =
    QStringLiteral(" engine=innodb default charset=utf8mb4 collate=utf8mb4_general_ci");

// "create table `name` (...)" in the current shape.
QString createTableSql(const QString& table);
// "`column` <type and attributes>" as the current schema has it ("" when unknown).
QString columnSql(const QString& table, const QString& column);
// Tables created for a new installation, in order (base tables included).
QStringList tableNames();
// Tables whose cache file names the list caches: empty for the others.
bool isBaseTable(const QString& table);

}  // namespace tavo::schema

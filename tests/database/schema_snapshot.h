#pragma once
// The shape of this connection's database as the catalogue shows it, one line per
// column, index part, trigger, table and foreign key, for comparing two databases.
#include <QStringList>

#include "common/db.h"

namespace tavo::test {

inline QStringList schemaSnapshot() {
    QStringList lines;
    auto add = [&lines](const char* kind, const QString& sql) {
        bool ok = false;
        QString error;
        const Rows rows = dbSelect(sql, {}, &ok, &error);
        if (!ok) lines << QStringLiteral("ERROR ") + error;
        for (const Row& r : rows) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines << QLatin1String(kind) + ' ' + cells.join('|');
        }
    };
    add("table", "select table_name, engine, table_collation from information_schema.tables "
                 "where table_schema = database() order by table_name");
    add("column", "select table_name, ordinal_position, column_name, column_type, is_nullable, column_default, extra, "
                  "column_comment, collation_name from information_schema.columns where table_schema = database() "
                  "order by table_name, ordinal_position");
    add("index", "select table_name, index_name, seq_in_index, column_name, non_unique, sub_part "
                 "from information_schema.statistics where table_schema = database() "
                 "order by table_name, index_name, seq_in_index");
    add("trigger", "select trigger_name, event_object_table, action_timing, event_manipulation, action_statement "
                   "from information_schema.triggers where trigger_schema = database() order by trigger_name");
    add("fk", "select constraint_name, table_name, referenced_table_name, update_rule, delete_rule "
              "from information_schema.referential_constraints where constraint_schema = database() "
              "order by constraint_name");
    add("schema", "select default_character_set_name, default_collation_name from information_schema.schemata "
                  "where schema_name = database()");
    return lines;
}

// Lines of a missing from b, marked "-", and of b missing from a, marked "+".
inline QString snapshotDiff(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l)) out << QStringLiteral("- ") + l;
    for (const QString& l : b)
        if (!a.contains(l)) out << QStringLiteral("+ ") + l;
    return out.join('\n');
}

}  // namespace tavo::test

namespace tavo::test {

// Rows of a select as "a|b|c" texts (null as "<null>"), for comparing with expected rows.
inline QStringList rowsText(const QString& sql, const QVariantList& values = {}) {
    QStringList out;
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(sql, values, &ok, &error);
    if (!ok) return {QStringLiteral("ERROR ") + error};
    for (const Row& r : rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join('|');
    }
    return out;
}

}  // namespace tavo::test

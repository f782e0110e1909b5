#pragma once
// The change-feed triggers: every insert, update or delete of a listed table leaves
// one buffer_table row (table, id, "N" / "U" / "D").
#include <QString>
#include <QStringList>

namespace tavo::schema {

struct Trigger {
    QString name;
    QString table;
    QString event;     // "insert", "update" or "delete"
    QString idColumn;  // id of the row, new for insert/update, old for delete
};

// Triggers of the current schema, in creation order.
const QList<Trigger>& triggers();
// "create trigger ..." of a current trigger ("" when unknown).
QString createTriggerSql(const QString& name);
// Statement of the older ad_sent_jadwal that deleted the schedule's feed rows.
QString oldAdSentJadwalStatement();
// Lower case, blanks collapsed, no trailing ';': for comparing trigger statements.
QString normalizedStatement(const QString& statement);

}  // namespace tavo::schema

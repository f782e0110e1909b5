/*
 * Builds the SQL of the triggers that feed buffer_table from one static list. createTriggerSql
 * looks a trigger up by name in triggers() and fills a single statement template from its fields.
 * The other two functions supply the older ad_sent_jadwal statement and a normal form in which two
 * statements can be compared as text.
 */
#include "database/schema_triggers.h"

#include <QRegularExpression>

namespace tavo::schema {

const QList<Trigger>& triggers() {
    // Names must stay unique, since createTriggerSql stops at the first match.
    static const QList<Trigger> all = {
        {"ai_inbox", "inbox", "insert", "id_inbox"},
        {"au_inbox", "inbox", "update", "id_inbox"},
        {"ad_inbox", "inbox", "delete", "id_inbox"},
        {"ai_sent_2", "sent", "insert", "id_sent"},
        {"au_sent_2", "sent", "update", "id_sent"},
        {"ad_sent", "sent", "delete", "id_sent"},
        {"ai_outbox", "outbox", "insert", "id_outbox"},
        {"au_outbox", "outbox", "update", "id_outbox"},
        {"ad_outbox", "outbox", "delete", "id_outbox"},
        {"ai_draft", "draft", "insert", "id_draft"},
        {"ad_draft", "draft", "delete", "id_draft"},
        {"ai_spam", "spam", "insert", "id_spam"},
        {"ad_spam", "spam", "delete", "id_spam"},
        {"ai_blacklist", "blacklist", "insert", "id_blacklist"},
        {"ad_blacklist", "blacklist", "delete", "id_blacklist"},
        {"ai_sent_jadwal", "sent_jadwal", "insert", "id_sent_jadwal"},
        {"au_sent_jadwal", "sent_jadwal", "update", "id_sent_jadwal"},
        {"ad_sent_jadwal", "sent_jadwal", "delete", "id_sent_jadwal"},
        {"ai_kontak_1", "kontak", "insert", "id_kontak"},
        {"au_kontak_1", "kontak", "update", "id_kontak"},
        {"ad_kontak_1", "kontak", "delete", "id_kontak"},
    };
    return all;
}

QString createTriggerSql(const QString& name) {
    for (const Trigger& t : triggers()) {
        if (t.name != name) continue;
        const bool del = t.event == QLatin1String("delete");
        const QString flag = del ? QStringLiteral("D") : t.event == QLatin1String("insert") ? QStringLiteral("N")
                                                                                             : QStringLiteral("U");
        // After a delete only the old row exists, hence the switch between old and new. For
        // "ad_sent" this gives "create trigger `ad_sent` after delete on `sent`" with the values
        // ('sent', old.id_sent, 'D').
        return QStringLiteral("create trigger `%1` after %2 on `%3` for each row "
                              "insert ignore into buffer_table (nama_table, id, flag_record) values ('%3', %4.%5, '%6')")
            .arg(t.name, t.event, t.table, del ? QStringLiteral("old") : QStringLiteral("new"), t.idColumn, flag);
    }
    return {};
}

QString oldAdSentJadwalStatement() {
    return QStringLiteral("delete from buffer_table where nama_table = 'sent_jadwal' and id = old.id_sent_jadwal");
}

// The result is fit for comparison only, not for execution: quoted literals are lowered too, so
// 'N' becomes 'n'.
QString normalizedStatement(const QString& statement) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString s = statement.toLower().replace(blanks, QStringLiteral(" ")).trimmed();
    while (s.endsWith(';')) s.chop(1);
    // Trims again because removing the ';' of "x ;" leaves a blank at the end.
    return s.trimmed();
}

}  // namespace tavo::schema

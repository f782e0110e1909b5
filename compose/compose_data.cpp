/*
 * Runs the database queries behind choosing SMS recipients and showing one inbox message. Each
 * function builds its select, passes it through selectLogged and copies the rows into plain
 * structures, so callers handle no SQL. Errors go to the log only; a caller sees just the rows
 * that came back. The count and the contact list of a filter share filterWhere, which keeps their
 * conditions the same.
 */
#include "compose/compose_data.h"

#include "common/db.h"
#include "database/kespon.h"
#include "utility/vum.h"

namespace tavo::sent {
namespace {

// The routine text only labels the log line, as in "Kirim_SMS.Filter Error ...". countFiltered and
// filteredContacts both use "Filter", so the log alone does not tell them apart.
Rows selectLogged(const QString& routine, const QString& sql, const QVariantList& values = {}) {
    bool ok = false;
    QString err;
    Rows rows = dbSelect(sql, values, &ok, &err);
    if (!ok) WRITE_LOG(QStringLiteral("Kirim_SMS.") + routine + QStringLiteral(" Error ") + err);
    return rows;
}

// " where ..." of a filter with its values.
QString filterWhere(const ContactFilter& f, QVariantList* values) {
    // An empty text or a 0 id means no condition on that field. The marks are positional, so each
    // value must be appended together with its condition: jk "L" with idGrup 7 gives " where k.jk
    // = ? and exists (...)" and the values "L", 7. The caller's select must name the table kontak
    // as k.
    QStringList parts;
    if (!f.agama.isEmpty()) {
        parts << QStringLiteral("k.agama = ?");
        *values << f.agama;
    }
    if (!f.sapaan.isEmpty()) {
        parts << QStringLiteral("k.sapaan = ?");
        *values << f.sapaan;
    }
    if (!f.jk.isEmpty()) {
        parts << QStringLiteral("k.jk = ?");
        *values << f.jk;
    }
    if (f.idKota) {
        parts << QStringLiteral("k.id_kota = ?");
        *values << qint64(f.idKota);
    }
    if (f.idPropinsi) {
        parts << QStringLiteral("k.id_propinsi = ?");
        *values << qint64(f.idPropinsi);
    }
    if (f.idGrup) {
        // exists tests membership without joining, so a contact is neither listed nor counted
        // twice through kontak_grup.
        parts << QStringLiteral("exists (select 1 from kontak_grup kg where kg.id_kontak = k.id_kontak and kg.id_grup = ?)");
        *values << qint64(f.idGrup);
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

}  // namespace

// The count is a subquery, so a group without members stays in the list with 0.
std::vector<GroupRow> groupRows() {
    std::vector<GroupRow> out;
    for (const Row& r : selectLogged(QStringLiteral("Grup"),
                                     QStringLiteral("select g.id_grup, g.nama_grup, "
                                                    "(select count(*) from kontak_grup kg where kg.id_grup = g.id_grup) "
                                                    "from grup g order by g.nama_grup, g.id_grup")))
        out.push_back({long(r[0].toLongLong()), r[1].toString(), long(r[2].toLongLong())});
    return out;
}

std::vector<Recipient> groupMembers(const std::vector<long>& groupIds) {
    std::vector<Recipient> out;
    // Without ids the condition would become "in ()", which is not valid standard SQL.
    if (groupIds.empty()) return out;
    QVariantList values;
    QStringList marks;
    for (long id : groupIds) {
        values << qint64(id);
        // One mark per id: groups 3 and 8 give "in (?,?)". The ids themselves are bound as values
        // and never become part of the SQL text.
        marks << QStringLiteral("?");
    }
    // Rows come from kontak, with the groups used only as a condition, so a contact in several
    // chosen groups appears once. Two contacts sharing a number still give two recipients. The id
    // in the order keeps equal names in a fixed sequence.
    const QString sql = QStringLiteral("select k.no_handphone, k.nama_kontak from kontak k where k.id_kontak in "
                                       "(select kg.id_kontak from kontak_grup kg where kg.id_grup in (%1)) "
                                       "order by k.nama_kontak, k.id_kontak")
                            .arg(marks.join(u','));
    for (const Row& r : selectLogged(QStringLiteral("Anggota_Grup"), sql, values))
        out.push_back({r[0].toString(), {}, r[1].toString()});
    return out;
}

long countFiltered(const ContactFilter& f) {
    QVariantList values;
    const QString sql = QStringLiteral("select count(*) from kontak k") + filterWhere(f, &values);
    const Rows rows = selectLogged(QStringLiteral("Filter"), sql, values);
    // 0 stands for no match and also for a select that returned no row.
    return rows.empty() ? 0 : long(rows[0][0].toLongLong());
}

std::vector<Recipient> filteredContacts(const ContactFilter& f) {
    QVariantList values;
    // The SQL is finished in its own statement because filterWhere fills values as a side effect;
    // they must be complete before the select gets them.
    const QString sql = QStringLiteral("select k.no_handphone, k.nama_kontak from kontak k") + filterWhere(f, &values) +
                        QStringLiteral(" order by k.nama_kontak, k.id_kontak");
    std::vector<Recipient> out;
    for (const Row& r : selectLogged(QStringLiteral("Filter"), sql, values)) out.push_back({r[0].toString(), {}, r[1].toString()});
    return out;
}

// The choices are taken from the contacts themselves, so they offer only values in use.
QStringList distinctAgama() {
    QStringList out;
    for (const Row& r : selectLogged(QStringLiteral("Agama"),
                                     QStringLiteral("select distinct agama from kontak where agama is not null and "
                                                    "agama <> '' order by agama")))
        out << r[0].toString();
    return out;
}

// union drops duplicates, so a salutation both in the table sapaan and on contacts appears once.
// The sort is by position because the two halves name their column differently.
QStringList sapaanChoices() {
    QStringList out;
    for (const Row& r : selectLogged(QStringLiteral("Sapaan"),
                                     QStringLiteral("select deskripsi from sapaan union select distinct sapaan from kontak "
                                                    "where sapaan is not null and sapaan <> '' order by 1")))
        out << r[0].toString();
    return out;
}

// The id travels with the name because filterWhere compares id_kota; cities with the same name
// remain separate choices.
std::vector<std::pair<long, QString>> kotaChoices() {
    std::vector<std::pair<long, QString>> out;
    for (const Row& r : selectLogged(QStringLiteral("Kota"),
                                     QStringLiteral("select id_kota, nama_kota from kota order by nama_kota, id_kota")))
        out.emplace_back(long(r[0].toLongLong()), r[1].toString());
    return out;
}

std::vector<std::pair<long, QString>> propinsiChoices() {
    std::vector<std::pair<long, QString>> out;
    for (const Row& r : selectLogged(QStringLiteral("Propinsi"),
                                     QStringLiteral("select id_propinsi, nama_propinsi from propinsi order by "
                                                    "nama_propinsi, id_propinsi")))
        out.emplace_back(long(r[0].toLongLong()), r[1].toString());
    return out;
}

bool inboxDetail(long idInbox, InboxDetail* out) {
    const Rows rows = selectLogged(
        QStringLiteral("Detil_Inbox"),
        QStringLiteral("select id_inbox, tanggal, no_handphone, id_hardware, pesan_sms from inbox where id_inbox = ?"),
        {qint64(idInbox)});
    // When no row is found, out is left untouched, so its contents count only after true.
    if (rows.empty()) return false;
    const Row& r = rows[0];
    out->id = long(r[0].toLongLong());
    out->tanggal = r[1].toDateTime();
    out->number = r[2].toString();
    out->modem = long(r[3].toLongLong());
    out->text = r[4].toString();
    // The name is not part of the inbox select but looked up by the number, which must therefore
    // be filled in first.
    out->name = GET_NAMA_KONTAK(out->number);
    return true;
}

}  // namespace tavo::sent

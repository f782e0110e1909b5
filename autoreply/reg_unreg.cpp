/*
 * Carries out registration and deregistration by SMS and answers blacklist queries.
 * PROSES_REG_UNREG validates the sender, picks the reply channel and passes a Request to
 * registerContact or unregisterContact. Each of these changes the database first, then updates the
 * contact cache where needed and raises the refresh flags. Answers to the sender go through reply,
 * so skip-if-sent applies to them all.
 */
#include "autoreply/answer_common.h"
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "common/clock.h"
#include "common/glo_cache.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "database/rows_kontak.h"
#include "utility/date_numbers.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo {

namespace {

using lomitar::logSqlError;
using lomitar::select;

const QString kSqlLabel = QStringLiteral("SQL : ");
const QString kHead = QStringLiteral("Proses_REG_UNREG Error. ");

// The sender is already trimmed, cut to 20 characters and checked as a valid number when the
// handlers get it.
struct Request {
    QString sender;
    long channel = 0;
};

// The result of queueing is not passed on: a lost reply does not undo a contact change.
void reply(const Request& req, const QString& text) {
    if (lomitar::skipIfSent(QStringLiteral("REG-UNREG"), glo::REG_FLAG_SKIP_IF_SENT.get(),
                            glo::REG_BATASAN_JAM_SKIP_IF_SENT.load(), req.sender, text))
        return;
    lomitar::queueAnswer(req.sender, text, lomitar::PRIORITY_REG, req.channel);
}

// Looks a name up in grup or kota: 1 found (id and the table's spelling set), 0 not
// found, -1 failed (logged).
int lookupName(const QString& sql, const QString& name, qlonglong* id, QString* spelled) {
    // registerContact passes the same string as name and as spelled, so the query must be finished
    // with name before *spelled is written.
    const auto s = select(sql, {name});
    if (!s.ok) {
        logSqlError(kHead, s.error, kSqlLabel, sql);
        return -1;
    }
    // Here and on failure id and spelled keep their old values; callers must check the result
    // before using them.
    if (s.rows.empty()) return 0;
    *id = s.rows.front().value(0).toLongLong();
    *spelled = s.rows.front().value(1).toString().trimmed();
    return 1;
}

// A missing date becomes a null QVariant that still has the date type.
QVariant dateValue(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant(QMetaType::fromType<QDate>());
}

// The contact list cache shows the change at once; the change feed brings the same
// row later, so a failure here is only logged.
void cacheContact(qlonglong id, bool isNew, lomitar::RegFormat format, const lomitar::RegFields& fields,
                  const std::optional<QDate>& birth, const QString& sender) {
    const QString head = isNew ? QStringLiteral("Proses_REG_UNREG.Insert_Kontak routine Error. add(Kontak_list_tps), ")
                               : QStringLiteral("Proses_REG_UNREG.Update_Kontak routine Error. put(Kontak_list_tps), ");
    CacheFile cache(CacheKind::Kontak);
    if (!cache.open()) {
        WRITE_LOG(head + cache.error());
        return;
    }
    KONTAK_LIST_TPS row;
    const bool present = cache.get(id, &row);
    // An existing contact that the cache lacks is not added, because this SMS carries only some of
    // its fields and the row would be incomplete.
    if (!present && !isNew) return;
    if (!present) {
        row.ID_KONTAK = id;
        row.NO_HANDPHONE = sender;
    }
    row.NAMA_KONTAK = fields.name;
    // A new row takes every field, an existing one only those the format carries. With a format
    // without address, the cached address stays, just as the update statement leaves the column
    // alone.
    if (isNew || lomitar::regHasAddress(format)) row.ALAMAT_KONTAK = fields.address;
    if (isNew || lomitar::regHasCity(format)) row.KOTA = fields.city.left(30);
    if (isNew || lomitar::regHasBirthDate(format)) row.TGL_LAHIR = birth.value_or(QDate());
    // The choice follows what the cache holds, not isNew: a new contact whose row is already there
    // is replaced, not added twice.
    if (!(present ? cache.replace(row) : cache.add(row))) WRITE_LOG(head + cache.error());
}

void uncacheContact(qlonglong id) {
    CacheFile cache(CacheKind::Kontak);
    KONTAK_LIST_TPS row;
    // A row that is not in the cache is no error; only a failed open or a failed removal is
    // logged.
    if (!cache.open() || (cache.get(id, &row) && !cache.removeRow(id)))
        WRITE_LOG(QStringLiteral("Proses_REG_UNREG.Delete_Kontak routine Error. delete(Kontak_list_tps), ") +
                  cache.error());
}

// Everything is checked before anything is written: period, format, fields, birth date, group,
// then city. The first failure ends the registration with kontak untouched.
void registerContact(const Request& req, const QString& text) {
    const QDateTime now = clock::now();
    if (!lomitar::regPeriodOpen(now, numberToDate(glo::REG_TANGGAL_BERLAKU_AWAL.load()),
                                numberToTime(glo::REG_JAM_BERLAKU_AWAL.load()),
                                numberToDate(glo::REG_TANGGAL_BERLAKU_AKHIR.load()),
                                numberToTime(glo::REG_JAM_BERLAKU_AKHIR.load()))) {
        reply(req, glo::REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL.get());
        return;
    }
    const QString formatText = glo::REG_FORMAT_PENDAFTARAN.get();
    const auto format = lomitar::regFormatFromText(formatText);
    // An unknown format is a wrong setting and not the sender's mistake, so it is logged and no
    // reply goes out.
    if (!format) {
        WRITE_LOG(kHead + QStringLiteral("Format pendaftaran tidak dikenal : ") + formatText);
        return;
    }
    // Not const, because the lookups below replace the typed group and city with the table's
    // spelling.
    auto fields = lomitar::regFields(*format, lomitar::regPieces(text));
    if (!fields) {
        reply(req, glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get());
        return;
    }
    std::optional<QDate> birth;
    if (lomitar::regHasBirthDate(*format)) {
        birth = lomitar::regBirthDate(fields->birthText);
        if (!birth) {
            reply(req, QStringLiteral("Maaf, Tanggal tidak valid.\r\nFormat yang digunakan dd-mm-yyyy\r\ncontoh "
                                      "31-12-1990"));
            return;
        }
    }
    qlonglong groupId = 0;
    qlonglong cityId = 0;
    if (lomitar::regHasGroup(*format)) {
        const int found = lookupName(QStringLiteral("select id_grup, nama_grup from grup where nama_grup = ?"),
                                     fields->group, &groupId, &fields->group);
        // The error is already logged by lookupName, and the sender gets no "wrong group" reply
        // for what was a database failure.
        if (found < 0) return;
        if (found == 0) {
            reply(req, glo::REG_BALASAN_REG_GRUP_SALAH.get());
            return;
        }
    }
    if (lomitar::regHasCity(*format)) {
        const int found = lookupName(QStringLiteral("select id_kota, nama_kota from kota where nama_kota = ?"),
                                     fields->city, &cityId, &fields->city);
        if (found < 0) return;
        if (found == 0) {
            reply(req, glo::REG_BALASAN_REG_KOTA_SALAH.get());
            return;
        }
    }

    KONTAK contact;
    contact.NAMA_KONTAK = fields->name;
    contact.ALAMAT_KONTAK = fields->address;
    contact.ID_KOTA = long(cityId);
    contact.TGL_LAHIR = birth.value_or(QDate());
    contact.NO_HANDPHONE = req.sender;
    QList<long> groups;
    if (lomitar::regHasGroup(*format)) groups << long(groupId);
    // Three outcomes follow: ok without numberTaken is a new contact, ok with numberTaken means
    // the number already has a contact whose id is returned, and not ok is a failure.
    const KontakWrite added = addContact(contact, groups, NumberCheck::Unique);
    bool stored = added.ok;
    const bool isNew = added.ok && !added.numberTaken;
    const qlonglong contactId = added.id;
    if (!added.ok) {
        switch (added.failed) {
            case KontakStep::Lock:
            case KontakStep::Begin:
                WRITE_LOG(kHead + added.error);
                break;
            case KontakStep::FindNumber:
                logSqlError(kHead, added.error, kSqlLabel, added.sql);
                // The only failure that leaves at once, without refresh flags or a reply; the
                // other steps go on to the common failure reply below.
                return;
            case KontakStep::AddMember:
            case KontakStep::Recount:
                logSqlError(QStringLiteral("Proses_REG_UNREG.Update_Kontak_Grup Error. "), added.error, kSqlLabel,
                            added.sql);
                break;
            default:
                logSqlError(QStringLiteral("Proses_REG_UNREG.Insert_Kontak Error. "), added.error, kSqlLabel,
                            added.sql);
        }
    } else if (added.numberTaken) {
        // Only columns the format carries are set. With address and city this becomes "nama_kontak
        // = ?, alamat_kontak = ?, id_kota = ?"; the values must be appended in the same order,
        // with the contact id last for the where clause.
        QString set = QStringLiteral("nama_kontak = ?");
        QVariantList values{fields->name};
        if (lomitar::regHasAddress(*format)) {
            set += QStringLiteral(", alamat_kontak = ?");
            values << fields->address;
        }
        if (lomitar::regHasCity(*format)) {
            set += QStringLiteral(", id_kota = ?");
            values << cityId;
        }
        if (lomitar::regHasBirthDate(*format)) {
            set += QStringLiteral(", tgl_lahir = ?");
            values << dateValue(birth);
        }
        values << contactId;
        const QString sql = QStringLiteral("update kontak set ") + set + QStringLiteral(" where id_kontak = ?");
        QString error;
        stored = dbExec(sql, values, &error);
        if (!stored) logSqlError(QStringLiteral("Proses_REG_UNREG.Update_Kontak Error. "), error, kSqlLabel, sql);
    }
    // Set before the stored test, so the lists are refreshed after a failed write too.
    glo::FLAG_KONTAK_REFRESH = 1;
    glo::FLAG_GRUP_REFRESH = 1;
    if (!stored) {
        // The sender learns that the registration failed instead of waiting for nothing.
        reply(req, glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get());
        return;
    }

    // A new contact got its group from addContact; only an existing one still has to join. A
    // failure here is logged at most, and the sender still gets the success reply.
    if (!isNew && lomitar::regHasGroup(*format)) {
        const KontakWrite joined = addContactToGroup(long(contactId), long(groupId));
        if (!joined.ok && joined.failed != KontakStep::NotFound)
            logSqlError(QStringLiteral("Proses_REG_UNREG.Update_Kontak_Grup Error. "), joined.error, kSqlLabel,
                        joined.sql);
    }
    cacheContact(contactId, isNew, *format, *fields, birth, req.sender);
    reply(req, glo::REG_BALASAN_REG_FORMAT_VALID.get());
}

// Adds the groups the contact belongs to.
bool readContactGroups(qlonglong id, QList<long>* groups, QString* error, QString* sql) {
    *sql = QStringLiteral("select id_grup from kontak_grup where id_kontak = ?");
    bool ok = false;
    const Rows rows = dbSelect(*sql, {id}, &ok, error);
    // Appends without clearing, so entries the caller put in beforehand stay.
    for (const Row& r : rows) *groups << long(r.value(0).toLongLong());
    return ok;
}

// On failure sql is set to "commit", so the caller's log names the step that failed instead of the
// last statement.
bool commit(DbTransaction& tx, QString* error, QString* sql) {
    if (tx.commit()) return true;
    *error = tx.error();
    *sql = QStringLiteral("commit");
    return false;
}

enum class Move { Done, NoGroup, Failed };

// The user may ask that UNREG moves the contact into one group instead of removing it:
// its memberships become that single one, all or nothing. NoGroup when the group does not
// exist (the contact is then removed as usual).
Move moveContactToGroup(qlonglong id, qlonglong target, QString* error, QString* sql) {
    // Spans the group check, the membership change, the recount and the commit; each early return
    // below leaves before the commit.
    DbTransaction tx;
    if (!tx.started()) {
        *error = tx.error();
        return Move::Failed;
    }
    *sql = QStringLiteral("select count(*) from grup where id_grup = ?");
    bool ok = false;
    const QVariant exists = dbScalar(*sql, {target}, &ok, error);
    if (!ok) return Move::Failed;
    if (exists.toLongLong() == 0) {
        WRITE_LOG(QStringLiteral("Proses_REG_UNREG.UNREG: grup %1 tidak ada, kontak dihapus.").arg(target));
        return Move::NoGroup;
    }
    // Holds the target plus the old groups, since each of them may gain or lose a member. A
    // contact in groups 3 and 5 moving to 9 gives 9, 3, 5. The old groups must be read before the
    // delete removes them.
    QList<long> groups{long(target)};
    if (!readContactGroups(id, &groups, error, sql)) return Move::Failed;
    *sql = QStringLiteral("delete from kontak_grup where id_kontak = ?");
    if (!dbExec(*sql, {id}, error)) return Move::Failed;
    *sql = QStringLiteral("insert into kontak_grup(id_kontak, id_grup) values(?, ?)");
    if (!dbExec(*sql, {id, target}, error)) return Move::Failed;
    // The counts are redone after the insert and inside the transaction; commit runs only when the
    // recount succeeded.
    return recountGroupMembers(groups, error, sql) && commit(tx, error, sql) ? Move::Done : Move::Failed;
}

// Moves the contact to the configured group or removes it. An unregistered sender gets a reply of
// their own and nothing is deleted.
void unregisterContact(const Request& req) {
    const QString findSql = QStringLiteral("select id_kontak from kontak where no_handphone = ? limit 1");
    const auto found = select(findSql, {req.sender});
    if (!found.ok) {
        logSqlError(QStringLiteral("Proses_REG_UNREG.UNREG Error. "), found.error, kSqlLabel, findSql);
        return;
    }
    if (found.rows.empty()) {
        reply(req, glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.get());
        glo::FLAG_KONTAK_REFRESH = 1;
        return;
    }
    QString error, sql;
    const qlonglong id = found.rows.front().value(0).toLongLong();
    const qlonglong target = glo::UNREG_ID_GRUP.load();
    // Moving needs both the "Y" setting and a group id above 0; otherwise the contact is removed.
    if (glo::UNREG_PINDAHKAN_KE_GRUP.get().trimmed() == QLatin1String("Y") && target > 0) {
        const Move moved = moveContactToGroup(id, target, &error, &sql);
        if (moved == Move::Done) {
            reply(req, glo::UNREG_BALASAN_FORMAT_VALID.get());
            glo::FLAG_KONTAK_REFRESH = 1;
            glo::FLAG_GRUP_REFRESH = 1;
            return;
        }
        // Failed stops here so that a database error never turns into a deletion. NoGroup passes
        // on to the removal below.
        if (moved == Move::Failed) {
            logSqlError(QStringLiteral("Proses_REG_UNREG.UNREG Error. "), error, kSqlLabel, sql);
            reply(req, glo::UNREG_BALASAN_FORMAT_TIDAK_VALID.get());
            return;
        }
    }
    const KontakWrite removed = removeContact(long(id));
    // Gone already (an UNREG on another modem): what the sender asked for is done.
    if (!removed.ok && removed.failed != KontakStep::NotFound) {
        logSqlError(QStringLiteral("Proses_REG_UNREG.UNREG Error. "), removed.error, kSqlLabel, removed.sql);
        reply(req, glo::UNREG_BALASAN_FORMAT_TIDAK_VALID.get());
        return;
    }
    reply(req, glo::UNREG_BALASAN_FORMAT_VALID.get());
    // Needed only after a removal; a moved contact still exists and keeps its cache row.
    uncacheContact(id);
    glo::FLAG_KONTAK_REFRESH = 1;
    glo::FLAG_GRUP_REFRESH = 1;
}

}  // namespace

// The command is matched after trimming and upper-casing, so " reg# " works as "REG#". Any other
// command is ignored without a reply or log line.
void PROSES_REG_UNREG(const QString& text, const QString& sender, const QString& command, long modem) {
    Request req;
    req.sender = sender.trimmed().left(20);
    const QString cmd = command.trimmed().toUpper();
    // Contacts are made only for numbers that can be answered (no sender names).
    if (!VALID_NOMOR_HANDPHONE(req.sender)) {
        if (cmd == QLatin1String("REG#") || cmd == QLatin1String("UNREG"))
            WRITE_LOG(QStringLiteral("Proses_REG_UNREG. ") + cmd + QStringLiteral(" dari ") + req.sender +
                      QStringLiteral(" tidak diproses, nomor pengirim tidak valid."));
        return;
    }
    // Chosen once here, so each reply to this SMS uses the same channel.
    req.channel = lomitar::regReplyChannel(modem, glo::REG_MODEM_KIRIM.get(), glo::REG_MODEM_TERTENTU.load(),
                                           glo::MAX_MODEM);
    if (cmd == QLatin1String("REG#"))
        registerContact(req, text.trimmed().left(1600));
    else if (cmd == QLatin1String("UNREG"))
        unregisterContact(req);
}

// Callers must compare with 1: the 255 for a failed query is also non-zero and would otherwise
// read as blacklisted.
std::uint8_t IS_NOMOR_BLACKLIST(const QString& number) {
    const auto s = select(QStringLiteral("select 1 from blacklist_nomor where no_handphone = ?"), {number.trimmed()});
    if (!s.ok) {
        WRITE_LOG(QStringLiteral("Function is_Nomor_Blacklist Error. ") + s.error);
        return 255;
    }
    return !s.rows.empty() && s.rows.front().value(0).toInt() == 1 ? 1 : 0;
}

}  // namespace tavo

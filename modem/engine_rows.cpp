/*
 * Gives the modem code its access to stored messages, contacts and settings. Three functions run
 * their own SQL to read an outbox row, find finished rows and recognise an inbox message that is
 * already stored; the others pass straight on to database functions. Failed queries are kept apart
 * from missing rows where the caller has to tell them apart.
 */
#include "modem/engine_rows.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "database/lookup_kontak.h"
#include "database/modem_choice.h"
#include "database/rows_message.h"
#include "database/settings_store.h"
#include "utility/vum.h"

namespace tavo::kiz {
// The return value says whether the query worked and found says whether the row exists, so a
// deleted row gives true with found false. In both failure cases row keeps its old content.
bool readOutboxRow(long id, OutboxRow& row, bool& found) {
    static const QString sql = QStringLiteral(
        "select outbox.pesan_sms, outbox.no_handphone, kontak.nama_kontak, outbox.flag_flash, outbox.id_referensi, "
        "outbox.id_hardware, outbox.flag_referensi, outbox.ikon, kontak.blacklist_sms "
        "from outbox left join kontak on outbox.no_handphone = kontak.no_handphone where outbox.id_outbox = ? limit 1");
    found = false;
    DbQuery q;
    if (!q.exec(sql, {qlonglong(id)})) {
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem"), q.error(), sql, 1);
        return false;
    }
    if (!q.next()) return true;
    found = true;
    // The left join keeps rows whose number has no contact; their blacklist field is then null and
    // reads as an empty string.
    row.text = q.value(0).toString();
    row.number = q.value(1).toString();
    row.flash = q.value(3).toString();
    row.idReferensi = q.value(4).toLongLong();
    row.idHardware = q.value(5).toLongLong();
    row.flagReferensi = q.value(6).toString();
    row.ikon = q.value(7).toString();
    row.blacklist = q.value(8).toString();
    return true;
}

std::vector<long> outboxRowsEnded(const std::vector<long>& ids) {
    std::vector<long> ended;
    for (long id : ids) {
        DbQuery q;
        // A failed query leaves the id out, so a row whose state is unknown does not pass for
        // ended.
        if (!q.exec(QStringLiteral("select counter_kirim from outbox where id_outbox = ?"), {qlonglong(id)})) continue;
        // A row has ended when it is gone or its counter is above 3: 3 is still open, 4 is not. A
        // null counter reads as 0 and stays open.
        if (!q.next() || q.value(0).toLongLong() > 3) ended.push_back(id);
    }
    return ended;
}

void deleteOutbox(long id) { DELETE_OUTBOX(id); }
void raiseSendCounter(long id) { SET_COUNTER_KIRIM_OUTBOX(id); }
void markInboxReplied(long idInbox) { UPDATE_INBOX_SET_IKON_REPLY(idInbox); }
void markInboxForwarded(long idInbox) { UPDATE_INBOX_SET_IKON_FORWARD(idInbox); }
void markInboxRead(long idInbox) { UPDATE_FLAG_READ_INBOX(idInbox, 1); }
long insertInbox(int n) { return INSERT_INBOX(n); }

bool inboxAlreadyStored(int n, const QString& otherText) {
    const QString stamp = gloinb::INBOXSMS_TANGGAL_RFC[n].get().left(40);
    // Without a time stamp a repeat cannot be told from a new message with the same text, so it
    // counts as not stored.
    if (stamp.isEmpty()) return false;
    static const QString sql = QStringLiteral(
        "select 1 from inbox where no_handphone = ? and str_tanggal = ? and id_hardware = ? and pesan_sms in (?, ?) "
        "and tanggal >= ? limit 1");
    DbQuery q;
    // Either text may match, and only rows of the last day are compared. The values must keep the
    // order of the placeholders.
    if (!q.exec(sql, {gloinb::INBOXSMS_NO_HANDPHONE[n].get().left(20), stamp, qlonglong(n),
                      gloinb::INBOXSMS_PESAN[n].get().left(1600), otherText.left(1600),
                      clock::now().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))})) {
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem"), q.error(), sql, 0);
        // On an error the message counts as not stored, which risks a duplicate rather than a lost
        // message.
        return false;
    }
    return q.next();
}
std::uint8_t quotaOverLimit(int n, const QString& text) { return QUOTA_OVER_LIMIT(n, text); }
void addQuotaCount(int n, long length) { ADD_COUNTER_QUOTA_SMS(n, length); }
QString setting(const QString& key) { return GET_KONFIGURASI_TAVO(key); }
void storeSetting(const QString& key, const QString& value) { UPDATE_KONFIGURASI_TAVO(key, value); }
QString contactName(const QString& number) { return GET_NAMA_KONTAK(number); }
void refreshModemListRow(int n) { SET_GLOBAL_QUEUE_MODEM(n); }
void balanceNotCompatible(int n) { SET_MODEM_BALANCE_CHECK_NOT_COMPATIBLE(n); }
void balanceFromUssd(int n, const QString& answer) { SET_MODEM_BALANCE_CREDIT_AND_DATE(n, answer); }

}  // namespace tavo::kiz

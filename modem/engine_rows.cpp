#include "modem/engine_rows.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {

QString nowText() { return clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

long timeNumber(const QTime& t) { return t.msecsSinceStartOfDay() / 10 + 1; }

}  // namespace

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

bool recordSent(long idOutbox, long modem, const QString& number, const QString& text, const QString& reference,
                bool writeSent, QString* error) {
    DbTransaction tx;
    if (!tx.started()) {
        if (error) *error = tx.error();
        return false;
    }
    DbQuery q;
    if (writeSent &&
        !q.exec(QStringLiteral("insert ignore into sent (tanggal, no_handphone, pesan_sms, id_hardware, referensi, provider) "
                               "values (?, ?, ?, ?, ?, ?)"),
                {nowText(), number.trimmed().left(20), text.left(1600), qlonglong(modem), reference.trimmed().left(30),
                 QStringLiteral("M0")})) {
        if (error) *error = q.error();
        return false;
    }
    DbQuery d;
    if (!d.exec(QStringLiteral("delete from outbox where id_outbox = ?"), {qlonglong(idOutbox)})) {
        if (error) *error = d.error();
        return false;
    }
    if (!tx.commit()) {
        if (error) *error = tx.error();
        return false;
    }
    if (writeSent) addQuotaCount(static_cast<int>(modem), text.trimmed().size());
    return true;
}

void deleteOutbox(long id) { dbExec(QStringLiteral("delete from outbox where id_outbox = ?"), {qlonglong(id)}); }

void raiseSendCounter(long id) {
    QString err;
    if (!dbExec(QStringLiteral("update ignore outbox set counter_kirim = counter_kirim + 1 where id_outbox = ?"),
                {qlonglong(id)}, &err))
        WRITE_LOG(QStringLiteral("Set_Counter_Kirim_Outbox Error ") + err);
}

static void markInbox(long idInbox, const QString& own, const QString& other) {
    const QVariant cur = dbScalar(QStringLiteral("select ikon from inbox where id_inbox = ?"), {qlonglong(idInbox)});
    const QString mark = cur.toString().trimmed() == other ? QStringLiteral("Z") : own;
    dbExec(QStringLiteral("update ignore inbox set ikon = ? where id_inbox = ?"), {mark, qlonglong(idInbox)});
}

void markInboxReplied(long idInbox) { markInbox(idInbox, QStringLiteral("R"), QStringLiteral("F")); }
void markInboxForwarded(long idInbox) { markInbox(idInbox, QStringLiteral("F"), QStringLiteral("R")); }

void markInboxRead(long idInbox) {
    dbExec(QStringLiteral("update inbox set isread = 1 where id_inbox = ?"), {qlonglong(idInbox)});
}

long insertInbox(int n) {
    const QDateTime now = clock::now();
    DbQuery q;
    if (!q.exec(QStringLiteral("insert ignore into inbox (tanggal, no_handphone, smsc, pesan_sms, str_tanggal, id_hardware, "
                               "isread, c6clock) values (?, ?, ?, ?, ?, ?, 0, ?)"),
                {now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), gloinb::INBOXSMS_NO_HANDPHONE[n].get(),
                 gloinb::INBOXSMS_SMSC[n].get(), gloinb::INBOXSMS_PESAN[n].get(), gloinb::INBOXSMS_TANGGAL_RFC[n].get(),
                 n, qlonglong(timeNumber(now.time()))})) {
        WRITE_LOGEX(QStringLiteral("Insert_Inbox_Modem1. Insert Inbox"), q.error(), {}, 1);
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

std::uint8_t quotaOverLimit(int n, const QString& text) {
    const long quota = glo::QUOTA_MODEM[n].load();
    if (quota == 0) return 0;
    const long len = text.trimmed().size();
    const long parts = (len + 159) / 160;
    const long count = glo::COUNTER_QUOTA_MODEM[n].load();
    return count >= quota || count + parts > quota ? 1 : 0;
}

void addQuotaCount(int n, long length) {
    const long quota = glo::QUOTA_MODEM[n].load();
    if (quota == 0) return;
    const long c = glo::COUNTER_QUOTA_MODEM[n].fetch_add((length + 159) / 160) + (length + 159) / 160;
    if (c < quota) {
        glo::STATUS_QUOTA_MODEM[n] = 0;
    } else {
        glo::STATUS_QUOTA_MODEM[n] = 2;
        glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[n] = -1;
    }
}

QString setting(const QString& key) {
    return dbScalar(QStringLiteral("select id_value from konfigurasi_tavo where id_config = ?"), {key.left(20)}).toString();
}

void storeSetting(const QString& key, const QString& value) {
    if (dbScalar(QStringLiteral("select count(*) from konfigurasi_tavo where id_config = ?"), {key}).toInt() == 0)
        dbExec(QStringLiteral("insert into konfigurasi_tavo values (?, ?)"), {key, value});
    else
        dbExec(QStringLiteral("update konfigurasi_tavo set id_value = ? where id_config = ?"), {value, key});
}

QString contactName(const QString& number) {
    return dbScalar(QStringLiteral("select nama_kontak from kontak where no_handphone = ? limit 1"), {number}).toString();
}

void refreshModemListRow(int) { glo::FLAG_GLOBAL_QUEUE_REFRESH = 1; }

void balanceNotCompatible(int n) {
    glo::BALANCE_CHECK_COMPATIBLE[n] = 0;
    glo::BALANCE_CREDIT[n] = 0;
    glo::BALANCE_ACTIVE_DATE[n] = 0;
}

void balanceFromUssd(int n, const QString&) { glo::BALANCE_CHECK_COMPATIBLE[n] = 1; }

}  // namespace tavo::kiz

/*
 * Writes the rows of an SMS's life: queued in the outbox, recorded as sent, received into the
 * inbox, or set aside as spam or blacklisted. Outgoing text passes through rows::prepareOutboxText
 * before it is queued, and after a send the sent row and the outbox delete are committed together.
 * Received messages from both entry points meet in storeInbox, which handles one at a time under a
 * mutex. Failures go to the log, and functions with a result return 0 for them. While
 * glo::FLAG_HAPUS_OUTBOX_ALL is set, deletes of single outbox rows are left out.
 */
#include "database/rows_message.h"

#include <QThread>
#include <mutex>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "database/cache_store.h"
#include "database/modem_choice.h"
#include "database/rows_common.h"
#include "utility/date_numbers.h"
#include "utility/text_blanks.h"
#include "utility/vum.h"

namespace tavo {
namespace {

constexpr int WRITE_ATTEMPTS = 3;

// The local static is built on first use, which C++ makes thread-safe. Both INSERT_INBOX overloads
// share this one mutex through storeInbox.
std::mutex& inboxLock() {
    static std::mutex m;
    return m;
}

QString sentCut(const QString& s, int n) { return s.trimmed().left(n); }

const QString SENT_INSERT = QStringLiteral(
    "insert ignore into sent(tanggal, no_handphone, pesan_sms, id_hardware, referensi, provider) "
    "values(?, ?, ?, ?, ?, ?)");

// The order must follow the six columns of SENT_INSERT. Both sent paths build their values here,
// so the same cuts apply to both. They call it anew for each attempt, so a retry asks for the time
// again.
QVariantList sentValues(long idHardware, const QString& number, const QString& text, const QString& referensi,
                        const QString& provider) {
    return {rows::nowText(), sentCut(number, 20), leftChars(text, 1600), qint64(idHardware), sentCut(referensi, 100),
            sentCut(provider, 2)};
}

// Counts the length of the whole trimmed text, not of the copy cut to 1600 characters for the sent
// row. Callers run it only after the row is written, so a failed attempt uses no quota.
void countQuota(long idHardware, const QString& text) {
    if (idHardware != MODEM_MASKING) ADD_COUNTER_QUOTA_SMS(idHardware, long(text.trimmed().size()));
}

// Puts the caller's mark on an inbox row, or Z when the row holds the opposite mark: a reply (R)
// to a row marked F gives Z. If the read fails or finds no row, the caller's own mark is used.
void setInboxIkon(long idInbox, QChar own, QChar other, const QString& errorText) {
    bool ok = false;
    const Rows found = dbSelect(QStringLiteral("select 1 as rcol1, ikon as rcol2 from inbox where id_inbox = ?"),
                                {qint64(idInbox)}, &ok);
    QString mark(own);
    if (ok && !found.empty() && found.front().value(1).toString().trimmed() == QString(other)) mark = QStringLiteral("Z");
    const QString sql = QStringLiteral("update ignore inbox set ikon = ? where id_inbox = ?");
    DbQuery q;
    if (q.exec(sql, {mark, qint64(idInbox)})) return;
    WRITE_LOGEX(errorText, q.error(), sql, 1);
    // Reached only when the update failed. The mark is then put into the cached copy of the
    // message, if there is one, and the refresh flag is raised.
    CacheFile cache(CacheKind::Inbox);
    if (cache.open()) {
        INBOX_LIST_TPS rec;
        if (cache.get(idInbox, &rec)) {
            rec.IKON = mark;
            cache.replace(rec);
        }
        cache.close();
    }
    glo::FLAG_INBOX_REFRESH = 1;
}

// Turns a numeric day and time into a database value. An invalid day gives a null string value,
// while a valid day with an invalid time is kept as midnight of that day.
QVariant dayTime(long day, long time) {
    const QDate d = numberToDate(day);
    if (!d.isValid()) return QVariant(QMetaType(QMetaType::QString));
    const QTime t = numberToTime(time);
    return rows::dateTimeText(QDateTime(d, t.isValid() ? t : QTime(0, 0)));
}

}  // namespace

std::uint8_t INSERT_OUTBOX(const QString& tanggal, const QString& timeLimit, const QString& number,
                           const QString& text, std::uint8_t prioritas, long idHardware, long idReferensi,
                           const QString& flagReferensi, const QString& flagFlash, const QString& ikon,
                           std::uint8_t alreadyEscaped, std::uint8_t staging) {
    // The last argument tells the preparation whether the caller's text is already escaped. The
    // values are bound below, so nothing is quoted by hand here.
    const QString pesan = rows::prepareOutboxText(number, text, alreadyEscaped != 0);
    const QString sql =
        QStringLiteral("insert ignore into %1(tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, time_limit, "
                       "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) values(?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)")
            .arg(staging ? QStringLiteral("outbox_2insert") : QStringLiteral("outbox"));
    DbQuery q;
    if (!q.exec(sql, {rows::dateTimeParam(tanggal), number.trimmed(), pesan, int(prioritas),
                      rows::dateTimeParam(timeLimit), qint64(idHardware), qint64(idReferensi), flagReferensi.trimmed(),
                      flagFlash.trimmed(), ikon.trimmed()})) {
        WRITE_LOGEX(staging ? QStringLiteral("Insert_Outbox Error #1") : QStringLiteral("Insert_Outbox Error #2"), q.error(),
                    sql, 1);
        return 0;
    }
    return 1;
}

std::uint8_t INSERT_SENT_ITEM(long idHardware, const QString& number, const QString& text, const QString& referensi,
                              const QString& provider) {
    QString err;
    // Up to three attempts. Success leaves the loop at once, so the quota is counted once even if
    // the third attempt is the one that works; err then holds nothing the caller sees.
    for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
        if (dbExec(SENT_INSERT, sentValues(idHardware, number, text, referensi, provider), &err)) {
            countQuota(idHardware, text);
            return 1;
        }
    }
    WRITE_LOGEX(QStringLiteral("Insert_Sent_Item Error"), err, SENT_INSERT, 1);
    return 0;
}

std::uint8_t COMMIT_SENT_OUTBOX(long idOutbox, long idHardware, const QString& number, const QString& text,
                                const QString& referensi, const QString& provider) {
    const QString del = QStringLiteral("delete from outbox where id_outbox = ?");
    QString err, failed;
    for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
        // The transaction lives inside the loop body, so each continue ends it before the next
        // attempt opens a new one. The sent row and the delete thus belong to the same attempt,
        // and a retry does not build on a half-finished one.
        DbTransaction tx;
        if (!tx.started()) {
            err = tx.error();
            failed = QStringLiteral("start transaction");
            continue;
        }
        if (!dbExec(SENT_INSERT, sentValues(idHardware, number, text, referensi, provider), &err)) {
            failed = SENT_INSERT;
            continue;
        }
        // During a delete of the whole outbox that delete decides what remains.
        if (!glo::FLAG_HAPUS_OUTBOX_ALL && !dbExec(del, {qint64(idOutbox)}, &err)) {
            failed = del;
            continue;
        }
        // The quota is counted after the commit, because a failed commit leads to another attempt
        // and would count the SMS twice.
        if (!tx.commit()) {
            err = tx.error();
            failed = QStringLiteral("commit");
            continue;
        }
        countQuota(idHardware, text);
        return 1;
    }
    // Here failed names the step at which the last attempt stopped, and err holds its message.
    WRITE_LOGEX(QStringLiteral("Insert_Sent_Item Error"), err, failed, 1);
    WRITE_LOG(QStringLiteral("Insert_Sent_Item Error. Outbox ") + QString::number(idOutbox) +
              QStringLiteral(" sent but kept in the outbox."));
    return 0;
}

namespace {

// Stores one received SMS as unread and returns its new id, or 0 if all three attempts failed. The
// lock is held through the retries, and FLAG_INBOXINPROSES is 1 for that time and cleared on
// success and failure alike.
long storeInbox(const InboxSms& sms, long idHardware) {
    std::lock_guard lock(inboxLock());
    glo::FLAG_INBOXINPROSES = 1;
    const QDateTime now = clock::now();
    const QString sql = QStringLiteral(
        "insert ignore into inbox(tanggal, no_handphone, smsc, pesan_sms, str_tanggal, id_hardware, isread, c6clock) "
        "values(?, ?, ?, ?, ?, ?, 0, ?)");
    // Built once before the loop, so a retry stores the same arrival time. The date column and
    // c6clock come from the same reading of the clock and cannot disagree; the time sent with the
    // SMS is kept apart as text.
    const QVariantList values{rows::dateTimeText(now),
                              sms.number.left(20),
                              sms.smsc.left(20),
                              leftChars(sms.text, 1600),
                              sms.receivedRfc.left(40),
                              qint64(idHardware),
                              qint64(timeToNumber(now.time()))};
    long id = 0;
    QString err;
    bool stored = false;
    for (int attempt = 0; attempt < WRITE_ATTEMPTS && !stored; ++attempt) {
        DbQuery q;
        if (q.exec(sql, values)) {
            stored = true;
            // The id has to be read from the query object that did the insert, before it goes out
            // of scope.
            id = long(q.lastInsertId().toLongLong());
        } else {
            err = q.error();
        }
    }
    if (!stored) WRITE_LOGEX(QStringLiteral("Insert_Inbox_Modem1. Insert Inbox"), err, sql, 1);
    glo::FLAG_INBOXINPROSES = 0;
    return id;
}

}  // namespace

long INSERT_INBOX(long slot) {
    // The check must come first, because the slot indexes the gloinb arrays. The braces below fill
    // InboxSms by position: number, text, smsc, receivedRfc.
    if (!glo::isModemSlot(slot)) return 0;
    return storeInbox({gloinb::INBOXSMS_NO_HANDPHONE[slot].get(), gloinb::INBOXSMS_PESAN[slot].get(),
                       gloinb::INBOXSMS_SMSC[slot].get(), gloinb::INBOXSMS_TANGGAL_RFC[slot].get()},
                      slot);
}

long INSERT_INBOX(const InboxSms& sms, long idHardware) {
    if (!glo::isModemSlot(idHardware)) return 0;
    return storeInbox(sms, idHardware);
}

std::uint8_t INSERT_SPAM(long slot) {
    if (!glo::isModemSlot(slot)) return 0;
    const QString sql =
        QStringLiteral("insert ignore into spam(tanggal, no_handphone, pesan_sms, id_hardware) values(?, ?, ?, ?)");
    QString err;
    if (!dbExec(sql,
                {dayTime(gloinb::INBOXSMS_TANGGAL[slot], gloinb::INBOXSMS_JAM[slot]),
                 gloinb::INBOXSMS_NO_HANDPHONE[slot].get().left(20), leftChars(gloinb::INBOXSMS_PESAN[slot].get(), 1600),
                 qint64(slot)},
                &err)) {
        WRITE_LOGEX(QStringLiteral("Insert_Spam Error. Routine Insert_Spam_Modem1"), err, sql, 1);
        return 0;
    }
    return 1;
}

std::uint8_t INSERT_BLACKLIST(const QString& tanggal, const QString& number, const QString& text, long idHardware) {
    const QString pesan = rows::prepareOutboxText(number, text, false);
    const QString sql =
        QStringLiteral("insert ignore into blacklist(tanggal, no_handphone, pesan_sms, id_hardware) values(?, ?, ?, ?)");
    QString err;
    if (!dbExec(sql,
                {rows::dateTimeParam(tanggal), number.trimmed(), pesan,
                 qint64(idHardware == MODEM_OTOMATIS ? 0 : idHardware)},
                &err)) {
        WRITE_LOGEX(QStringLiteral("Insert_blacklist Error"), err, sql, 1);
        return 0;
    }
    return 1;
}

// Tries the delete, and if it fails removes the row's entry in buffer_table and tries once more. A
// first failure that the second try cures is not logged.
void DELETE_OUTBOX(long idOutbox) {
    if (glo::FLAG_HAPUS_OUTBOX_ALL) return;
    const QString sql = QStringLiteral("delete from outbox where id_outbox = ?");
    QString err;
    if (dbExec(sql, {qint64(idOutbox)}, &err)) return;
    const QString feed = QStringLiteral("delete from buffer_table where nama_table = 'outbox' and id = ?");
    if (!dbExec(feed, {qint64(idOutbox)}, &err)) {
        WRITE_LOGEX(QStringLiteral("Delete_Outbox Error"), err, feed, 1);
        return;
    }
    if (!dbExec(sql, {qint64(idOutbox)}, &err)) WRITE_LOGEX(QStringLiteral("Delete_Outbox Error"), err, sql, 1);
}

void INSERT_OUTBOX_2DELETE(long idOutbox) {
    const QString sql = QStringLiteral("insert ignore into outbox_2delete(id_outbox) values(?)");
    QString err;
    if (!dbExec(sql, {qint64(idOutbox)}, &err)) WRITE_LOGEX(QStringLiteral("Insert_Outbox_2Delete Error"), err, sql, 0);
}

void SET_COUNTER_KIRIM_OUTBOX(long idOutbox) {
    // The database does the adding, so two threads counting at once do not lose a step. A null
    // counter counts as 0 and becomes 1.
    const QString sql = QStringLiteral("update ignore outbox set counter_kirim = coalesce(counter_kirim, 0) + 1 where id_outbox = ?");
    QString err;
    if (!dbExec(sql, {qint64(idOutbox)}, &err)) {
        WRITE_LOG(QStringLiteral("Set_Counter_Kirim_Outbox Error ") + err);
        WRITE_LOG(sql);
    }
}

void RESET_COUNTER_KIRIM() {
    QString err;
    // Only rows that reached 3 start again at 0; rows at 1 or 2 keep their count.
    if (!dbExec(QStringLiteral("update ignore outbox set counter_kirim = 0 where counter_kirim >= 3"), {}, &err)) {
        WRITE_LOG(QStringLiteral("Reset_Counter_Kirim Error ") + err);
        MESSAGEEX_NOWAIT(err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
}

void UPDATE_INBOX_SET_IKON_REPLY(long idInbox) {
    setInboxIkon(idInbox, u'R', u'F', QStringLiteral("Update_Inbox_Set_Ikon_Reply Error"));
}

void UPDATE_INBOX_SET_IKON_FORWARD(long idInbox) {
    setInboxIkon(idInbox, u'F', u'R', QStringLiteral("Update_Inbox_Set_Ikon_Forward Error"));
}

void UPDATE_FLAG_READ_INBOX(long idInbox, std::uint8_t flag) {
    QString err;
    if (!dbExec(QStringLiteral("update inbox set isread = ? where id_inbox = ?"), {int(flag), qint64(idInbox)}, &err))
        WRITE_LOG(QStringLiteral("Update_Flag_Read_Inbox ERROR SQL. ") + err);
}

}  // namespace tavo

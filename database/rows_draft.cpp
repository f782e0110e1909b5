/*
 * Stores drafts and deletes single list rows by id. UPDATE_DRAFT reads its input from the glodft
 * globals, so these must be filled before the call; it writes the database first and then copies
 * the same values into the cached row. Four of the deletes share deleteRow, which learns the
 * table, the cache and the refresh flag from a DeleteMember.
 */
#include "database/rows_draft.h"

#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_draft.h"
#include "database/cache_store.h"
#include "database/rows_common.h"
#include "utility/date_numbers.h"
#include "utility/text_blanks.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// The table and column names are pasted into the SQL text because names cannot be bound, so they
// must be fixed names from the code; the row id is bound.
struct DeleteMember {
    CacheKind cache;
    QString table;
    QString idColumn;
    QString errorText;
    glo::Flag* refreshWhenGone;  // raised when the row was gone already (nullptr: none)
};

// Deletes the row; when the database no longer has it, removes it from the list cache.
// Returns true when the row was deleted from the database.
bool deleteRow(const DeleteMember& m, long id) {
    bool ok = false;
    const Rows found = dbSelect(QStringLiteral("select 1 as rcol1 from %1 where %2 = ?").arg(m.table, m.idColumn),
                                {qint64(id)}, &ok);
    if (!ok || found.empty()) {
        CacheFile cache(m.cache);
        if (cache.open()) {
            cache.begin();
            cache.removeRow(id);
            cache.end();
            cache.close();
        }
        if (m.refreshWhenGone) *m.refreshWhenGone = 1;
        return false;
    }
    const QString sql = QStringLiteral("delete from %1 where %2 = ?").arg(m.table, m.idColumn);
    QString err;
    if (!dbExec(sql, {qint64(id)}, &err)) {
        WRITE_LOGEX(m.errorText, err, sql, 1);
        return false;
    }
    // The cached row is not touched on this path; the result tells the caller that dependent rows
    // may now be deleted.
    return true;
}

}  // namespace

std::uint8_t INSERT_DRAFT(const QString& number, const QString& text, std::uint8_t flagFlash, long idHardware) {
    const QString sql = QStringLiteral(
        "insert ignore into draft(tanggal, no_handphone, pesan_sms, flag_flash_sms, id_hardware) values(?, ?, ?, ?, ?)");
    QString err;
    if (!dbExec(sql, {rows::nowText(), number.trimmed().left(20), leftChars(text, 1600), int(flagFlash), qint64(idHardware)},
                &err)) {
        WRITE_LOGEX(QStringLiteral("Insert_Draft"), err, sql, 1);
        return 0;
    }
    return 1;
}

void UPDATE_DRAFT() {
    const long id = glodft::DRAFTSMS_ID;
    const QDate day = numberToDate(glodft::DRAFTSMS_TANGGAL);
    const QTime time = numberToTime(glodft::DRAFTSMS_JAM);
    // A time that cannot be read counts as midnight, so a valid day is still stored.
    const QDateTime when(day, time.isValid() ? time : QTime(0, 0));
    const QString number = glodft::DRAFTSMS_NO_HANDPHONE.get().trimmed().left(20);
    const QString text = leftChars(glodft::DRAFTSMS_PESAN.get(), 1600);
    const int flash = glodft::DRAFTSMS_FLAG_FLASH;
    const QString sql = QStringLiteral(
        "update ignore draft set tanggal = ?, no_handphone = ?, pesan_sms = ?, flag_flash_sms = ?, id_hardware = 1 "
        "where id_draft = ?");
    QString err;
    // An invalid day is stored as NULL; the cached row gets a null QDateTime to match.
    if (!dbExec(sql, {day.isValid() ? QVariant(rows::dateTimeText(when)) : QVariant(QMetaType(QMetaType::QString)),
                      number, text, flash, qint64(id)},
                &err)) {
        WRITE_LOGEX(QStringLiteral("Update_Draft Error"), err, sql, 1);
        return;
    }
    // Reached only after the database took the update, so the list never shows values that were
    // refused. A draft missing from the cache is not added here, but the refresh flag is raised
    // all the same.
    CacheFile cache(CacheKind::Draft);
    if (cache.open()) {
        DRAFT_LIST_TPS rec;
        if (cache.get(id, &rec)) {
            rec.TANGGAL = day.isValid() ? when : QDateTime();
            rec.NO_HANDPHONE = number;
            rec.PESAN_SMS = text;
            rec.FLAG_FLASH_SMS = flash;
            rec.ID_HARDWARE = 1;
            cache.replace(rec);
        }
        cache.close();
    }
    glo::FLAG_DRAFT_REFRESH = 1;
}

void DELETE_INBOX(long idInbox) {
    const QString sql = QStringLiteral("delete from inbox where id_inbox = ?");
    QString err;
    if (!dbExec(sql, {qint64(idInbox)}, &err)) WRITE_LOGEX(QStringLiteral("Delete_Inbox Error"), err, sql, 1);
}

void DELETE_SPAM(long idSpam) {
    deleteRow({CacheKind::Spam, "spam", "id_spam", "Delete_Spam Error", &glo::FLAG_SPAM_REFRESH}, idSpam);
}

void DELETE_SENT_ITEM(long idSent) {
    deleteRow({CacheKind::Sent, "sent", "id_sent", "Delete_Sent_Item Error", nullptr}, idSent);
}

void DELETE_DRAFT(long idDraft) {
    deleteRow({CacheKind::Draft, "draft", "id_draft", "Delete_Draft Error", nullptr}, idDraft);
}

void DELETE_SENT_JADWAL(long idSentJadwal) {
    // The history rows hang on the schedule's id, so they go only after deleteRow has deleted the
    // schedule itself; when that delete fails, the history stays with it.
    if (deleteRow({CacheKind::SentJadwal, "sent_jadwal", "id_sent_jadwal", "Delete_Sent_Jadwal Error",
                   &glo::FLAG_SENT_JADWAL_REFRESH},
                  idSentJadwal))
        dbExec(QStringLiteral("delete from sent_jadwal_history where id_sent_jadwal = ?"), {qint64(idSentJadwal)});
}

}  // namespace tavo

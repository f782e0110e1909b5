#pragma once
// Writing the message tables: queueing an SMS, recording a sent or received SMS,
// spam and blacklist rows, outbox deletes and counters, inbox marks.
// Every operation logs its failures and never throws; any thread may call any of them.
#include <QString>
#include <cstdint>

namespace tavo {

// Queues an SMS in outbox_2insert (staging 1) or outbox. The text loses the blanks at
// both ends, gets the signature and has its placeholders filled for the number;
// alreadyEscaped 1: the caller's text comes escaped for an SQL literal. 1 stored, 0 failed.
std::uint8_t INSERT_OUTBOX(const QString& tanggal, const QString& timeLimit, const QString& number,
                           const QString& text, std::uint8_t prioritas, long idHardware, long idReferensi,
                           const QString& flagReferensi, const QString& flagFlash, const QString& ikon,
                           std::uint8_t alreadyEscaped, std::uint8_t staging);
// Records a sent SMS and counts it against the modem's quota (not for 9903).
// Returns 1 when the row was written (retried before giving up).
std::uint8_t INSERT_SENT_ITEM(long idHardware, const QString& number, const QString& text, const QString& referensi,
                              const QString& provider);
// After a successful send: the sent row and the removal of the outbox row in one
// transaction (retried), then the quota count. 0 when it could not be written: the
// outbox row then stays.
std::uint8_t COMMIT_SENT_OUTBOX(long idOutbox, long idHardware, const QString& number, const QString& text,
                                const QString& referensi, const QString& provider);
// Stores the SMS that modem slot handles now (gloinb::); returns the new id_inbox, 0 on failure.
// Concurrent calls wait for each other; none returns without storing unless the database fails.
long INSERT_INBOX(long slot);
// The same for an SMS the caller hands over (the spam list's copy to the inbox): stored as
// received by modem idHardware, unread, under the same lock; no modem slot is touched.
struct InboxSms {
    QString number;
    QString text;
    QString smsc;
    QString receivedRfc;
};
long INSERT_INBOX(const InboxSms& sms, long idHardware);
// Stores the slot's SMS as spam; 1 stored, 0 failed (the spam check then lets the SMS go on).
std::uint8_t INSERT_SPAM(long slot);
std::uint8_t INSERT_BLACKLIST(const QString& tanggal, const QString& number, const QString& text, long idHardware);
void DELETE_OUTBOX(long idOutbox);
void INSERT_OUTBOX_2DELETE(long idOutbox);
void SET_COUNTER_KIRIM_OUTBOX(long idOutbox);
void RESET_COUNTER_KIRIM();
void UPDATE_INBOX_SET_IKON_REPLY(long idInbox);
void UPDATE_INBOX_SET_IKON_FORWARD(long idInbox);
void UPDATE_FLAG_READ_INBOX(long idInbox, std::uint8_t flag);

}  // namespace tavo

#pragma once
// The row operations the modem engine uses, in one place.
#include <QString>
#include <cstdint>
#include <vector>

namespace tavo::kiz {

struct OutboxRow {
    QString text;        // pesan_sms
    QString number;      // no_handphone
    QString flash;       // flag_flash
    long idReferensi = 0;
    long idHardware = 0;
    QString flagReferensi;
    QString ikon;
    QString blacklist;   // kontak.blacklist_sms
};

// Reads outbox row id with the receiver's blacklist mark. found = false when the row is gone.
// Returns false when the statement failed (logged and shown).
bool readOutboxRow(long id, OutboxRow& row, bool& found);

// Outbox rows of ids that are gone or no longer picked (sent too often): the ids.
std::vector<long> outboxRowsEnded(const std::vector<long>& ids);

void deleteOutbox(long id);
void raiseSendCounter(long id);
void markInboxReplied(long idInbox);
void markInboxForwarded(long idInbox);
void markInboxRead(long idInbox);
long insertInbox(int n);
// True when the SMS in modem n's current-SMS slot (its text, or `otherText`) has an inbox row
// from the last day: same sender, service-centre time stamp and modem.
bool inboxAlreadyStored(int n, const QString& otherText);
std::uint8_t quotaOverLimit(int n, const QString& text);
void addQuotaCount(int n, long length);
QString setting(const QString& key);
void storeSetting(const QString& key, const QString& value);
QString contactName(const QString& number);
void refreshModemListRow(int n);
void balanceNotCompatible(int n);
void balanceFromUssd(int n, const QString& answer);

}  // namespace tavo::kiz

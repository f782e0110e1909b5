#pragma once
// A small local journal of SMS sends, beside the caches, for what the database cannot hold
// when it is down or when the program is killed in the middle of a send: each attempt is
// written (and flushed to disk) before the first part goes out, its progress after every
// accepted part, and an "accepted, sent row pending" mark before the sent row is written.
// An entry is cleared once its sent row is committed or the attempt has ended without a send.
//
// The file is append-only: one line per record, each line the whole state of one entry
// (JSON), a "clear" line ends it. It is read at start and written anew with the live entries.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tavo {

namespace journal {
inline const QString MODEM = QStringLiteral("modem");
inline const QString MASKING = QStringLiteral("masking");
}  // namespace journal

struct SendJournalEntry {
    QString channel;         // journal::MODEM, journal::MASKING
    QString database;        // database of the outbox row (filled in by the journal)
    long idOutbox = 0;
    long idHardware = 0;     // modem number, or the masking channel's hardware id
    QString number;          // as sent
    QString text;            // as sent (with its footer)
    bool flash = false;
    int concatReference = -1;  // reference of a long SMS, -1 for a single SMS
    int parts = 1;
    int partsAccepted = 0;     // parts the modem or provider has accepted so far
    QString references;        // their references, comma-separated (the provider's reference)
    QString code = QStringLiteral("M0");  // provider code of the sent row
    bool writeSent = true;     // false: only the outbox row is removed
    bool accepted = false;     // every part accepted: the sent row is pending
    QDateTime started;
    bool fromEarlierRun = false;  // read from the file at start (not written by this run)
};

class SendJournal {
public:
    explicit SendJournal(QString path);
    ~SendJournal();
    SendJournal(const SendJournal&) = delete;
    SendJournal& operator=(const SendJournal&) = delete;

    const QString& path() const { return path_; }
    // Reads the file (a torn last line is ignored) and writes it anew with the live entries.
    // A missing file is an empty journal. False (with the reason) when it cannot be read or written.
    bool load(QString* error = nullptr);

    // Each write is flushed to disk before it returns; false (with the reason) when it failed.
    // An attempt is about to send: replaces an earlier entry of the same outbox row.
    bool attempt(SendJournalEntry e, QString* error = nullptr);
    // More parts were accepted.
    bool progress(const QString& channel, long idOutbox, int partsAccepted, const QString& references,
                  QString* error = nullptr);
    // Every part was accepted: the sent row is pending. reference is the sent row's reference.
    bool accepted(const QString& channel, long idOutbox, const QString& reference, QString* error = nullptr);
    // The sent row is committed, or the attempt ended and the row may be sent afresh.
    bool clear(const QString& channel, long idOutbox, QString* error = nullptr);

    // Live entries of the current database (all channels when channel is empty).
    std::vector<SendJournalEntry> entries(const QString& channel = {}) const;
    std::optional<SendJournalEntry> entry(const QString& channel, long idOutbox) const;
    // Entries of an earlier run whose outcome was never written (killed during the send),
    // each given once: their SMS may reach the recipient twice.
    std::vector<SendJournalEntry> takeUnfinishedOfEarlierRun(const QString& channel);
    // Outbox ids whose sent row is pending (never to be sent again).
    std::vector<long> acceptedIds(const QString& channel) const;

private:
    struct Impl;
    Impl* d_;
    QString path_;
};

// The journal of this installation (data folder, "send_journal.dat"), loaded on first use.
SendJournal& sendJournal();
// Points sendJournal() at another file (tests, a second installation); loads it.
void setSendJournalPath(const QString& path);

// Commits the sent row of an accepted entry (sent row and outbox removal in one transaction,
// or only the outbox removal when writeSent is false) and clears it. False when the commit failed.
bool commitAcceptedSend(const SendJournalEntry& e, QString* error = nullptr);

}  // namespace tavo

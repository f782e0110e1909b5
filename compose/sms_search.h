#pragma once
// Searching a word in the texts of the inbox, sent and outbox list caches, in steps of
// ids (highest first), so a search can stop between steps and show what it found so far.
#include <QDateTime>
#include <QString>
#include <atomic>
#include <mutex>
#include <vector>

namespace tavo::sent {

struct SearchHit {
    QString kind;  // "Inbox", "Sent", "Outbox"
    qint64 id = 0;
    QDateTime tanggal;
    QString number;
    QString name;
    QString text;
};

struct SearchState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> percent{0};
    std::mutex mutex;
    std::vector<SearchHit> pending;  // found and not yet taken
    long found = 0;
    // Takes the hits found since the last call.
    std::vector<SearchHit> take();
};

// Runs the search on the calling thread until done or cancelled; stops after maxHits.
void searchSms(const QString& word, SearchState& state, long maxHits = 100000);

}  // namespace tavo::sent

#pragma once
// Full resynchronisation of the list caches. The re-queue (SINKRONISASI_*) replaces the
// table's pending feed rows by one new-row entry per table row and empties the cache,
// which the synchroniser then fills again in its usual steps; while it runs a small
// window tells the user. The direct copies (PROSES_SINKRONISASI_*) fill a cache straight
// from its table with progress.
#include <QString>
#include <atomic>
#include <cstdint>

#include "common/glo.h"
#include "database/cache_store.h"

namespace tavo {

// Re-queues one table (one of sent, inbox, draft, sent_jadwal, kontak, outbox, grup, spam, blacklist);
// true on success. Waits for a running drain of that table first.
bool requeueTable(CacheKind kind);

void SINKRONISASI_SENT(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_INBOX(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_DRAFT(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_SENT_JADWAL(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_KONTAK(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_OUTBOX(const QString& unused = QStringLiteral("1"));
void SINKRONISASI_GRUP(const QString& unused = QStringLiteral("1"));

// Start-up check of every cache: a cache missing, unreadable or of another layout is
// built anew and its table re-queued. Returns how many caches were re-queued.
int CEK_LIST_CACHES();

// Direct copies; key: the caller's row of the progress queue (text read as a number).
void PROSES_SINKRONISASI_SENT(const QString& key);
void PROSES_SINKRONISASI_INBOX(const QString& key);
void PROSES_SINKRONISASI_GRUP(const QString& key);
void PROSES_SINKRONISASI_OUTBOX(const QString& unused = QString());
void PROSES_SINKRONISASI_KONTAK();

// Progress of the outbox and contact copies.
struct SinkronProgress {
    glo::Flag STATUS{0};  // 1 working, 2 done
    std::atomic<long> TOTAL{0};
    std::atomic<long> COUNT{0};
    glo::Text TEXT;       // up to 100 characters
    glo::Flag STOP{0};    // stop request
};
inline SinkronProgress SINKRON_OUTBOX_PROGRESS;
inline SinkronProgress SINKRON_KONTAK_PROGRESS;

}  // namespace tavo

#pragma once
// Change-feed drains: each applies the feed rows (buffer_table) of one table to its
// list cache, at most 1000 rows a step, and removes exactly the feed rows it handled.
// The outbox drain's staging step (mode "7") moves outbox_2delete / outbox_2insert
// into outbox.
#include <QString>

#include "database/cache_store.h"

namespace tavo {

inline constexpr int FEED_ROWS_PER_STEP = 1000;
inline constexpr int STAGED_ROWS_PER_STEP = 10000;

// Mode: "1" new rows, "2" updates, "4" deletes, "5" new rows and deletes (scheduled SMS
// only), "6" (or empty) every step, "7" staging (outbox only).
void CEK_BUFFER_TABLE_SENT(const QString& mode);
void CEK_BUFFER_TABLE_OUTBOX(const QString& mode);
void CEK_BUFFER_TABLE_INBOX(const QString& mode);
void CEK_BUFFER_TABLE_DRAFT(const QString& mode);
void CEK_BUFFER_TABLE_SENT_JADWAL(const QString& mode);
void CEK_BUFFER_TABLE_SPAM(const QString& mode);
void CEK_BUFFER_TABLE_KONTAK(const QString& mode);
void CEK_BUFFER_TABLE_GRUP();
void CEK_BUFFER_TABLE_BLACKLIST();
// The drain of a cache with a mode (grup and blacklist ignore the mode).
void runDrain(CacheKind kind, const QString& mode);

// Removes new-row feed entries of outbox, sent and inbox whose row no longer exists.
void MAINTENANCE_BUFFER_TABLE();

// The pauses the sent, outbox and inbox drains make before and after their steps so
// that the lists and modem threads keep running during a large backlog (on by default;
// tests and benchmarks switch them off).
void setDrainPauses(bool on);

}  // namespace tavo

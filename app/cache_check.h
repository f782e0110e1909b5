#pragma once
// Local list caches at start: each cache that is missing or damaged is rebuilt from
// its table (its rows queued again for the synchroniser), and the cache of a table
// that is empty in the database is emptied.
#include <QString>
#include <functional>

#include "database/cache_store.h"

namespace tavo {

// Queues every row of the table again ("N" feed rows); the synchroniser rewrites the cache.
using CacheRebuild = std::function<void(CacheKind kind)>;
// The default rebuild: the database layer's re-queue of that table.
void requeueCacheTable(CacheKind kind);
// Rebuilds used by the check (tests swap them); an empty function restores the default.
void setCacheRebuild(CacheRebuild rebuild);

// Opens every cache and rebuilds the missing or damaged ones; the group cache is also
// rebuilt when its count differs from the table's. Records the cache paths in the settings.
void Cek_Sinkronisasi();
// Empties the caches of outbox, sent, inbox, kontak, spam and sent_jadwal when their
// table is empty, with their pending feed rows.
void Maintenance_List_TPS();

}  // namespace tavo

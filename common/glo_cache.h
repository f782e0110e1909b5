#pragma once
// Flags of the local list caches and of the change-feed synchroniser.
// Refresh flags: set by a writer after it flushed a cache; the list re-reads and clears it.
// In-progress flags: held at 1 by the drain of that cache while it runs.
#include "common/glo.h"

namespace tavo::glo {

inline Flag FLAG_SENT_REFRESH{0};
inline Flag FLAG_INBOX_REFRESH{0};
inline Flag FLAG_OUTBOX_REFRESH{0};
inline Flag FLAG_DRAFT_REFRESH{0};
inline Flag FLAG_SENT_JADWAL_REFRESH{0};
inline Flag FLAG_SPAM_REFRESH{0};
inline Flag FLAG_BLACKLIST_REFRESH{0};
inline Flag FLAG_KONTAK_REFRESH{0};
inline Flag FLAG_GRUP_REFRESH{0};

inline Flag FLAG_SENT_SINKRON_INPROSES{0};
inline Flag FLAG_INBOX_SINKRON_INPROSES{0};
inline Flag FLAG_OUTBOX_SINKRON_INPROSES{0};
inline Flag FLAG_DRAFT_SINKRON_INPROSES{0};
inline Flag FLAG_SENT_JADWAL_SINKRON_INPROSES{0};
inline Flag FLAG_SPAM_SINKRON_INPROSES{0};
inline Flag FLAG_BLACKLIST_SINKRON_INPROSES{0};
inline Flag FLAG_KONTAK_SINKRON_INPROSES{0};
inline Flag FLAG_GRUP_SINKRON_INPROSES{0};

// Drop lists of the contact form: raised by the editors of provinces, cities and salutations.
inline Flag FLAG_PROPINSI_REFRESH{0};
inline Flag FLAG_KOTA_REFRESH{0};
inline Flag FLAG_SAPAAN_REFRESH{0};

// Synchroniser.
inline std::atomic<long> TIMER_CEK_BUFFER_TABLE_ALL{0};
inline Flag FLAG_ALL_SINKRON_INPROSES{0};
inline Flag FLAG_OUTBOX_SINKRON_PAUSED{0};
// 1 while a delete of the whole outbox runs.
inline Flag FLAG_HAPUS_OUTBOX_ALL{0};
// 1 while an incoming SMS is being stored.
inline Flag FLAG_INBOXINPROSES{0};

}  // namespace tavo::glo

/*
 * Scans the three list caches one after another in id ranges and hands hits over through a shared
 * SearchState. searchSms appends to pending under the mutex while another thread can call take,
 * and the atomics carry progress and cancelling.
 */
#include "compose/sms_search.h"

#include "database/cache_store.h"

namespace tavo::sent {
namespace {

constexpr qint64 STEP = 20000;

SearchHit hitOf(CacheKind kind, const QVariantList& row) {
    SearchHit h;
    switch (kind) {
        case CacheKind::Inbox: {
            INBOX_LIST_TPS r;
            fromCacheRow(row, &r);
            h = {QStringLiteral("Inbox"), r.ID_INBOX, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS};
            break;
        }
        case CacheKind::Sent: {
            SENT_LIST_TPS r;
            fromCacheRow(row, &r);
            h = {QStringLiteral("Sent"), r.ID_SENT, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS};
            break;
        }
        // Outbox is what remains of the kinds searchSms passes.
        default: {
            OUTBOX_LIST_TPS r;
            fromCacheRow(row, &r);
            h = {QStringLiteral("Outbox"), r.ID_OUTBOX, r.TANGGAL, r.NO_HANDPHONE, r.NAMA_KONTAK, r.PESAN_SMS};
            break;
        }
    }
    return h;
}

}  // namespace

std::vector<SearchHit> SearchState::take() {
    std::lock_guard lock(mutex);
    std::vector<SearchHit> out;
    // Swapping keeps the lock short and leaves pending empty, so no hit is delivered twice.
    out.swap(pending);
    return out;
}

void searchSms(const QString& word, SearchState& state, long maxHits) {
    const CacheKind kinds[] = {CacheKind::Inbox, CacheKind::Sent, CacheKind::Outbox};
    const QStringList columns{QStringLiteral("PESAN_SMS")};
    for (int k = 0; k < 3 && !state.cancel; ++k) {
        CacheFile f(kinds[k]);
        qint64 lo = 0, hi = 0;
        if (!f.open() || !f.idRange(&lo, &hi)) continue;
        // Ranges do not overlap: ids 1..45000 are read as 25001..45000, 5001..25000 and 1..5000.
        for (qint64 top = hi; top >= lo && !state.cancel; top -= STEP) {
            const std::vector<QVariantList> rows = f.rowsContainingInIds(columns, word, std::max(lo, top - STEP + 1), top);
            {
                std::lock_guard lock(state.mutex);
                for (const QVariantList& r : rows) {
                    if (state.found >= maxHits) break;
                    state.pending.push_back(hitOf(kinds[k], r));
                    ++state.found;
                }
                // Reaching the limit reuses the cancel flag to end both loops, so a set flag does
                // not prove that the user stopped the search.
                if (state.found >= maxHits) state.cancel = true;
            }
            const double part = hi > lo ? double(hi - top) / double(hi - lo + 1) : 1.0;
            // Each cache is a third of the bar: halfway through the second, (1 + 0.5) * 100 / 3
            // gives 50.
            state.percent = int((k + part) * 100 / 3);
        }
    }
    state.percent = 100;
    // Set last, also after a cancel, when no more hits will be added.
    state.done = true;
}

}  // namespace tavo::sent

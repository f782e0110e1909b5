/*
 * Keeps one row for each running job in a list shared by all threads; every access goes through
 * rows.with. A job ends either by itself or after its row is removed, which it notices when it
 * next calls CEK_SHUTDOWN_QUEUE_PROGRESS.
 */
#include "utility/progress_queue.h"

#include <algorithm>
#include <vector>

#include "common/guarded.h"

namespace tavo {
namespace {

struct ProgressRow {
    long kind = 0;
    long key = 0;
    PROGRESS_STATE state;
    std::uint8_t stop = 0;
};

Guarded<std::vector<ProgressRow>> rows;

// The pointer goes into the vector and is void once rows are added or erased, so use it only
// inside the same rows.with call.
ProgressRow* find(std::vector<ProgressRow>& v, long key) {
    auto it = std::find_if(v.begin(), v.end(), [key](const ProgressRow& r) { return r.key == key; });
    return it == v.end() ? nullptr : &*it;
}

}  // namespace

void ADD_QUEUE_PROGRESS(long kind, long key) {
    rows.with([&](std::vector<ProgressRow>& v) {
        if (ProgressRow* r = find(v, key)) *r = ProgressRow{kind, key, {}, 0};
        else v.push_back({kind, key, {}, 0});
    });
}

void REMOVE_QUEUE_PROGRESS(long key) {
    rows.with([&](std::vector<ProgressRow>& v) { std::erase_if(v, [key](const ProgressRow& r) { return r.key == key; }); });
}

void UPDATE_QUEUE_PROGRESS(long key, std::uint8_t status, long done, long total) {
    rows.with([&](std::vector<ProgressRow>& v) {
        // A late update from a worker whose row is gone must not bring the row back.
        if (ProgressRow* r = find(v, key)) r->state = {status, done, total};
    });
}

PROGRESS_STATE GET_QUEUE_PROGRESS(long key) {
    return rows.with([&](std::vector<ProgressRow>& v) {
        const ProgressRow* r = find(v, key);
        return r ? r->state : PROGRESS_STATE{};
    });
}

std::uint8_t CEK_SHUTDOWN_QUEUE_PROGRESS(long key) {
    return rows.with([&](std::vector<ProgressRow>& v) -> std::uint8_t {
        const ProgressRow* r = find(v, key);
        return r ? r->stop : 1;
    });
}

}  // namespace tavo

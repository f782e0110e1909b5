/*
 * Counts in how many reads of a modem's memory the pieces of a multipart SMS have turned up, and
 * gives up on the SMS past a limit. A read calls beginRead, then seePiece for each piece, then
 * endRead, all working on the same guarded rows.
 */
#include "modem/part_tracker.h"

#include <tuple>

namespace tavo::kiz {

bool PartKey::operator<(const PartKey& o) const {
    return std::tie(modem, memory, sender, reference, total) < std::tie(o.modem, o.memory, o.sender, o.reference, o.total);
}

PartKey partKeyOf(int modem, const QString& memory, const QString& sender, const QString& partInfo, int reference) {
    PartKey k;
    k.modem = modem;
    k.memory = memory;
    k.sender = sender.trimmed();
    k.reference = reference;
    const int slash = partInfo.indexOf(u'/');
    // "2/3" gives 3; text without a slash or without a number after it gives 0.
    k.total = slash >= 0 ? partInfo.mid(slash + 1).trimmed().toInt() : 0;
    return k;
}

void PartTracker::beginRead(int modem, const QString& memory) {
    rows_.with([&](auto& rows) {
        for (auto& [k, r] : rows)
            if (k.modem == modem && k.memory == memory) r.seen = false;
    });
}

bool PartTracker::seePiece(const PartKey& key, int limit) {
    return rows_.with([&](auto& rows) {
        auto [it, added] = rows.try_emplace(key);
        SMSPART_ROW& r = it->second;
        // Several pieces met in one read raise COUNT once, as the first sets the mark.
        if (!r.seen) {
            r.seen = true;
            ++r.COUNT;
            // With limit 3, the read that brings COUNT to 4 gives up. A row just added never does,
            // even with limit 0.
            if (!added && r.COUNT > limit) r.givenUp = true;
        }
        return r.givenUp;
    });
}

void PartTracker::endRead(int modem, const QString& memory) {
    rows_.with([&](auto& rows) {
        for (auto it = rows.begin(); it != rows.end();) {
            // Rows whose pieces did not turn up in this read are dropped, and so are those given
            // up, which start afresh if met again. Other modems and memories keep theirs.
            if (it->first.modem == modem && it->first.memory == memory && (!it->second.seen || it->second.givenUp))
                it = rows.erase(it);
            else
                ++it;
        }
    });
}

void PartTracker::forget(const PartKey& key) {
    rows_.with([&](auto& rows) { rows.erase(key); });
}

int PartTracker::count(const PartKey& key) const {
    return rows_.with([&](const auto& rows) {
        auto it = rows.find(key);
        return it == rows.end() ? 0 : it->second.COUNT;
    });
}

size_t PartTracker::size() const {
    return rows_.with([](const auto& rows) { return rows.size(); });
}

void PartTracker::clear() {
    rows_.with([](auto& rows) { rows.clear(); });
}

PartTracker& QSMSPART() {
    static PartTracker tracker;
    return tracker;
}

}  // namespace tavo::kiz

#pragma once
// Copying the memberships of one contact group into another, or moving them.
#include <QString>

namespace tavo {

struct GroupCopyOutcome {
    bool ok = false;
    QString error;  // driver message, or the refusal of one group as both source and target
};

// Every member of source not yet in target becomes a member of target; with move, source
// is emptied in the same transaction. On success every group is recounted
// (UPDATE_JUMLAH_KONTAK_GRUP). The same group as source and target is refused.
GroupCopyOutcome copyGroupMembers(long sourceGroup, long targetGroup, bool move);

}  // namespace tavo

/*
 * Adds one group's contacts to another and, for a move, deletes the source memberships in the same
 * transaction, refreshing the stored member counts only after a commit.
 */
#include "database/group_copy.h"

#include "common/db.h"
#include "database/lookup_kontak.h"
#include "utility/vum.h"

namespace tavo {

GroupCopyOutcome copyGroupMembers(long sourceGroup, long targetGroup, bool move) {
    if (sourceGroup == targetGroup)
        return {false, QStringLiteral("Grup Asal dan Grup Tujuan tidak boleh sama.")};
    GroupCopyOutcome out;
    {
        DbTransaction tx;
        if (!tx.started()) {
            out.error = tx.error();
        } else {
            DbQuery q;
            // The insert reads the source rows, so it must come before the delete; && skips the
            // delete when the insert fails, leaving that error in q. With contacts 1, 2, 3 in the
            // source and 2 in the target, 1 and 3 are added.
            const bool ok =
                q.exec(QStringLiteral("insert ignore into kontak_grup(id_kontak, id_grup) select kg.id_kontak, ? "
                                      "from kontak_grup kg where kg.id_grup = ? and kg.id_kontak not in "
                                      "(select kongrup.id_kontak from kontak_grup kongrup where id_grup = ?)"),
                       {qlonglong(targetGroup), qlonglong(sourceGroup), qlonglong(targetGroup)}) &&
                (!move || q.exec(QStringLiteral("delete from kontak_grup where id_grup = ?"), {qlonglong(sourceGroup)}));
            if (!ok) out.error = q.error();
            else if (!tx.commit()) out.error = tx.error();
            else out.ok = true;
        }
    }
    if (!out.ok) {
        WRITE_LOG(QStringLiteral("Copy_Move_Grup_Kontak Error ") + out.error);
        return out;
    }
    UPDATE_JUMLAH_KONTAK_GRUP();
    return out;
}

}  // namespace tavo

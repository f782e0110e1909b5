#pragma once
// Saving the group form: the group row and its change-feed row in one transaction, a new
// group's id taken under a lock of the database server. Every value is bound.
#include <QString>

namespace tavo {

enum class GroupSaveMode { New = 1, Change = 2, Delete = 4 };

enum class GroupStep { None, Lock, Begin, NewId, Insert, Update, Delete, Feed, Commit };

struct GroupSaveResult {
    bool ok = false;
    long id = 0;           // the group written
    GroupStep failed = GroupStep::None;
    QString error;         // driver message of the failed step
    QString sql;
};

// New: id = the highest id plus one (1 for an empty table), an insert that adds no row is
// a failure. Change: name and note of group id. Delete: the row of group id. Name and note
// are stored trimmed; the feed row is "N", "U" or "D".
GroupSaveResult saveGroupForm(GroupSaveMode mode, long id, const QString& name, const QString& note);

}  // namespace tavo

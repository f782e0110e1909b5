#pragma once
// Adding and removing contacts. Every part of the program that creates or removes a
// contact goes through these, so ids stay unique and no membership or rule row is left
// behind. The contact list cache is the caller's to update.
#include <QList>
#include <QString>

#include "common/records_kontak.h"

namespace tavo {

// The statement a contact write stopped at.
enum class KontakStep {
    None,
    Lock,          // the server lock for new ids was not granted
    Begin,         // no transaction (after 3 attempts)
    FindNumber,    // looking the number up
    FindKontak,    // looking the contact up by id
    LockGroups,    // locking the rows of the groups whose members change
    NewId,         // reading the highest id
    AddKontak,     // inserting the contact row
    AddMember,     // inserting a membership
    NotFound,      // no contact with that id
    PutKontak,     // writing the changed contact row
    DeleteMembers, // deleting the changed contact's old memberships
    ReadMembers,   // reading the contact's groups
    DeleteKontak,  // deleting the contact row
    DeleteRows,    // deleting its memberships or rule rows
    Recount,       // counting group members again
    Commit,
};

struct KontakWrite {
    bool ok = false;
    long id = 0;                // the contact written (or found, see numberTaken)
    bool numberTaken = false;   // addContact with NumberCheck::Unique: a contact has that number; id is
                                // that contact's and nothing was written (ok is true)
    KontakStep failed = KontakStep::None;
    QString error;              // driver message of the failed step
    QString sql;                // the failed statement
};

enum class NumberCheck {
    None,    // add even when the number is taken (the caller checked before)
    Unique,  // under the id lock: when a contact has the number, write nothing and give its id
};

// Adds contact with a new id (the highest id plus one, or 1) and puts it into groups,
// then counts the members of those groups again, all in one transaction. The id is taken
// under a lock of the database server and the insert is checked and retried, so writers
// on other threads or programs never get the same id. contact.ID_KONTAK is ignored;
// empty texts are stored empty (not NULL), an invalid date as NULL; an empty
// FLAG_NOMOR_AKTIF is the number status "not evaluated".
KontakWrite addContact(const KONTAK& contact, const QList<long>& groups = {},
                       NumberCheck check = NumberCheck::None);

// Removes contact id with its memberships, its answer and forward rule rows and its
// keyword-answer rows, and counts the members of its former groups again, all or nothing.
// An id without a contact gives failed == NotFound and changes nothing.
KontakWrite removeContact(long id);

// Puts contact id into group (nothing when it is a member already) and counts the group
// again, in one transaction; a contact that does not exist gives NotFound.
KontakWrite addContactToGroup(long id, long group);

// Writes the changed fields of contact (by contact.ID_KONTAK: name, address, postcode,
// city, province, birth date, number, religion, salutation, gender, the ten free fields,
// note, timestamp; the number status, send date, blacklist mark and icon stay, unless
// columns is WithStatus, which writes the first three too) and makes groups its
// memberships (the old ones deleted, the new ones added), then counts the old and new
// groups again, all in one transaction. No such contact: NotFound.
enum class KontakColumns { Form, WithStatus };
KontakWrite updateContact(const KONTAK& contact, const QList<long>& groups,
                          KontakColumns columns = KontakColumns::Form);

// Takes contact id out of group and counts the group again, in one transaction;
// NotFound when it was no member.
KontakWrite removeContactFromGroup(long id, long group);

enum class KontakRead { Found, NotFound, Failed };
// The contact's row and the ids of its groups (groups may be null).
KontakRead readContact(long id, KONTAK* contact, QList<long>* groups, QString* error);

// Counts the members of each group again and queues an update feed row for it (inside
// the caller's transaction when there is one). false with error and sql on a failure.
bool recountGroupMembers(const QList<long>& groups, QString* error, QString* sql);

}  // namespace tavo

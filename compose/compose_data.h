#pragma once
// What the compose windows read from the database: groups and their members, contacts
// by a filter, the filter's choices, one inbox row. Any thread; failures are logged and
// give empty results.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "compose/queue_sms.h"

namespace tavo::sent {

struct GroupRow {
    long id = 0;
    QString name;
    long members = 0;
};
std::vector<GroupRow> groupRows();
// Numbers of the members of the groups (a contact in two groups once).
std::vector<Recipient> groupMembers(const std::vector<long>& groupIds);

// Contacts by religion, salutation, gender, city, province and group; empty or 0 = any.
struct ContactFilter {
    QString agama;
    QString sapaan;
    QString jk;
    long idKota = 0;
    long idPropinsi = 0;
    long idGrup = 0;
};
long countFiltered(const ContactFilter& f);
std::vector<Recipient> filteredContacts(const ContactFilter& f);

// Choices of the filter: texts, and (id, name) pairs.
QStringList distinctAgama();
QStringList sapaanChoices();
std::vector<std::pair<long, QString>> kotaChoices();
std::vector<std::pair<long, QString>> propinsiChoices();

struct InboxDetail {
    long id = 0;
    QDateTime tanggal;
    QString number;
    QString name;
    long modem = 0;
    QString text;
};
bool inboxDetail(long idInbox, InboxDetail* out);

}  // namespace tavo::sent

#pragma once
// The rows of the message and contact reports read from the database: the filters, their
// count and data selects, the templates and titles. Any thread (each uses its own
// connection).
#include <QDate>
#include <QString>
#include <atomic>
#include <functional>

#include "utility/report_data.h"

namespace tavo::zeb {

// Above this many rows the report asks before it goes on.
inline constexpr qint64 REPORT_QUESTION_LIMIT = 100000;

enum class MessageTable { Inbox, Sent, Spam };

struct MessageFilter {
    char filter = 'S';  // S all, V date interval, K one contact's number, P one message
    QDate from;
    QDate to;
    QString number;     // K
    qint64 messageId = 0;  // P
    bool byChannel = false;  // sent: only the messages of one channel (not for the count)
    long channel = 0;
};

struct ContactFilter {
    char layout = 'T';  // T plain, G by group, K by city, M by religion
    char filter = 'S';  // S all, V birth-date interval, G group, K city, P province
    QDate from;
    QDate to;
    qint64 id = 0;      // group, city or province of filters G, K, P
    QString name;       // its name, for the title
};

struct CollectResult {
    enum Status { Done, Cancelled, Failed };
    Status status = Done;
    ReportRows rows;
    QString error;      // Failed: the driver's message
    QString statement;  // Failed: the statement
};

using Progress = std::function<void(int percent)>;

// Names of each table's window parts.
QString messageTableName(MessageTable table);
QString messageLogPrefix(MessageTable table);   // "Cetak_Inbox." and the like
QString messageRoutine(char filter);            // "Cetak_Semua" and the like
QString messageTemplate(MessageTable table, char filter);
QString messageQuestion(MessageTable table, char filter);

// The count of the filter (no channel clause); -1 when the select failed. 'P' counts 1.
qint64 countMessages(MessageTable table, const MessageFilter& filter);
// The rows of the filter; total is the count the percentage refers to. 'P' gives exactly
// one row (blank, length "0", when the message is gone).
CollectResult collectMessages(MessageTable table, const MessageFilter& filter, qint64 total,
                              const std::atomic<bool>* cancel = nullptr, const Progress& progress = {});

QString contactTemplate(char layout);
QString contactTitle(const ContactFilter& filter);
QString contactQuestion();
qint64 countContacts(const ContactFilter& filter);
// Layout G reads the contacts in no group first, then one row per contact and group.
CollectResult collectContacts(const ContactFilter& filter, qint64 total, const std::atomic<bool>* cancel = nullptr,
                              const Progress& progress = {});

// The channel id of an entry of the channel list: "Modem n" gives n, "Masking" 9903, else 0.
long channelOfEntry(const QString& entry);

struct NamedId {
    qint64 id = 0;
    QString name;
};
// Groups, cities and provinces in name order.
std::vector<NamedId> groupList();
std::vector<NamedId> cityList();
std::vector<NamedId> provinceList();
// Name and number of a contact (empty when none has the id).
struct ContactNameNumber {
    QString name;
    QString number;
};
ContactNameNumber contactById(qint64 id);

}  // namespace tavo::zeb

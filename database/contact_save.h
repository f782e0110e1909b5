#pragma once
// Saving a contact form: the number check, the city and province ids by name, the
// number's delivery status from the sent SMS, then the contact with its memberships in
// one transaction. Every value is bound; a failure names the step it stopped at.
#include <QDate>
#include <QList>
#include <QString>

#include "common/records_kontak.h"
#include "database/rows_kontak.h"

namespace tavo {

enum class ContactSaveMode { New = 1, Change = 2, Delete = 4 };

struct ContactSaveRequest {
    ContactSaveMode mode = ContactSaveMode::New;
    // The form's values. ID_KONTAK: the contact changed or deleted. FLAG_NOMOR_AKTIF and
    // TANGGAL_TERKIRIM_SMS as loaded: kept when the sent SMS cannot be read.
    KONTAK contact;
    QString city;       // names; the ids are looked up (0 when no row has the name)
    QString province;
    QList<long> groups; // the member list, in its order
    QString loadedNumber;  // the number as loaded (change): an unchanged number is not checked
};

struct ContactSaveResult {
    bool ok = false;
    long id = 0;             // the contact written
    bool numberTaken = false;  // another contact has the number: nothing written
    QString owner;             // that contact's name, trimmed
    KontakStep failed = KontakStep::None;  // FindNumber: the number check could not run
    QString error;           // driver message of the failed step
    QString sql;
    KONTAK written;          // the row as written (ids, delivery status)
};

// The delivery status of a number from its latest sent SMS: "2" and the delivery date
// when it was delivered, "1" and the day it was sent when not, empty and no date when none
// was sent. false (with error and sql) when the sent SMS could not be read.
bool numberDeliveryStatus(const QString& number, QString* flag, QDate* date, QString* error, QString* sql);

// Saves as the mode says. New and change: the number must be unique (checked before, and
// for a new contact again under the id lock); delete: only the id counts.
ContactSaveResult saveContactForm(const ContactSaveRequest& request);

// The log line and the message of a save that failed at step (not for a taken number or a
// failed number check): the log names the step, the message carries the driver's text.
struct ContactSaveTexts {
    QString log;
    QString box;
};
ContactSaveTexts contactSaveFailureTexts(KontakStep step, const QString& error, bool deleteMode);

// The birthday SMS mark of a contact (kontak_ext.sms_ultah).
enum class BirthdayMark { None, Empty, Sent, Other, Failed };
BirthdayMark contactBirthdayMark(long id);
// Empties the mark, so the birthday SMS can be scheduled again.
bool clearContactBirthdayMark(long id);

}  // namespace tavo

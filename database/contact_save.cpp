/*
 * Turns a contact form request into one write and one result. saveContactForm sends a delete
 * straight to removeContact; otherwise it trims the texts, checks the owner of a new or changed
 * number, looks up the city and province ids, reads the delivery status from the sent SMS, and
 * only then adds or updates the row. A failed number check ends the save, while a failed status
 * read is only logged. The birthday mark functions stand apart and touch kontak_ext alone.
 */
#include "database/contact_save.h"

#include <QVariant>

#include "common/db.h"
#include "database/lookup_kontak.h"
#include "database/rows_reference.h"
#include "utility/vum.h"

namespace tavo {

// The newest row by tanggal decides. Among rows of the same moment the second sort key puts a
// delivered one first, because MySQL sorts nulls last in descending order.
bool numberDeliveryStatus(const QString& number, QString* flag, QDate* date, QString* error, QString* sql) {
    *sql = QStringLiteral(
        "select date(tanggal), tanggal_delivered from sent where no_handphone = ? "
        "order by tanggal desc, tanggal_delivered desc limit 1");
    bool ok = false;
    const Rows rows = dbSelect(*sql, {number}, &ok, error);
    if (!ok) return false;
    if (rows.empty()) {
        flag->clear();
        *date = QDate();
        return true;
    }
    // A null tanggal_delivered gives an invalid date here, and that is what selects status "1"
    // with the day of sending.
    const QDate delivered = rows.front().value(1).toDateTime().date();
    if (delivered.isValid()) {
        *flag = QStringLiteral("2");
        *date = delivered;
    } else {
        *flag = QStringLiteral("1");
        *date = rows.front().value(0).toDate();
    }
    return true;
}

namespace {

ContactSaveResult fromWrite(const KontakWrite& w, const KONTAK& written) {
    ContactSaveResult r;
    r.ok = w.ok;
    r.id = w.id;
    r.failed = w.failed;
    r.error = w.error;
    r.sql = w.sql;
    r.written = written;
    // The copied form row takes the id the write reported, so a new contact's result does not keep
    // the id the form came with.
    r.written.ID_KONTAK = w.id;
    return r;
}

// The name of the contact holding number; false when the look-up failed.
bool numberOwner(const QString& number, bool* taken, QString* owner, ContactSaveResult* r) {
    const QString sql = QStringLiteral("select 1 as rcol1, nama_kontak as rcol2 from kontak where no_handphone = ? limit 1");
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(sql, {number}, &ok, &error);
    if (!ok) {
        r->failed = KontakStep::FindNumber;
        r->error = error;
        r->sql = sql;
        return false;
    }
    *taken = !rows.empty() && rows.front().value(0).toInt() == 1;
    if (*taken) *owner = rows.front().value(1).toString().trimmed();
    return true;
}

}  // namespace

ContactSaveResult saveContactForm(const ContactSaveRequest& q) {
    if (q.mode == ContactSaveMode::Delete) {
        const KontakWrite w = removeContact(q.contact.ID_KONTAK);
        return fromWrite(w, q.contact);
    }
    KONTAK c = q.contact;
    c.NAMA_KONTAK = c.NAMA_KONTAK.trimmed();
    c.NO_HANDPHONE = c.NO_HANDPHONE.trimmed();
    const bool isNew = q.mode == ContactSaveMode::New;
    // Both sides are trimmed: a loaded "0812 " and a typed "0812" count as unchanged. Without this
    // test an unchanged contact would be found as the owner of its own number and refused.
    if (isNew || c.NO_HANDPHONE != q.loadedNumber.trimmed()) {
        ContactSaveResult r;
        bool taken = false;
        if (!numberOwner(c.NO_HANDPHONE, &taken, &r.owner, &r)) return r;
        if (taken) {
            r.numberTaken = true;
            return r;
        }
    }
    c.ID_KOTA = long(referenceIdByName(RefList::Kota, q.city.trimmed()));
    c.ID_PROPINSI = long(referenceIdByName(RefList::Propinsi, q.province.trimmed()));
    {
        QString flag, error, sql;
        QDate date;
        // The status goes into locals first and is copied only on success, so a failed read leaves
        // the loaded values in c and the save goes on.
        if (numberDeliveryStatus(c.NO_HANDPHONE, &flag, &date, &error, &sql)) {
            c.FLAG_NOMOR_AKTIF = flag;
            c.TANGGAL_TERKIRIM_SMS = date;
        } else {
            WRITE_LOG(QStringLiteral("Tombol Simpan Kontak Error."));
            WRITE_LOG(error);
            WRITE_LOG(sql);
        }
    }
    c.IKON.clear();
    if (isNew) {
        const KontakWrite w = addContact(c, q.groups, NumberCheck::Unique);
        // Here ok is true although the number was refused, so this case must be caught before
        // fromWrite reports success. w.id is then the contact that holds the number.
        if (w.ok && w.numberTaken) {
            // Added meanwhile by another writer: the same refusal as the check above.
            ContactSaveResult r;
            r.numberTaken = true;
            r.owner = GET_NAMA_KONTAK_ID(w.id).trimmed();
            return r;
        }
        return fromWrite(w, c);
    }
    const KontakWrite w = updateContact(c, q.groups, KontakColumns::WithStatus);
    return fromWrite(w, c);
}

// For PutKontak with error "X" the log reads "Simpan Kontak Error. Put(Kontak). X", and the
// message has a blank line before its last sentence. Steps without a case add no name to the log.
ContactSaveTexts contactSaveFailureTexts(KontakStep step, const QString& error, bool deleteMode) {
    if (step == KontakStep::NotFound)
        return {QStringLiteral("Simpan Kontak Error. ID kontak tidak ditemukan."),
                QStringLiteral("Ups, Terjadi error dalam menyimpan data.\r\nDATA KONTAK TIDAK DITEMUKAN.\r\nError telah "
                               "dicatat dalam Log Program.")};
    QString log = QStringLiteral("Simpan Kontak Error. ");
    QString brk = QStringLiteral("\r\n");
    switch (step) {
        case KontakStep::Lock:
        case KontakStep::Begin: log += QStringLiteral("Logout. "); break;
        case KontakStep::NewId:
        case KontakStep::AddKontak:
            log += QStringLiteral("add(Kontak) ");
            brk = QStringLiteral("\r\n\r\n");
            break;
        case KontakStep::PutKontak:
            log += QStringLiteral("Put(Kontak). ");
            brk = QStringLiteral("\r\n\r\n");
            break;
        case KontakStep::DeleteMembers:
            log += QStringLiteral("Delete(kontak_grup). ");
            brk = QStringLiteral("\r\n\r\n");
            break;
        case KontakStep::AddMember: log += QStringLiteral("add(kontak_grup). "); break;
        case KontakStep::DeleteKontak:
        case KontakStep::DeleteRows:
            if (deleteMode) log += QStringLiteral("Delete(Kontak). ");
            break;
        default: break;
    }
    return {log + error, QStringLiteral("Ups, Terjadi error dalam menyimpan data.\r\n") + error + brk +
                             QStringLiteral("Error telah dicatat dalam Log Program.")};
}

// No kontak_ext row gives None, while a row whose mark is null or blank gives Empty.
BirthdayMark contactBirthdayMark(long id) {
    bool ok = false;
    const Rows rows =
        dbSelect(QStringLiteral("select 1 as rcol1, sms_ultah as rcol2 from kontak_ext where id_kontak = ?"),
                 {qlonglong(id)}, &ok);
    if (!ok) return BirthdayMark::Failed;
    if (rows.empty()) return BirthdayMark::None;
    const QString mark = rows.front().value(1).toString().trimmed();
    if (mark.isEmpty()) return BirthdayMark::Empty;
    return mark == QLatin1String("Y") ? BirthdayMark::Sent : BirthdayMark::Other;
}

bool clearContactBirthdayMark(long id) {
    return dbExec(QStringLiteral("update kontak_ext set sms_ultah = '' where id_kontak = ?"), {qlonglong(id)});
}

}  // namespace tavo

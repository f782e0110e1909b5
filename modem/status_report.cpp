/*
 * Turns a modem's delivery report text into an update of the matching sent rows.
 * handleStatusReport drives the path: it reads the inbox slots of one modem, has the text parsed,
 * maps the status to column values and runs the update. A reference of 0 ends the path before the
 * update, while an unreadable discharge time is stored as NULL. The prefix test is not part of
 * this path, so a caller that needs it makes it first.
 */
#include "modem/status_report.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Tabs and line breaks dropped, runs of blanks made one, trimmed.
QString normalised(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\t' || c == u'\r' || c == u'\n') continue;
        // A blank is kept only after a non-blank, so "a \r\n b" becomes "a b".
        if (c == u' ' && (out.isEmpty() || out.back() == u' ')) continue;
        out.append(c);
    }
    return out.trimmed();
}

// Two-digit field at pos, -1 when not two digits.
int twoDigits(const QString& s, int pos) {
    if (pos < 0 || pos + 1 >= s.size() || !s[pos].isDigit() || !s[pos + 1].isDigit()) return -1;
    return s[pos].digitValue() * 10 + s[pos + 1].digitValue();
}

}  // namespace

QDateTime STATUS_DELIVERED::discharge() const {
    // TIME carries an offset of 100, so 0 can mean no time while midnight is 100. Taking 1 off
    // before dividing undoes it: 100 gives 0 seconds, and 23:59:59, held as 8640000, gives 86399.
    if (!DATE.isValid() || TIME <= 0) return {};
    return QDateTime(DATE, QTime(0, 0).addSecs(static_cast<int>((TIME - 1) / 100)));
}

STATUS_DELIVERED PARSER_STATUS_DELIVERED(const QString& text) {
    STATUS_DELIVERED r;
    const int a = text.indexOf(QLatin1String("REFERENCE:"));
    if (a < 0) return r;
    const int b = text.indexOf(QLatin1String("DISCHARGE:"), a);
    if (b < 0) return r;
    // 14 is the length of "STATUS REPORT:"; the status runs from there to the reference marker.
    r.STATUS = normalised(text.mid(14, a - 14)).left(50);

    int p = a + 10;
    while (p < text.size() && text[p] == u' ') ++p;
    // The bound is tested before each digit, so the value stays below 1000000000 and fits a 32-bit
    // long, as on Windows.
    long ref = 0;
    while (p < text.size() && text[p].isDigit() && ref < 100000000L) ref = ref * 10 + text[p++].digitValue();
    r.REFERENCE = ref;

    // "dd/mm/yy hh:mm:ss" after the marker, blanks before it skipped.
    int q = b + 10;
    while (q < text.size() && text[q] == u' ') ++q;
    const int day = twoDigits(text, q), month = twoDigits(text, q + 3), year = twoDigits(text, q + 6);
    const int hour = twoDigits(text, q + 9), minute = twoDigits(text, q + 12), second = twoDigits(text, q + 15);
    const QDate d(2000 + year, month, day);
    // A missing year is -1 and would make the valid year 1999, hence its own test; a bad day or
    // month already fails in isValid.
    if (year >= 0 && d.isValid()) r.DATE = d;
    if (hour >= 0 && minute >= 0 && second >= 0 && hour < 24 && minute < 60 && second < 60)
        r.TIME = hour * 360000L + minute * 6000L + second * 100L + 100;
    return r;
}

namespace kiz {

bool isStatusReportText(const QString& text) {
    return text.left(14).toUpper() == QLatin1String("STATUS REPORT:");
}

DeliveryValues deliveryValuesFor(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("message received on handset")) return {QStringLiteral("1"), 0, true};
    if (s == QLatin1String("unknown status")) return {QStringLiteral("0"), 9, true};
    // Same column values as "unknown status", but the flag makes handleStatusReport log and show
    // the text.
    return {QStringLiteral("0"), 9, false};
}

bool updateSentDelivery(const QString& number, long ref, const QDateTime& discharge, const DeliveryValues& v,
                        QString* error, QString* nativeCode, QString* statement) {
    // referensi is a comma-separated list, and the four patterns cover a sole, first, middle and
    // last entry: 12 is found in "12", "12,7", "5,12,7" and "5,12", but not in "112,7".
    static const QString sql = QStringLiteral(
        "update sent set tanggal_delivered = ?, ikon = ?, errorcode_delivered = ? "
        "where (referensi = ? or referensi like ? or referensi like ? or referensi like ?) "
        "and no_handphone = ? and tanggal >= ?");
    const QString r = QString::number(ref);
    const QDateTime cutoff = clock::now().addSecs(-24 * 3600);
    QVariant when = discharge.isValid() ? QVariant(discharge.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                        : QVariant(QMetaType(QMetaType::QString));
    DbQuery q;
    // The values must keep the order of the nine placeholders.
    const bool ok = q.exec(sql, {when, v.ikon, v.errorcode, r, r + QStringLiteral(",%"),
                                 QStringLiteral("%,") + r + QStringLiteral(",%"), QStringLiteral("%,") + r, number,
                                 cutoff.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    if (!ok) {
        if (error) *error = q.error();
        if (nativeCode) *nativeCode = q.nativeErrorCode();
        if (statement) *statement = sql;
    }
    return ok;
}

bool handleStatusReport(int n) {
    const QString text = gloinb::INBOXSMS_PESAN[n].get();
    const STATUS_DELIVERED r = PARSER_STATUS_DELIVERED(text);
    if (r.REFERENCE == 0) return false;
    const DeliveryValues v = deliveryValuesFor(r.STATUS);
    const QDateTime when = r.discharge();
    if (!v.knownStatus) {
        // Shown without holding the modem thread: anybody can send a text that looks like a report.
        const QString time = when.isValid() ? when.time().toString(QStringLiteral("HH:mm:ss")) : QString();
        WRITE_LOG(QStringLiteral("Inbox SMS Delivered : ") + text);
        MESSAGEEX_NOWAIT(text + QStringLiteral("\r\n") + time, QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    }
    QString error, code, statement;
    // The call fills code before the comparisons read it. Codes 23000 and 1062 are passed over
    // without log or message, and the report still counts as consumed.
    if (!updateSentDelivery(gloinb::INBOXSMS_NO_HANDPHONE[n].get(), r.REFERENCE, when, v, &error, &code, &statement) &&
        code != QLatin1String("23000") && code != QLatin1String("1062")) {
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. "), error, statement, 0);
        WRITE_LOG(QStringLiteral("Inbox SMS Delivered : ") + text);
        MESSAGEEX_NOWAIT(QStringLiteral("Maaf, terdapat error dalam melakukan update data status delivered.\r\n"
                                        "Deskripsi error dapat dilihat di menu Program / Log Program."),
                         QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }
    return true;
}

}  // namespace kiz
}  // namespace tavo

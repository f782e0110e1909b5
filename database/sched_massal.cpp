/*
 * Decides whether the two number texts of a bulk schedule form a usable range, and words the
 * refusal when they do not. Both bounds pass the same digit reader, then their order is tested
 * before their distance.
 */
#include "database/sched_massal.h"


namespace tavo {
namespace {

bool readBound(const QString& text, qint64* value) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    // Eighteen digits always fit a qint64, so neither the conversion nor a later last - first + 1
    // can overflow.
    if (t.isEmpty() || t.size() > 18) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool ok = false;
    *value = t.toLongLong(&ok);
    return ok;
}

}  // namespace

MassalRangeCheck parseMassalRange(const QString& noAwal, const QString& noAkhir, MassalRange* range) {
    MassalRange r;
    if (!readBound(noAwal, &r.first) || !readBound(noAkhir, &r.last)) return MassalRangeCheck::Invalid;
    // Filled for Empty and TooLarge too; massalRangeMessage needs the bounds of a range that is
    // too large to report its count. Invalid leaves *range untouched.
    if (range) *range = r;
    if (r.last < r.first) return MassalRangeCheck::Empty;
    // The difference is one less than the count: 1 to 10000 gives 9999 and passes, 1 to 10001
    // gives 10000 and is refused.
    if (r.last - r.first >= MAX_MASSAL_NUMBERS) return MassalRangeCheck::TooLarge;
    return MassalRangeCheck::Ok;
}

QString massalRangeMessage(MassalRangeCheck check, const QString& noAwal, const QString& noAkhir, bool english) {
    const QString a = noAwal.trimmed();
    const QString b = noAkhir.trimmed();
    if (check == MassalRangeCheck::Invalid) {
        if (english)
            return QStringLiteral("Bulk SMS refused: the first or the last number (%1 - %2) is not a phone number.")
                .arg(a, b);
        return QStringLiteral("SMS massal ditolak: nomor awal atau nomor akhir (%1 - %2) bukan nomor telepon.")
            .arg(a, b);
    }
    if (check == MassalRangeCheck::TooLarge) {
        MassalRange r;
        parseMassalRange(noAwal, noAkhir, &r);
        const QString n = QString::number(r.count());
        const QString max = QString::number(MAX_MASSAL_NUMBERS);
        if (english)
            return QStringLiteral("Bulk SMS refused: the number range %1 - %2 holds %3 numbers, more than the "
                                  "limit of %4 numbers.")
                .arg(a, b, n, max);
        return QStringLiteral("SMS massal ditolak: rentang nomor %1 - %2 berisi %3 nomor, lebih dari batas %4 nomor.")
            .arg(a, b, n, max);
    }
    return {};
}

}  // namespace tavo

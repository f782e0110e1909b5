#include "utility/ussd_balance.h"

#include <climits>

#include "utility/date_numbers.h"

namespace tavo {
namespace {

QString lowerSameLength(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toLower();
    return out;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of s in order (at most 20) as a number; 0 when there are none.
long digitsValue(const QString& s) {
    long value = 0;
    int count = 0;
    for (QChar c : s) {
        if (!isDigit(c)) continue;
        if (++count > 20) break;
        const long d = c.unicode() - u'0';
        value = value > (LONG_MAX - d) / 10 ? LONG_MAX : value * 10 + d;
    }
    return value;
}

// Balance between the end of marker and the first end marker found after it; -1 when
// either is missing. endAt gets the end marker's position.
long balanceOf(const QString& r, const QString& marker, const QStringList& ends, qsizetype* endAt) {
    *endAt = -1;
    const qsizetype m = r.indexOf(marker);
    if (m < 0) return -1;
    const qsizetype from = m + marker.size();
    for (const QString& e : ends) {
        const qsizetype p = r.indexOf(e, from);
        if (p >= 0) {
            *endAt = p;
            return digitsValue(r.mid(from, p - from));
        }
    }
    return -1;
}

// dd/mm/yyyy in the 20 characters from the marker.
long slashDateAfter(const QString& r, const QString& marker) {
    const qsizetype m = r.indexOf(marker);
    if (m < 0) return 0;
    QString kept;
    for (QChar c : r.mid(m, 20))
        if (isDigit(c) || c == u'/') kept += c;
    if (kept.isEmpty()) return 0;
    return DATE(leadingNumber(kept.mid(3, 2)), leadingNumber(kept.mid(0, 2)), leadingNumber(kept.mid(6, 4)));
}

// Day, month name and year ("12jan25") in the 7 characters after the end marker and its blank.
long monthNameDate(const QString& r, qsizetype endAt) {
    static const char* const months[] = {"jan", "feb", "mar", "apr", "mei", "jun",
                                         "jul", "ags", "sep", "okt", "nov", "des"};
    const QString part = r.mid(endAt, 16).mid(4, 7);
    for (int i = 0; i < 12; ++i) {
        const qsizetype at = part.indexOf(QLatin1String(months[i]));
        if (at < 0) continue;
        const long day = leadingNumber(at == 2 ? part.left(2) : part.left(1));
        // The year follows the month name.
        const long year = leadingNumber(part.mid(at + 3, 4));
        return DATE(i + 1, day, year);
    }
    return 0;
}

}  // namespace

PULSA_MASA_AKTIF PARSER_PULSA_MASA_AKTIF(const QString& networkCode, const QString& reply) {
    const QString r = lowerSameLength(reply.trimmed()).left(1024);
    const QString code = networkCode.trimmed();
    PULSA_MASA_AKTIF result;
    qsizetype endAt = -1;
    if (code == QLatin1String("51010")) {
        result.BALANCE = balanceOf(r, QStringLiteral("rp."), {QStringLiteral("."), QStringLiteral("a")}, &endAt);
        result.DATE = slashDateAfter(r, QStringLiteral("aktif"));
    } else if (code == QLatin1String("51001")) {
        result.BALANCE = balanceOf(r, QStringLiteral("rp."), {QStringLiteral("."), QStringLiteral(" ")}, &endAt);
        result.DATE = slashDateAfter(r, QStringLiteral("tenggang"));
    } else if (code == QLatin1String("51011")) {
        result.BALANCE = balanceOf(r, QStringLiteral("pulsa"),
                                   {QStringLiteral("s.d"), QStringLiteral("sd"), QStringLiteral("s/d")}, &endAt);
        if (endAt >= 0) result.DATE = monthNameDate(r, endAt);
    }
    return result;
}

}  // namespace tavo

/*
 * Turns dates, times and their texts into plain numbers and back. The text readers cut out pieces,
 * read each with leadingNumber, which gives 0 where it finds no digits, and pass them to DATE and
 * TIME. DATE checks ranges and answers 0 for no date; TIME checks nothing, so a text without
 * digits still gives 100, not 0.
 */
#include "utility/date_numbers.h"

#include <QRandomGenerator>

#include "common/clock.h"

namespace tavo {
namespace {

const qint64 DAY_ZERO = QDate(1800, 12, 28).toJulianDay();
const long LAST_DAY = long(QDate(9999, 12, 31).toJulianDay() - QDate(1800, 12, 28).toJulianDay());

// Rounds down for a negative a too: floorDiv(-1, 12) is -1 where plain division gives 0. DATE
// relies on this to carry month 0 into the year before.
long floorDiv(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

QString two(long n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); }

}  // namespace

long dateToNumber(const QDate& date) { return date.isValid() ? long(date.toJulianDay() - DAY_ZERO) : 0; }

QDate numberToDate(long day) { return day < 1 ? QDate() : QDate::fromJulianDay(DAY_ZERO + day); }

long timeToNumber(const QTime& time) { return time.isValid() ? time.msecsSinceStartOfDay() / 10 + 1 : 0; }

QTime numberToTime(long time) {
    if (time < 1) return QTime();
    // The one that timeToNumber adds comes off before the modulo, so 8640000 is still 23:59:59.99
    // and 8640001 wraps to midnight.
    return QTime::fromMSecsSinceStartOfDay(int(((time - 1) % HUNDREDTHS_PER_DAY) * 10));
}

long DATE(long month, long day, long year) {
    if (year >= 0 && year <= 99) {
        // With 2025 as the current year the window starts at 1945: 45 gives 1945, while 44 first
        // gives 1944 and moves on to 2044.
        const long now = clock::now().date().year();
        long y = (now - 80) / 100 * 100 + year;
        if (y < now - 80) y += 100;
        year = y;
    }
    if (year < 1 || year > 9999 || month < -120000 || month > 120000 || day < -4000000 || day > 4000000) return 0;
    year += floorDiv(month - 1, 12);
    // Month 0 of 2024 has carried -1 into the year and becomes 12, so December 2023; the carry can
    // leave the valid years, hence the second check.
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    if (year < 1 || year > 9999) return 0;
    const long first = long(QDate(int(year), int(month), 1).toJulianDay() - DAY_ZERO);
    const long result = first + day - 1;
    return result < 1 || result > LAST_DAY ? 0 : result;
}

long TIME(long hours, long minutes, long seconds) { return hours * 360000 + minutes * 6000 + seconds * 100 + 100; }

long leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    long value = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        if (value > 99999999999999L) break;  // keep within range; longer numbers are not dates
        value = value * 10 + (t[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

DATE_TIME TIMESTAMPRFC_TO_DATETIME(const QString& stamp) {
    static const struct {
        const char* name;
        int month;
    } months[] = {{"jan", 1}, {"feb", 2}, {"mar", 3}, {"apr", 4},  {"may", 5},  {"mei", 5},  {"jun", 6},
                  {"jul", 7}, {"aug", 8}, {"agu", 8}, {"sep", 9},  {"oct", 10}, {"okt", 10}, {"nov", 11},
                  {"nop", 11}, {"dec", 12}, {"des", 12}};
    const QString s = stamp.left(40);
    // c: 1-based position of the first comma, 0 when there is none.
    const int c = int(s.indexOf(u',')) + 1;
    // Places after the comma are fixed: in "Wed, 05 Mar 2025 14:07:09" c is 4, the day starts at
    // 6, the month at 9, the year at 13 and the hour at 18. A one-digit day needs a zero or blank
    // before it.
    auto part = [&](int from, int length) { return from >= 1 ? s.mid(from - 1, length) : QString(); };
    const long day = c > 0 ? leadingNumber(part(c + 2, 2)) : 0;
    const QString monthText = part(c + 5, 3).toLower();
    long month = 0;
    for (const auto& m : months)
        if (monthText == QLatin1String(m.name)) month = m.month;
    const long year = leadingNumber(part(c + 9, 4));
    DATE_TIME result;
    result.DATE = DATE(month, day, year);
    result.TIME = TIME(leadingNumber(part(c + 14, 2)), leadingNumber(part(c + 17, 2)), leadingNumber(part(c + 20, 2)));
    return result;
}

long STRING_TO_TIME(const QString& text) {
    const QString t = text.trimmed().left(8);
    const qsizetype first = t.indexOf(u':');
    // Without a colon the text is hours: "7" gives 2520100; "7:30" gives 2700100.
    if (first < 0) return TIME(leadingNumber(t), 0, 0);
    const qsizetype second = t.indexOf(u':', first + 1);
    const QString h = t.left(first);
    const QString m = second < 0 ? t.mid(first + 1) : t.mid(first + 1, second - first - 1);
    const QString s = second < 0 ? QString() : t.mid(second + 1);
    return TIME(leadingNumber(h), leadingNumber(m), leadingNumber(s));
}

QString GET_OUTBOX_REF(long date, long time) {
    const QDate d = numberToDate(date);
    const QTime t = numberToTime(time);
    QString ref = d.isValid() ? two(d.year()) + two(d.month()) + two(d.day()) : QStringLiteral("000000");
    ref += t.isValid() ? two(t.hour()) + two(t.minute()) + two(t.second()) : QStringLiteral("000000");
    // The upper bound is exclusive, so the largest draw still fits 8 digits and the reference
    // stays 20 characters long.
    const quint32 random = QRandomGenerator::global()->bounded(1u, 10000001u);
    return ref + QStringLiteral("%1").arg(random, 8, 10, QLatin1Char('0'));
}

}  // namespace tavo

/*
 * Decides from the stored timing, the last firing and the time passed in whether a schedule fires,
 * without a clock or database of its own.
 */
#include "modem/scheduler_rules.h"

namespace tavo::kiz {
namespace {

QTime toSeconds(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }

bool firedToday(const ScheduleTiming& s, const QDate& today) {
    return s.lastFired.isValid() && s.lastFired.date() == today;
}

}  // namespace

int monthlyFiringDay(int day, const QDate& date) {
    // Day 31 gives 30 in April. A day outside 1 to 31 gives 0, which matches no date.
    if (day < 1 || day > 31) return 0;
    return qMin(day, date.daysInMonth());
}

bool isScheduleDue(const ScheduleTiming& s, const QDateTime& nowFull) {
    if (!s.tglMulai.isValid() || !s.jamKirim.isValid()) return false;
    const QDate today = nowFull.date();
    const QTime now = toSeconds(nowFull.time());
    const QTime jamKirim = toSeconds(s.jamKirim);
    if (s.tglMulai > today) return false;

    // A missed day is made up for: a schedule for yesterday 10:00 is due today at 08:00. The last
    // firing plays no part here.
    if (s.flagInterval == QLatin1String("T")) return s.tglMulai < today || jamKirim <= now;

    if (s.flagInterval == QLatin1String("H")) {
        const QTime end = s.jamBerakhir.isValid() ? toSeconds(s.jamBerakhir) : QTime(23, 59, 59);
        if (now < jamKirim || now > end) return false;
        if (!firedToday(s, today)) return true;
        if (s.detikInterval <= 0) return false;
        // Fired at 10:00:00 with an interval of 600, it is due again from 10:10:00. An interval of
        // 0 or less means once a day.
        return qint64(s.lastFired.time().msecsTo(nowFull.time())) >= s.detikInterval * 1000;
    }

    if (now < jamKirim || firedToday(s, today)) return false;
    if (s.flagInterval == QLatin1String("M")) return s.hariKirimMingguan == today.dayOfWeek();
    if (s.flagInterval == QLatin1String("B")) return today.day() == monthlyFiringDay(s.tglKirimBulanan, today);
    return false;
}

}  // namespace tavo::kiz

/*
 * Checks isScheduleDue, which takes the timing of a schedule and a moment and tells whether the
 * schedule fires at that moment. Four builders make timings for the one-off, daily, weekly and
 * monthly kinds, and a table pairs such timings with a moment and the expected answer. The moment
 * is passed in rather than read from a clock, so the results do not depend on the day of the run.
 * A second test moves the start date past the moment, or clears it, and expects a refusal for all
 * four kinds.
 */
#include <gtest/gtest.h>

#include "modem/scheduler_rules.h"
#include "tests/support/qt_print.h"

namespace tavo::kiz {
namespace {

// Seconds and milliseconds can be given because the rules work to the whole second: a schedule for
// 08:00:00 must already be due at 08:00:00.900, and one at 07:59:59 must not.
QDateTime at(int y, int m, int d, int hh, int mm, int ss = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms));
}

struct DueCase {
    const char* name;
    ScheduleTiming timing;
    QDateTime now;
    bool due;
};

// Sets no lastFired, so the rows built here cover schedules that have not fired yet. Passing
// QTime() gives an invalid time, which must never be due.
ScheduleTiming once(QDate day, QTime time) {
    ScheduleTiming t;
    t.flagInterval = QStringLiteral("T");
    t.tglMulai = day;
    t.jamKirim = time;
    return t;
}
// A positive interval is counted in seconds from lastFired: after a firing at 08:00:03, 600
// seconds end at 08:10:03, so 08:10:02 is too early. An interval of 0 means once a day, where a
// firing yesterday does not block today. An invalid end time leaves the window open until the day
// ends.
ScheduleTiming daily(QTime from, QTime to, qint64 every, QDateTime last = {}) {
    ScheduleTiming t;
    t.flagInterval = QStringLiteral("H");
    t.tglMulai = QDate(2024, 1, 1);
    t.jamKirim = from;
    t.jamBerakhir = to;
    t.detikInterval = every;
    t.lastFired = last;
    return t;
}
// The day runs from 1 for Monday to 7 for Sunday, as in Qt's dayOfWeek, and 0 stands for no day
// chosen, which never fires.
ScheduleTiming weekly(int day, QTime time, QDateTime last = {}) {
    ScheduleTiming t;
    t.flagInterval = QStringLiteral("M");
    t.tglMulai = QDate(2024, 1, 1);
    t.jamKirim = time;
    t.hariKirimMingguan = day;
    t.lastFired = last;
    return t;
}
// Starts a year earlier than the other builders because one row asks about 28 February 2023; with
// a 2024 start that row would be refused for its start date and not test the month-end rule. A day
// past the end of the month falls on its last day, so 31 becomes 30 in April.
ScheduleTiming monthly(int day, QTime time, QDateTime last = {}) {
    ScheduleTiming t;
    t.flagInterval = QStringLiteral("B");
    t.tglMulai = QDate(2023, 1, 1);
    t.jamKirim = time;
    t.tglKirimBulanan = day;
    t.lastFired = last;
    return t;
}

const QTime h8(8, 0), h17(17, 0);

TEST(SchedulerRulesTest, DueTable) {
    const DueCase cases[] = {
        // once-only
        {"once today, time passed", once(QDate(2024, 6, 10), h8), at(2024, 6, 10, 9, 0), true},
        {"once today, exactly at its second", once(QDate(2024, 6, 10), h8), at(2024, 6, 10, 8, 0, 0, 900), true},
        {"once today, a second early", once(QDate(2024, 6, 10), h8), at(2024, 6, 10, 7, 59, 59), false},
        {"once missed yesterday at 23:00 fires at the next start", once(QDate(2024, 6, 9), QTime(23, 0)),
         at(2024, 6, 10, 9, 0), true},
        {"once missed across midnight", once(QDate(2024, 6, 9), QTime(23, 59, 59)), at(2024, 6, 10, 0, 0, 0), true},
        {"once tomorrow", once(QDate(2024, 6, 11), QTime(0, 0)), at(2024, 6, 10, 23, 59, 59), false},
        {"once without time never", once(QDate(2024, 6, 9), QTime()), at(2024, 6, 10, 9, 0), false},
        // daily
        {"daily, first check after start", daily(h8, h17, 600), at(2024, 6, 10, 8, 0, 1), true},
        {"daily, before its window", daily(h8, h17, 600), at(2024, 6, 10, 7, 59, 59), false},
        {"daily, after its window", daily(h8, h17, 600), at(2024, 6, 10, 17, 0, 1), false},
        {"daily, end second counts", daily(h8, h17, 600), at(2024, 6, 10, 17, 0, 0, 999), true},
        {"daily, interval not yet over", daily(h8, h17, 600, at(2024, 6, 10, 8, 0, 3)), at(2024, 6, 10, 8, 10, 2),
         false},
        {"daily, interval over", daily(h8, h17, 600, at(2024, 6, 10, 8, 0, 3)), at(2024, 6, 10, 8, 10, 3), true},
        {"daily, once a day already fired", daily(h8, h17, 0, at(2024, 6, 10, 8, 0, 3)), at(2024, 6, 10, 12, 0),
         false},
        {"daily, fired yesterday fires again", daily(h8, h17, 0, at(2024, 6, 9, 16, 59)), at(2024, 6, 10, 8, 0),
         true},
        {"daily, window to 23:59:59 at the last moment of the day", daily(h8, QTime(23, 59, 59), 0),
         at(2024, 6, 10, 23, 59, 59, 990), true},
        {"daily, no end time runs to the day's end", daily(h8, QTime(), 0), at(2024, 6, 10, 23, 0), true},
        // weekly (10 June 2024 is a Monday, 9 June a Sunday)
        {"weekly Sunday on a Sunday", weekly(7, h8), at(2024, 6, 9, 8, 0), true},
        {"weekly Monday on a Monday", weekly(1, h8), at(2024, 6, 10, 9, 0), true},
        {"weekly Sunday on a Monday", weekly(7, h8), at(2024, 6, 10, 9, 0), false},
        {"weekly, time not reached", weekly(1, h8), at(2024, 6, 10, 7, 0), false},
        {"weekly, already fired today", weekly(1, h8, at(2024, 6, 10, 8, 0, 2)), at(2024, 6, 10, 9, 0), false},
        {"weekly, fired last week", weekly(1, h8, at(2024, 6, 3, 8, 0, 2)), at(2024, 6, 10, 9, 0), true},
        {"weekly without a day never", weekly(0, h8), at(2024, 6, 10, 9, 0), false},
        // monthly
        {"monthly 15th on the 15th", monthly(15, h8), at(2024, 6, 15, 8, 0), true},
        {"monthly 15th on the 16th", monthly(15, h8), at(2024, 6, 16, 8, 0), false},
        {"monthly 31st on 30 April (last day)", monthly(31, h8), at(2024, 4, 30, 8, 0), true},
        {"monthly 31st on 29 April", monthly(31, h8), at(2024, 4, 29, 8, 0), false},
        {"monthly 31st on 31 January", monthly(31, h8), at(2024, 1, 31, 8, 0), true},
        {"monthly 31st on 30 January", monthly(31, h8), at(2024, 1, 30, 8, 0), false},
        {"monthly 29th in a leap February", monthly(29, h8), at(2024, 2, 29, 8, 0), true},
        {"monthly 29th not on 28 February of a leap year", monthly(29, h8), at(2024, 2, 28, 8, 0), false},
        {"monthly 29th on 28 February of a common year", monthly(29, h8), at(2023, 2, 28, 8, 0), true},
        {"monthly 30th on 29 February of a leap year", monthly(30, h8), at(2024, 2, 29, 8, 0), true},
        {"monthly 31st already fired on the last day", monthly(31, h8, at(2024, 4, 30, 8, 0, 1)),
         at(2024, 4, 30, 9, 0), false},
        {"monthly day 0 never", monthly(0, h8), at(2024, 4, 30, 9, 0), false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows, each by
    // its name.
    for (const DueCase& c : cases) EXPECT_EQ(isScheduleDue(c.timing, c.now), c.due) << c.name;
}

// The timing is made to match noon on Monday 10 June 2024 for the recurring kinds at once: day of
// month 10, weekday 1 and a window from 08:00 to 23:59:59. That leaves the start date as the
// reason for a refusal.
TEST(SchedulerRulesTest, NothingFiresBeforeItsStartDate) {
    for (const char* kind : {"T", "H", "M", "B"}) {
        ScheduleTiming t = monthly(10, h8);
        t.flagInterval = QString::fromLatin1(kind);
        t.hariKirimMingguan = 1;
        t.jamBerakhir = QTime(23, 59, 59);
        t.tglMulai = QDate(2024, 6, 11);
        EXPECT_FALSE(isScheduleDue(t, at(2024, 6, 10, 12, 0))) << kind;  // Monday the 10th
        // A missing start date must refuse as well, rather than count as already started.
        t.tglMulai = QDate();
        EXPECT_FALSE(isScheduleDue(t, at(2024, 6, 10, 12, 0))) << kind;
    }
}

}  // namespace
}  // namespace tavo::kiz

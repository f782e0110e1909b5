#pragma once
// Dates and times held as numbers: a date is its day number (day 4 = 1 January 1801,
// days counted from 28 December 1800), a time is hundredths of a second after
// midnight plus one; 0 means no date or no time.
#include <QDate>
#include <QString>
#include <QTime>

namespace tavo {

inline constexpr long HUNDREDTHS_PER_DAY = 8640000;

long dateToNumber(const QDate& date);    // 0 for an invalid date
QDate numberToDate(long day);            // invalid for day < 1
long timeToNumber(const QTime& time);    // 0 for an invalid time
QTime numberToTime(long time);           // invalid for time < 1 (taken modulo one day)

// The day number of month/day/year, as the runtime's date function builds it: a month
// or day outside its range carries over (month 13 is January of the next year, day 0
// the last day of the month before); a year of 0 to 99 falls in the window from 80
// years before to 19 years after the current year. 0 when the result lies before day 1
// or after 9999.
long DATE(long month, long day, long year);
// Time number of h:m:s at the last hundredth of that second: h*360000 + m*6000 + s*100 + 100.
long TIME(long hours, long minutes, long seconds);

struct DATE_TIME {
    long DATE = 0;
    long TIME = 0;
};
// "Wdy, DD Mon YYYY HH:MM:SS" (English or Indonesian month abbreviations).
DATE_TIME TIMESTAMPRFC_TO_DATETIME(const QString& stamp);
// "h:m:s"; an empty part counts 0.
long STRING_TO_TIME(const QString& text);
// yymmddhhmmss followed by a random number 1..10000000 written with 8 digits.
QString GET_OUTBOX_REF(long date, long time);

// Leading number of a text the way the runtime converts text to a number: blanks at
// both ends ignored, an optional sign, then the digits up to the first other character.
long leadingNumber(const QString& text);

}  // namespace tavo

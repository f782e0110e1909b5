#pragma once
// When a stored schedule is due.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tavo::kiz {

// The timing columns of a sent_jadwal row and its last firing.
struct ScheduleTiming {
    qint64 id = 0;
    QString flagInterval;  // "T" once, "H" daily, "M" weekly, "B" monthly
    QDate tglMulai;        // first day it may fire; invalid (NULL): never
    QTime jamKirim;        // invalid (NULL): never
    QTime jamBerakhir;     // daily: end of the window; invalid (NULL): end of the day
    qint64 detikInterval = 0;
    int hariKirimMingguan = 0;  // 1 Monday .. 7 Sunday
    int tglKirimBulanan = 0;    // 1 .. 31
    QDateTime lastFired;        // invalid: never fired
};

// True when the schedule must fire at now (seconds precision):
// - once: its day is before today, or it is today and jam_kirim has passed;
// - daily: inside jam_kirim..jam_berakhir, not yet fired today, or detik_interval
//   seconds after the last firing of today;
// - weekly: today is its weekday, jam_kirim has passed and it has not fired today;
// - monthly: today is its day of the month (a day past the month's end counts as the
//   month's last day), jam_kirim has passed and it has not fired today.
bool isScheduleDue(const ScheduleTiming& s, const QDateTime& now);

// The day of the month on which a monthly schedule for day fires in the month of date.
int monthlyFiringDay(int day, const QDate& date);

}  // namespace tavo::kiz

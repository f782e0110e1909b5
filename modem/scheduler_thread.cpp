/*
 * Runs the background thread that checks schedules and birthdays. The loop calls schedulerTick,
 * which advances two timers and starts the schedule check or the birthday run when its period is
 * full, then waits one tick. A schedule check reads all started schedules with their last firing,
 * lets isScheduleDue judge them and queues the due ones. The periods are shared through a guarded
 * value, so a change takes effect from the next tick.
 */
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "modem/scheduler.h"
#include "modem/scheduler_thread_runner.h"
#include "utility/vum.h"

namespace tavo {
namespace kiz {
namespace {

Guarded<SchedulerPeriods> periods;
ThreadRunner runner;

std::vector<ScheduleTiming> readTimings(const QDate& today, bool* ok) {
    // The left join keeps schedules that have never fired, with a null last firing. The order by
    // time and id decides which schedule counts as the first due one in fireFirstDue.
    static const QString sql = QStringLiteral(
        "select sj.id_sent_jadwal, sj.flag_interval, sj.tgl_mulai, sj.jam_kirim, sj.jam_berakhir, "
        "sj.detik_interval, sj.hari_kirim_mingguan, sj.tgl_kirim_bulanan, his.tanggal "
        "from sent_jadwal sj left join sent_jadwal_history his on sj.id_sent_jadwal = his.id_sent_jadwal "
        "where sj.tgl_mulai <= ? and sj.flag_interval in ('T', 'H', 'M', 'B') "
        "order by sj.jam_kirim, sj.id_sent_jadwal");
    QString error;
    const Rows rows = dbSelect(sql, {today.toString(QStringLiteral("yyyy-MM-dd"))}, ok, &error);
    std::vector<ScheduleTiming> out;
    if (!*ok) {
        WRITE_LOGEX(QStringLiteral("Get_Trigger_Sent_Jadwal"), error, sql, 1);
        return out;
    }
    out.reserve(rows.size());
    for (const Row& r : rows) {
        ScheduleTiming t;
        t.id = r.value(0).toLongLong();
        t.flagInterval = r.value(1).toString().trimmed();
        t.tglMulai = r.value(2).toDate();
        // A null column must become an invalid time, because isScheduleDue reads that as "never"
        // for jam_kirim and as "end of the day" for jam_berakhir.
        t.jamKirim = r.value(3).isNull() ? QTime() : r.value(3).toTime();
        t.jamBerakhir = r.value(4).isNull() ? QTime() : r.value(4).toTime();
        t.detikInterval = r.value(5).toLongLong();
        t.hariKirimMingguan = r.value(6).toInt();
        t.tglKirimBulanan = r.value(7).toInt();
        t.lastFired = r.value(8).isNull() ? QDateTime() : r.value(8).toDateTime();
        out.push_back(t);
    }
    return out;
}

}  // namespace

void setSchedulerPeriods(const SchedulerPeriods& p) { periods.set(p); }
SchedulerPeriods schedulerPeriods() { return periods.get(); }

void schedulerTick() {
    if (glo::MAIN_WINDOW_OPEN_AND_READY == 0) return;
    const SchedulerPeriods p = periods.get();
    // The timers count ticks, not real time: with the default values the check runs on the third
    // tick (100, 200, 300) and the birthday run on the fifth. Time spent in the work itself is not
    // counted.
    if ((glo::TIMER_CEK_SMS_JADWAL += 100) >= p.checkHundredths) {
        glo::TIMER_CEK_SMS_JADWAL = 0;
        // The exchange comes last in the condition, so the running flag is claimed only when the
        // check really follows. Placed earlier, a stop request could leave it set with nobody to
        // clear it.
        if (glo::FLAG_EXIT_PROGRAM == 0 && !runner.stopRequested() && glo::FLAG_SMS_TERJADWAL_BERJALAN.exchange(1) == 0) {
            GET_TRIGGER_SENT_JADWAL();
            glo::FLAG_SMS_TERJADWAL_BERJALAN = 0;
        }
    }
    if ((glo::TIMER_PROSES_ULTAH += 100) >= p.birthdayHundredths) {
        glo::TIMER_PROSES_ULTAH = 0;
        PROSES_ULTAH(0);
    }
}

bool startSchedulerThread() {
    return runner.start([] { THREAD_SINKRON_SMS_TERJADWAL_DAN_QUOTA(); });
}
void stopSchedulerThread() { runner.requestStop(); }
void joinSchedulerThread() { runner.join(); }

}  // namespace kiz

void GET_TRIGGER_SENT_JADWAL() {
    // One time is taken for the whole check, so every schedule is judged at the same moment
    // however long the queueing takes.
    const QDateTime now = clock::now();
    bool ok = false;
    const std::vector<kiz::ScheduleTiming> timings = kiz::readTimings(now.date(), &ok);
    if (!ok) return;
    // Queues at most one schedule of a kind and leaves further due ones to later checks, which
    // spreads them out.
    const auto fireFirstDue = [&](const char* kind) {
        for (const kiz::ScheduleTiming& t : timings) {
            if (t.flagInterval == QLatin1String(kind) && kiz::isScheduleDue(t, now)) {
                INSERT_SENT_JADWAL_QUEUE_SMS(t.id);
                return;
            }
        }
    };
    fireFirstDue("T");
    for (const kiz::ScheduleTiming& t : timings) {
        // An exit request here also skips the weekly and monthly schedules below.
        if (glo::FLAG_EXIT_PROGRAM) return;
        if (t.flagInterval == QLatin1String("H") && kiz::isScheduleDue(t, now)) {
            INSERT_SENT_JADWAL_QUEUE_SMS(t.id);
            std::this_thread::yield();
        }
    }
    fireFirstDue("M");
    fireFirstDue("B");
}

void THREAD_SINKRON_SMS_TERJADWAL_DAN_QUOTA() {
    // Starting from 0 puts the first check a full period after the start.
    glo::TIMER_CEK_SMS_JADWAL = 0;
    glo::TIMER_PROSES_ULTAH = 0;
    while (glo::FLAG_EXIT_PROGRAM == 0 && !kiz::runner.stopRequested()) {
        kiz::schedulerTick();
        // A stop request ends this wait early, so stopping does not have to sit out the tick.
        kiz::runner.waitFor(kiz::periods.get().tickMs);
    }
    closeThreadDb();
}

}  // namespace tavo

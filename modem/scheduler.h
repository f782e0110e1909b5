#pragma once
// The scheduler thread: due schedules are fired every 3 s, birthday greetings of the day
// are scheduled every 5 s. Both periods and the tick are adjustable for tests; the time of
// day comes from tavo::clock.
#include <QString>
#include <cstdint>

#include "modem/scheduler_rules.h"

namespace tavo {

// One schedule check: fires every due schedule (at most one once-only, weekly and monthly
// schedule per check; every due daily one).
void GET_TRIGGER_SENT_JADWAL();
// Birthday run: schedules the greeting of each contact (0 = all) born on this day in an
// earlier year that is not yet marked. A second caller returns at once while a run is going.
void PROSES_ULTAH(long idKontak);
// The thread's body: ticks until glo::FLAG_EXIT_PROGRAM or a stop request.
void THREAD_SINKRON_SMS_TERJADWAL_DAN_QUOTA();

namespace kiz {

struct SchedulerPeriods {
    int tickMs = 1000;                // one tick adds 100 hundredths to each timer
    long checkHundredths = 300;       // schedule check
    long birthdayHundredths = 500;    // birthday run
};
void setSchedulerPeriods(const SchedulerPeriods& periods);
SchedulerPeriods schedulerPeriods();

// One tick of the thread's timer (nothing before the main window is ready).
void schedulerTick();

// Starts the thread once; false when it already runs.
bool startSchedulerThread();
// Asks the thread to end (it also ends on glo::FLAG_EXIT_PROGRAM).
void stopSchedulerThread();
// Waits for the thread to end.
void joinSchedulerThread();

}  // namespace kiz
}  // namespace tavo

#pragma once
// State of the scheduler thread (scheduled and birthday SMS) and of the
// notification thread (sent notice, channel checks, customer daily report).
#include "common/glo.h"

namespace tavo::glo {

// Scheduler: hundredths of a second since the last schedule check / birthday run.
inline std::atomic<long> TIMER_CEK_SMS_JADWAL{0};
inline std::atomic<long> TIMER_PROSES_ULTAH{0};
// 1 while a schedule check runs / while PROSES_ULTAH runs (from any thread).
inline Flag FLAG_SMS_TERJADWAL_BERJALAN{0};
inline Flag FLAG_PROSES_ULTAH_BERJALAN{0};

// Notification thread.
// SMS sent since the last sent notice; the modem threads add one per SMS sent.
inline std::atomic<long> COUNTER_NOTIFIKASI_SMS_OUT{0};
// Hundredths of a second since the last notice tick.
inline std::atomic<long> TIMER_NOTIFIKASI_SMS_OUT{0};
// The thread's state: 2 being set up, 1 running, 0 ended.
inline Flag FLAG_SINKRON_LAIN2_DIALOG{0};
// Marker file of the customer daily report (one line per report day).
inline Text LOGPXU;

// Set after a template was stored, so the template list re-reads.
inline Flag FLAG_TEMPLATE_REFRESH{0};

}  // namespace tavo::glo

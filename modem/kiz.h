#pragma once
// Modem engine: one thread per modem (connect, send, read, requests), the outbox
// dispatcher, status reports and the hand-off of incoming SMS to the responders.
#include <QString>
#include <memory>

#include "modem/notification.h"
#include "modem/notifier.h"
#include "modem/scheduler.h"
#include "modem/windows/modem_windows.h"
#include "modem/status_report.h"

namespace tavo {

// Starts the thread of modem n (1..MAX_MODEM, or the wizard's slot) unless one runs.
void START_THREAD_MODEM(long n);
// The modem thread's body, on the calling thread; runs until the role of n is "0" or the program exits.
void SMS_DIALOG_MODEM(const QString& modem);

// The outbox dispatcher's body, on the calling thread; runs until the program exits.
void THREAD_PROSES_CEK_OUTBOX();
// Automatic outbox sending off (0) or on (1) for a channel: a modem, 0/9900/9901 all
// sending modems, 9903 the masking gateway.
void PAUSE_OUTBOX(long modem);
void RESTORE_PAUSED_OUTBOX(long modem);

namespace kiz {

// Starts the dispatcher on a thread of its own (once).
void startDispatcher();
// Asks every engine thread to end now (modem threads close their ports) and wakes them.
void stopEngine();
// Waits for every engine thread to end; false when some still ran after timeoutMs.
bool joinEngine(long timeoutMs);
// Number of modem threads running.
int runningModemThreads();

}  // namespace kiz

void KIZ_INIT();
void KIZ_KILL();

}  // namespace tavo

#pragma once
// Writing a contact's current name into the rows of its number in the sent, inbox,
// outbox, draft and spam caches (mode "update"), or emptying every name ("deleteall").
#include <QString>

namespace tavo {

void BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& number, const QString& mode);
// Runs it on a thread of its own without waiting.
void START_BACKGROUND_SINKRONISASI_KONTAK_SMS(const QString& number, const QString& mode);
// Waits up to msecs for the threads it started to end; false when some still run.
bool waitBackgroundSinkronisasiKontakSms(int msecs);
// Stops the running ones at their next row and joins them (at the end of the library).
void stopBackgroundSinkronisasiKontakSms();

}  // namespace tavo

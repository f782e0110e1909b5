#pragma once
// The maintenance commands behind the main program's switches "/reg", "/info",
// "/reloadall" and "/modemoff" ("/myini" and "/configdb" are in ulk.h). Each sets up
// the folders and, where it needs it, the database connection itself. Messages go
// through MESSAGEEX, so without a display they are printed.
#include <QString>
#include <functional>

namespace tavo {

// What "/reloadall" needs of the database layer, which sits above this library.
struct ReloadAllHooks {
    std::function<void(const QString& key, const QString& value)> updateSetting;  // UPDATE_KONFIGURASI_TAVO
    std::function<void(const QString& mode)> resyncSent;                          // SINKRONISASI_SENT
    std::function<void(const QString& mode)> resyncInbox;                         // SINKRONISASI_INBOX
};
void setReloadAllHooks(ReloadAllHooks hooks);

// Each returns false when it failed (the program then ends with a failure status).
// "/reg": there are no COM components on Linux; says so.
bool COMMAND_REG_COM();
// "/info": version and the numbers of incoming and sent SMS.
bool COMMAND_INFO();
// "/reloadall": after a confirmation, rebuilds the sent and inbox caches at the next start.
bool COMMAND_RELOAD_ALL();
// "/modemoff": every modem role setting ("FILMODEM"n) becomes "0".
bool COMMAND_MODEM_OFF();

// "1.234.567": groups of three digits separated by periods.
QString formatCount(long long n);
// The "/info" text for the two counts.
QString infoText(long long inbox, long long sent);

}  // namespace tavo

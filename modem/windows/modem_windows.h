#pragma once
// The modem windows: configuration forms, modem list, information, USSD, AT command,
// delete-all confirmation. Each opens on the GUI thread; modal ones return when closed.
#include <QString>
#include <QStringList>

namespace tavo {

// One modem's configuration form (modal). Returns when it closes.
void UPDATE_KONFIGURASI_MODEM(const QString& modem);
// The same with the inbox read period and the send pause.
void UPDATE_KONFIGURASI_MODEM_KARSEL(const QString& modem);
// Applies the ticked groups of settings to every modem slot (modal, kind 141).
void UPDATE_KONFIGURASI_MODEM_SERENTAK();
// The AT command console of modem n (modal).
void SET_ATCOMMAND_TO_MODEM(long modem);
// The USSD window; modem given: its operator's balance code is sent at once.
void USSD(const QString& modem);
// The modem information text of every slot.
void INFORMASI_MODEM(const QString& registerFlag);
// The modem list with its tools ("1": registered, kind 39).
void KONFIGURASI_MODEM(const QString& registerFlag);
// The connection wizard ("1": registered, kind 27); returns when it closes.
void WIZARD_KONEKSI_MODEM(const QString& registerFlag);
// The open-window registry, redrawn every second.
void DEBUG_GLOBAL_THREAD();
// The warning that a modem is in error ("1": registered, kind 137).
void CHECK_KONEKSI_MODEM_ERROR(const QString& registerFlag);
// Empties a whole table after the user retyped a random number.
void MSG_DELETE_ALL(const QString& tableKey, const QString& caption, const QString& registerFlag);

namespace kiz {

// The information text as INFORMASI_MODEM shows it.
QString modemInformationText();
// The settings key of modem n: the serial keys of modem 1 carry no number.
QString modemKey(const QString& name, long n);
// The statements MSG_DELETE_ALL runs for a table key (empty for an unknown key).
QStringList deleteAllStatements(const QString& tableKey);

void registerModemWindows();

}  // namespace kiz

}  // namespace tavo

#pragma once
// Settings load at start: the rules of database/settings_table.h fill the globals from
// konfigurasi_tavo; this adds the process's context and the run-time state the load resets.
#include "database/settings_table.h"

namespace tavo {

// Context of this process: program folder, round-robin reset switch, current hour.
SettingsContext currentKonfigurasiContext();
// The run-time state set afresh with the settings (modem flags, requests, queue flags).
void resetRuntimeState();
// Sets the process's settings context, resets the run-time state and loads every key
// through GET_KONFIGURASI_TAVO.
void SET_GLOBAL_KONFIGURASI();

}  // namespace tavo

#pragma once
// Compose hand-over: what the main window passes to a compose window of the sent list.
#include "common/glo_modem.h"

namespace tavo::glo {

inline TextArray TEMPSMS_NO_HANDPHONE;  // one number (up to 20) per modem slot
inline Text TEMPSMS_NO_HANDPHONE_AKHIR;  // end number of a range
inline Flag TEMPSMS_FROM{0};  // 2 forward, 3 scheduled now, 4 draft, 5 template, 6 contact, 8 spam forward
inline std::atomic<long> TEMPSMS_ID{0};
inline std::atomic<long> TEMPSMS_ID_KONTAK{0};
inline Text TEMPSMS_NAMA_KONTAK;
inline std::atomic<long> TEMPSMS_ID_GRUP{0};
inline Text TEMPSMS_PESAN;
inline Text TEMPSMS_ID_HARDWARE;
inline Text TEMPSMS_REFERENSI;
inline Flag TEMPSMS_FLAG_FLASH{0};
inline Flag TEMPSMS_FLAG_INTERVAL_SENT_JADWAL{0};

}  // namespace tavo::glo

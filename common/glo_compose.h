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

namespace tavo {

// One copy of the hand-over, taken by a compose window as it opens.
struct ComposeHandover {
    QString NO_HANDPHONE;  // entry 1 of TEMPSMS_NO_HANDPHONE
    QString NO_HANDPHONE_AKHIR;
    std::uint8_t FROM = 0;
    long ID = 0;
    long ID_KONTAK = 0;
    QString NAMA_KONTAK;
    long ID_GRUP = 0;
    QString PESAN;
    long ID_HARDWARE = 0;
    QString REFERENSI;
    std::uint8_t FLAG_FLASH = 0;
    QString FLAG_INTERVAL_SENT_JADWAL;  // "T", "H", "M", "B" or ""
};

inline ComposeHandover composeHandoverSnapshot() {
    ComposeHandover h;
    h.NO_HANDPHONE = glo::TEMPSMS_NO_HANDPHONE[1].get();
    h.NO_HANDPHONE_AKHIR = glo::TEMPSMS_NO_HANDPHONE_AKHIR.get();
    h.FROM = glo::TEMPSMS_FROM;
    h.ID = glo::TEMPSMS_ID;
    h.ID_KONTAK = glo::TEMPSMS_ID_KONTAK;
    h.NAMA_KONTAK = glo::TEMPSMS_NAMA_KONTAK.get();
    h.ID_GRUP = glo::TEMPSMS_ID_GRUP;
    h.PESAN = glo::TEMPSMS_PESAN.get();
    h.ID_HARDWARE = glo::TEMPSMS_ID_HARDWARE.get().trimmed().toLong();
    h.REFERENSI = glo::TEMPSMS_REFERENSI.get().trimmed();
    h.FLAG_FLASH = glo::TEMPSMS_FLAG_FLASH;
    const std::uint8_t interval = glo::TEMPSMS_FLAG_INTERVAL_SENT_JADWAL;
    if (interval) h.FLAG_INTERVAL_SENT_JADWAL = QString(QChar(char16_t(interval)));
    return h;
}

}  // namespace tavo

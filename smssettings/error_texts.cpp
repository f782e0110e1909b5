/*
 * Turns a modem number and a numeric error code into a message text for the user. GET_ERRORCODE
 * builds a header with the modem number, picks the body in one of three ways and joins the two.
 * Codes 6 and 1023 need the modem's own port or error description, so they are put together at run
 * time, while the other known codes are literals from one switch. An unknown code leaves the body
 * empty, and the caller still gets the header. The global modem arrays are only read here.
 */
#include "common/glo_modem.h"
#include "smssettings/harlok.h"

namespace tavo {
namespace {

// The slot check comes before the indexing, so a number outside the array gives an empty string
// and the surrounding message is still built.
QString modemText(const glo::TextArray& a, long modem) { return glo::isModemSlot(modem) ? a[modem].get() : QString(); }

// Returns string literals, so the pointer stays valid and must not be freed; nullptr means there
// is no fixed text. Codes 6 and 1023 have no case because GET_ERRORCODE handles them before it
// calls this, and a case added for either would not be reached.
const char* fixedText(long code) {
    switch (code) {
    case 1: return "Tavo-SMS tidak mendapatkan data dari modem.\r\nUbah seting batas timeout lebih lama.";
    case 2: return "Port modem tidak dapat diakses. Pastikan kabel USB modem dicolokkan dilubang yang sama seperti sebelumnya.";
    case 3: return "Tidak dapat mengirimkan perintah ke modem.\r\nPastikan modem terhubung.";
    case 4: return "Modem does not support PDU mode";
    case 5: return "Tidak bisa mendapatkan nomor SMSC.\r\nPastikan kartu terpasang dengan baik di modem.";
    case 7: return "Modem terhubung, namun informasi operator, sinyal, imsi tidak bisa didapatkan.\r\n\r\nCoba matikan port, tunggu 5 detik dan nyalakan kembali.";
    case 8: return "Kemungkinan SMSC tidak menemukan nomor tujuan. Pastikan nomor tujuan benar.";
    case 9: return "Tidak bisa mendapatkan sinyal.\r\nPastikan kartu terpasang di modem dengan baik.";
    case 10: return "PIN kartu tidak boleh kosong.";
    case 11: return "Tidak bisa mendapatkan status PIN di kartu.";
    case 12: return "PIN salah.";
    case 13:
    case 15: return "Port tidak dapat ditutup.\r\nCoba lepas kabel modem dan pasang kembali.";
    case 14: return "Tavo-SMS tidak terhubung dengan modem. Cek di dialog Konfigurasi Modem.";
    case 16: return "Modem does not support fast sms sending mode";
    case 1001: return "Nomor tujuan belum ditentukan.";
    case 1002: return "Sepertinya operator membatalkan pengiriman SMS.";
    case 1003: return "Nomor tujuan tidak terjangkau atau tidak ada.";
    case 1004: return "Operator tidak terjangkau atau informasi operator tidak bisa didapatkan.\r\n\r\nCoba matikan port, tunggu 5 detik dan nyalakan kembali.";
    case 1005: return "Terjadi kegagalan di Operator.";
    case 1006: return "SMS tidak terkirim, kemungkinan jaringan sedang sibuk.";
    case 1007: return "Sepertinya terjadi masalah pada SMSC.";
    case 1008: return "Kegagalan modem. Cek koneksi dengan modem.";
    case 1009: return "Pengiriman SMS tidak dimungkinkan.\r\nCek koneksi dengan modem.";
    case 1010: return "Pengiriman SMS tidak bisa dilakukan. Masalah kompatibilitas.\r\nPastikan modem terhubung dan kartu bisa digunakan untuk SMS.";
    case 1011: return "Invalid PDU mode parameter.";
    case 1012: return "Pengiriman SMS gagal.\r\nPastikan kartu terpasang di modem.";
    case 1013: return "Diperlukan PIN kartu.";
    case 1014: return "Terjadi kegagalan pada kartu.\r\nPastikan kartu bisa digunakan untuk SMS di Handphone.";
    case 1015: return "Sepertinya kartu SIM sedang sibuk.";
    case 1016: return "SIM PUK required.";
    case 1017: return "SIM PIN2 required.";
    case 1018: return "SIM PUK2 required.";
    case 1019: return "Nomor SMSC tidak diketahui.";
    case 1020: return "Jaringan operator sedang tidak tersedia.";
    case 1021: return "Terjadi masalah pada jaringan operator (timeout). Batas waktu telah habis.";
    case 1022: return "Terjadi masalah dalam mengirim SMS. Error tidak diketahui.";
    case 1024: return "Error mengirim SMS.\r\nPermasalahan ada di sinyal, pulsa atau kartu terblokir.\r\n\r\nJika error berulang, coba pindahkan kartu ke HP dan kirim SMS, jika gagal berarti kartu terblokir.";
    case 2001: return "Sinkron SMS Error.\r\nTidak bisa mendapatkan data SMS dari modem pada memory inbox.";
    case 2002: return "Sinkron SMS Error.\r\nCannot set the specified Inbox message memory storage area for reading of SMS.";
    case 2003: return "Sinkron SMS Error.\r\nSMS tidak dapat di hapus.";
    case 2004: return "Invalid ReadType parameter for ReadInbox method.";
    default: return nullptr;
    }
}

}  // namespace

// Modem 3 with code 12 gives "Error Modem 3", an empty line and "PIN salah." The modem number goes
// into the header unchecked.
QString GET_ERRORCODE(long modem, long code) {
    const QString header = (QStringLiteral("Error Modem ") + QString::number(modem) + QStringLiteral("\r\n\r\n")).left(254);
    QString message;
    if (code == 6) {
        message = QStringLiteral("Modem tidak ditemukan pada port ") + modemText(glo::MODEM_PORT, modem) +
                  QStringLiteral("\r\nOFF kan modem dan jalankan dialog Panduan Koneksi.");
    } else if (code == 1023) {
        // The modem's own description comes first and the general advice after it. With an empty
        // description the body starts with the line break.
        message = modemText(glo::ERRORDESCRIPTION, modem) + QStringLiteral("\r\n") +
                  QStringLiteral("Pastikan nomor tujuan benar atau coba matikan port dan nyalakan lagi.");
    } else if (const char* text = fixedText(code)) {
        message = QString::fromUtf8(text);
    }
    // The limit of 254 characters is applied to the body alone, after the header's own cut. It
    // matters for code 1023: a long description pushes the advice behind it past the limit, and
    // the end is dropped.
    return header + message.left(254);
}

}  // namespace tavo

#pragma once
// Settings load at start: every key of konfigurasi_tavo the program keeps in a global,
// converted to the global's type, with its default. The load itself is a pure function
// of the stored values; SET_GLOBAL_KONFIGURASI reads the table and fills the globals.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "common/glo.h"

namespace tavo {

// Per-modem keys, the key name followed by the slot number ("FILMODEM1".."FILMODEM16").
struct KONFIGURASI_MODEM {
    QString MODEM_AUTO_SINKRON;            // "AUTOSINKRON", default "Y"
    long MODEM_AUTO_SINKRON_X_DETIK = 0;   // "AUTOSINKRONDTK", default 60
    long MODEM_KIRIM_TUNDA_SMS = 0;        // "TUNDASMS"
    long MODEM_KIRIM_TUNDA_DETIK = 0;      // "TUNDADTK"
    QString MODEM_OWNNUMBER;               // "OWNNUM" (15)
    QString MODEM_IMSI;                    // "IMSIMDM" (40)
    long QUOTA_MODEM = 0;                  // "QUOTA"
    long COUNTER_QUOTA_MODEM = 0;          // "QCOUNTMDM"
    QString FILTER_MODEM;                  // "FILMODEM", default "0"
    QString MODEM_LIMIT_SEND_AKTIFKAN;     // "MDMLMTAKTIF"
    long MODEM_LIMIT_SEND_JUMLAH_SMS = 0;  // "MDMLMTSEND"
    long MODEM_LIMIT_SEND_TANGGAL1 = 0;    // "MDMLMTSENDTGL1" (date)
    long MODEM_LIMIT_SEND_TANGGAL2 = 0;    // "MDMLMTSENDTGL2" (date)
    long MODEM_LIMIT_SEND_JAM1 = 0;        // "MDMLMTSENDJAM1" (time)
    long MODEM_LIMIT_SEND_JAM2 = 0;        // "MDMLMTSENDJAM2" (time)
    long MODEM_LIMIT_COUNTER_SMS = 0;      // "MDMLMTCOUNT"
};

struct KONFIGURASI_CONTEXT {
    QString programPath;          // folder of the shipped files (sounds, language files)
    bool resetRoundRobin = false; // started with "/reset" or "/resetrr"
    int hour = 0;                 // current hour, 0..23
    QString defaultServerNumber;  // taken when "HPPXU1" is blank
};

struct KONFIGURASI_VALUES {
    std::array<KONFIGURASI_MODEM, glo::MAX_MODEM + 1> MODEM{};  // index 0 unused

    QString ISI_PESAN_AUTO_REPLY_GLOBAL;
    QString PASSWORD_UNLOCK, PASSWORD_HAPUS_SMS, FLAG_PASSWORD_HAPUS_SMS, DIALOG_DETIL_SMS_MASUK;
    std::uint8_t COUNTER_SINKRON_SMS_TIDAK_UTUH = 0;
    QString FLAG_SMS_MASUK_CONVERSATION, DETIL_SMS_MASUK_FONT_BESAR;
    long FILTER_BROWSE_INBOX_HARI = 0, FILTER_BROWSE_SENT_HARI = 0;

    QString FLAG_AUTO_RESPOND_TIME, FLAG_AUTO_FORWARD_TIME;
    std::uint8_t AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT = 0;
    QString AUTO_REPLY_FLAG_SKIP_IF_SENT;
    std::uint8_t AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT = 0;
    QString AUTO_RESPOND_FLAG_SKIP_IF_SENT;
    std::uint8_t AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT = 0;
    QString AUTO_FORWARD_FLAG_SKIP_IF_SENT;
    QString AKTIFKAN_AUTO_REPLY_GLOBAL, AKTIFKAN_AUTO_REPLY_KONTAK, AKTIFKAN_AUTO_FORWARD_KONTAK,
        AKTIFKAN_AUTO_FORWARD_GRUP, AKTIFKAN_AUTO_FORWARD_GLOBAL;
    long long AUTO_FORWARD_GLOBAL_KODE_KONTAK = 0, AUTO_FORWARD_GLOBAL_KODE_GRUP = 0;
    QString AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP, AUTO_FORWARD_HEADER, AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR;
    QString AKTIFKAN_AUTO_RESPOND_FIXED, ISI_PESAN_AUTO_RESPOND_GLOBAL;
    QString AUTO_FORWARD_MODEM_KIRIM, AUTO_REPLY_MODEM_KIRIM, AUTO_RESPOND_MODEM_KIRIM;
    long AUTO_FORWARD_MODEM_TERTENTU = 0, AUTO_REPLY_MODEM_TERTENTU = 0, AUTO_RESPOND_MODEM_TERTENTU = 0;

    QString WAV_INBOX, WAV_SENT, WAV_ERROR, WAV_DETECT;
    QString NOTIFIKASI_POPUP_SMS_MASUK, NOTIFIKASI_POPUP_SMS_KELUAR;

    QString SIGNATURE;
    long SMS_INTERVAL = 0, TIMEOUT = 0;
    QString VALIDITYPERIOD;
    long MASKING_JUMLAH_THREAD = 0;
    long TIMER_SMS_SEND_OUTBOX_AWAL = 0, TIMER_SMS_SEND_OUTBOX_AKHIR = 0;
    long TMP_SMS_INTERVAL = 0, TMP_TIMEOUT = 0;  // the stored values, before the defaults
    QString TMP_VALIDITYPERIOD;
    long SMS_RETRY = 0, TMP_SMS_RETRY = 0;

    QString KATA_KUNCI_SPAM_GLOBAL, AKTIFKAN_SMS_SPAM_GLOBAL, AKTIFKAN_SMS_SPAM_KONTAK;

    QString PESAN_SMS_ULTAH;
    long JAM_SMS_ULTAH1 = 0, JAM_SMS_ULTAH2 = 0, JAM_SMS_ULTAH3 = 0;
    QString TANDA_TANGAN_ULTAH;
    long ID_MODEM_ULTAH = 0;

    QString PREFIX_NEGARA, BAHASA, ID_BAHASA, FILE_BAHASA;
    std::array<QString, 11> CAPTION_FIELD{};  // 1..10
    QString AKTIFKAN_FILTER_PREFIX;

    QString MASKING_USER, MASKING_PASSWORD, MASKING_PROVIDER, MASKING_PROVIDER_WEB_ADDRESS, MASKING_ID_SENDER,
        MASKING_KONFIRMASI_PENGIRIMAN_SMS, MASKING_BALANCE_CREDIT;

    QString FLAG_READ_SMS_MEMORY_ME, RUNAT_STARTUP;
    std::uint8_t JAM = 0;
    QString QUOTA_PILIHAN_DITUNDA;
    long QUOTA_PILIHAN_DITUNDA_DETIK = 0;
    QString FLAG_FILTER_PREFIX_LINTAS_OPERATOR;

    long REG_TANGGAL_BERLAKU_AWAL = 0, REG_TANGGAL_BERLAKU_AKHIR = 0, REG_JAM_BERLAKU_AWAL = 0,
         REG_JAM_BERLAKU_AKHIR = 0;
    QString REG_FORMAT_PENDAFTARAN, REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL, REG_BALASAN_REG_FORMAT_TIDAK_VALID,
        REG_BALASAN_REG_FORMAT_VALID, REG_BALASAN_REG_GRUP_SALAH, REG_BALASAN_REG_KOTA_SALAH, REG_AKTIFKAN,
        REG_AUTO_REPLY_DIJALANKAN, REG_AUTO_FORWARD_DIJALANKAN, REG_AUTO_RESPOND_DIJALANKAN, REG_MODEM_KIRIM;
    long REG_MODEM_TERTENTU = 0;
    std::uint8_t REG_BATASAN_JAM_SKIP_IF_SENT = 0;
    QString REG_FLAG_SKIP_IF_SENT, UNREG_BALASAN_FORMAT_TIDAK_VALID, UNREG_BALASAN_FORMAT_VALID,
        UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR;
    long UNREG_ID_GRUP = 0;
    QString UNREG_PINDAHKAN_KE_GRUP, UNREG_AUTO_REPLY_DIJALANKAN, UNREG_AUTO_FORWARD_DIJALANKAN;

    QString TM_NOMOR_SERVER_KERBOSI;

    QString TMP_MODEM_AUTO_SINKRON;
    long TMP_MODEM_AUTO_SINKRON_X_DETIK = 0, TMP_MODEM_KIRIM_TUNDA_DETIK = 0, TMP_MODEM_KIRIM_TUNDA_SMS = 0,
         TMP_MODEM_LIMIT_SEND_JUMLAH_SMS = 0, TMP_MODEM_LIMIT_SEND_TANGGAL1 = 0, TMP_MODEM_LIMIT_SEND_TANGGAL2 = 0,
         TMP_MODEM_LIMIT_SEND_JAM1 = 0, TMP_MODEM_LIMIT_SEND_JAM2 = 0;
    QString TMP_MODEM_LIMIT_SEND_AKTIFKAN;

    long TIMER_ROUND_ROBIN = 0;
};

using KonfigurasiGetter = std::function<QString(const QString& key)>;

// The load: asks get for each key in the order of the load (a key is not asked when the
// load does not read it) and returns the converted values with their defaults.
KONFIGURASI_VALUES loadKonfigurasi(const KonfigurasiGetter& get, const KONFIGURASI_CONTEXT& context);
// The same from a key -> value map; a missing key reads as empty.
KONFIGURASI_VALUES loadKonfigurasi(const QHash<QString, QString>& values, const KONFIGURASI_CONTEXT& context);

// Conversions of stored texts, as the load applies them.
long settingNumber(const QString& text);            // decimal text, anything else 0
std::uint8_t settingByte(const QString& text);      // low eight bits of the number
bool settingBlank(const QString& text);             // empty or blanks only

// Writes the values into the globals (common/glo_settings.h and the per-modem state).
void applyKonfigurasi(const KONFIGURASI_VALUES& values);
// Context of this process: program folder, round-robin reset switch, current hour.
KONFIGURASI_CONTEXT currentKonfigurasiContext();
// Reads every key through GET_KONFIGURASI_TAVO and fills the globals.
void SET_GLOBAL_KONFIGURASI();

}  // namespace tavo

#pragma once
// Settings of konfigurasi_tavo held as globals. The main program fills them from the
// settings table at start; the settings windows write back the ones they change.
// Defaults are the values used when a setting is missing.
#include "common/glo.h"
#include "common/glo_modem.h"

namespace tavo::glo {

inline Text PREFIX_NEGARA{QStringLiteral("+62")};  // "PREFXNGR": country prefix of stored numbers
inline Text CAPTION_FIELD1{QStringLiteral("Field 1")};  // "CAPFIELD1".."CAPFIELD10": captions of the
inline Text CAPTION_FIELD2{QStringLiteral("Field 2")};  // ten free contact fields
inline Text CAPTION_FIELD3{QStringLiteral("Field 3")};
inline Text CAPTION_FIELD4{QStringLiteral("Field 4")};
inline Text CAPTION_FIELD5{QStringLiteral("Field 5")};
inline Text CAPTION_FIELD6{QStringLiteral("Field 6")};
inline Text CAPTION_FIELD7{QStringLiteral("Field 7")};
inline Text CAPTION_FIELD8{QStringLiteral("Field 8")};
inline Text CAPTION_FIELD9{QStringLiteral("Field 9")};
inline Text CAPTION_FIELD10{QStringLiteral("Field 10")};
inline std::atomic<long> FILTER_BROWSE_SENT_HARI{0};   // "RECFILTSENT": days shown in the sent list, 0 all
inline std::atomic<long> FILTER_BROWSE_INBOX_HARI{0};  // "RECFILTINBOX": days shown in the inbox list, 0 all

// ---------------------------------------------------------------------------
// Loaded once at start by the main program (SET_GLOBAL_KONFIGURASI). The modem
// engine's own settings (per-modem arrays, TIMEOUT, VALIDITYPERIOD, SMS_INTERVAL,
// TIMER_ROUND_ROBIN, send pacing, quota) live with the per-modem state in
// common/glo_modem.h; everything else loaded from konfigurasi_tavo is here.
// Flags are one-character texts: "Y" yes, "T" no unless said otherwise.
// Dates and times are day and time numbers (utility/date_numbers.h).
// ---------------------------------------------------------------------------

// Start-up
inline Text PROGRAM_PATH;                       // folder of the shipped files
inline Text USER_NAME_WINDOWS;                  // login name of the user (30)
inline std::atomic<long> TANGGAL_START_PROGRAM{0};  // day number of the start
inline std::atomic<long> JAM_START_PROGRAM{0};      // time number of the start
inline Flag RESET_ROUND_ROBIN{0};               // "/reset" or "/resetrr" given
inline Flag MAIN_WINDOW_OPEN_AND_READY{0};      // set by the main window's open step
inline Flag FLAG_PROGRAM_LOCK{0};               // 1 while the program is locked (not stored)

// Program and message handling
inline Text PASSWORD_UNLOCK;                                   // "PWDUNLOCK" (30)
inline Text PASSWORD_HAPUS_SMS;                                // "PWDHPSSMS": salted hash, or an older clear text
inline Text FLAG_PASSWORD_HAPUS_SMS{QStringLiteral("T")};      // "OPWDHPSSMS"
inline Text DIALOG_DETIL_SMS_MASUK{QStringLiteral("Y")};       // "DLGSMSMSK"
inline Text FLAG_SMS_MASUK_CONVERSATION{QStringLiteral("T")};  // "SMSCONV"
inline Text DETIL_SMS_MASUK_FONT_BESAR{QStringLiteral("T")};   // "DETILSMSFONTBIG"
inline Text WAV_INBOX;                                         // "WAVINBOX" (127)
inline Text WAV_SENT;                                          // "WAVSENT" (127)
inline Text WAV_ERROR;                                         // fixed: <program>/Suara/error.wav
inline Text WAV_DETECT;                                        // fixed: <program>/Suara/detect.wav
inline Text NOTIFIKASI_POPUP_SMS_MASUK{QStringLiteral("Y")};   // "NOTISMSMASUK"
inline Text NOTIFIKASI_POPUP_SMS_KELUAR{QStringLiteral("Y")};  // "NOTISMSKELUAR"
inline Text SIGNATURE;                                         // "SIGNATURE" (254)
inline Text HEADER;                                            // "HEADER" (254)
inline Text FOOTER;                                            // "FOOTER" (254)
inline Text PESAN_SMS_ULTAH;                                   // "PESANSMSULTH" (1600)
inline std::atomic<long> JAM_SMS_ULTAH1{0};                    // "JAMSMSULTAH1" (time)
inline std::atomic<long> JAM_SMS_ULTAH2{0};                    // "JAMSMSULTAH2" (time)
inline std::atomic<long> JAM_SMS_ULTAH3{0};                    // "JAMSMSULTAH3" (time)
inline Text TANDA_TANGAN_ULTAH{QStringLiteral("T")};           // "TTDULTAH"
inline std::atomic<long> ID_MODEM_ULTAH{0};                    // "MDMSMSULTH"
inline Text ID_BAHASA{QStringLiteral("ID")};                   // "IDBAHASA" (2)
inline Text AKTIFKAN_FILTER_PREFIX{QStringLiteral("T")};       // "AKTFPREFIX"
inline Text FLAG_FILTER_PREFIX_LINTAS_OPERATOR{QStringLiteral("1")};  // "FPREFIXLINOP"
inline Text RUNAT_STARTUP{QStringLiteral("T")};                // "RUNATSTARTUP"
inline Text QUOTA_PILIHAN_DITUNDA{QStringLiteral("J")};        // "QSMSTUNDA": "J" hold to the hour's end, "D" seconds
inline std::atomic<long> QUOTA_PILIHAN_DITUNDA_DETIK{0};       // "QSMSTUNDADTK"
inline Text IMAGE_ABOUT;                                       // "IMGABOUT" (254)
inline Text IMAGE_SPLASH;                                      // "IMGSPLASH" (254)
inline Text TM_NOMOR_SERVER_KERBOSI;                           // "HPPXU1" (20)

// Last values of the several-modems settings form
inline Text TMP_MODEM_AUTO_SINKRON;                    // "TMPAUTOSINKRON"
inline std::atomic<long> TMP_MODEM_AUTO_SINKRON_X_DETIK{0};  // "TMPAUTOSINKRONDTK"
inline std::atomic<long> TMP_MODEM_KIRIM_TUNDA_DETIK{0};     // "TMPTUNDASMS" (pause seconds)
inline std::atomic<long> TMP_MODEM_KIRIM_TUNDA_SMS{0};       // "TMPTUNDADTK" (SMS count)
inline std::atomic<long> TMP_MODEM_LIMIT_SEND_JUMLAH_SMS{0}; // "TMPMDMLMTSEND"
inline std::atomic<long> TMP_MODEM_LIMIT_SEND_TANGGAL1{0};   // "TMPMDMLMTSENDTGL1" (date)
inline std::atomic<long> TMP_MODEM_LIMIT_SEND_TANGGAL2{0};   // "TMPMDMLMTSENDTGL2" (date)
inline std::atomic<long> TMP_MODEM_LIMIT_SEND_JAM1{0};       // "TMPMDMLMTSENDJAM1" (time)
inline std::atomic<long> TMP_MODEM_LIMIT_SEND_JAM2{0};       // "TMPMDMLMTSENDJAM2" (time)
inline Text TMP_MODEM_LIMIT_SEND_AKTIFKAN;             // "TMPMDMLMTAKTIF"

// Automatic answers
inline Text ISI_PESAN_AUTO_REPLY_GLOBAL;                          // "ARGLOBAL" (1600)
inline Text AKTIFKAN_AUTO_REPLY_GLOBAL{QStringLiteral("T")};      // "AKTARGLOBAL"
inline Text AKTIFKAN_AUTO_REPLY_KONTAK{QStringLiteral("T")};      // "AKTARKONTAK"
inline Text AUTO_REPLY_FLAG_SKIP_IF_SENT{QStringLiteral("T")};    // "ARSKIPJAM"
inline Flag AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT{1};               // "ARBATASJAM"
inline Text AUTO_REPLY_MODEM_KIRIM{QStringLiteral("2")};          // "ARMDMKRMOTO" (5)
inline std::atomic<long> AUTO_REPLY_MODEM_TERTENTU{9901};         // "ARMDMKE"
inline Text AKTIFKAN_AUTO_FORWARD_KONTAK{QStringLiteral("T")};    // "AKTAFKONTAK"
inline Text AKTIFKAN_AUTO_FORWARD_GRUP{QStringLiteral("T")};      // "AKTAFGRUP"
inline Text AKTIFKAN_AUTO_FORWARD_GLOBAL;                         // "AKTAFGBL"
inline std::atomic<long long> AUTO_FORWARD_GLOBAL_KODE_KONTAK{0}; // "AFKDKONTAK" (contact id)
inline std::atomic<long long> AUTO_FORWARD_GLOBAL_KODE_GRUP{0};   // "AFKDGRUP" (group id)
inline Text AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP;                   // "AFGKNTGRP": "K" contact, else group
inline Text AUTO_FORWARD_HEADER;                                  // "AFHEADER"
inline Text AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR;           // "AFNMRHRSTDF"
inline Text AUTO_FORWARD_FLAG_SKIP_IF_SENT{QStringLiteral("T")};  // "AFSKIPJAM"
inline Flag AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT{1};             // "AFBATASJAM"
inline Text AUTO_FORWARD_MODEM_KIRIM{QStringLiteral("2")};        // "AFMDMKRMOTO" (5)
inline std::atomic<long> AUTO_FORWARD_MODEM_TERTENTU{9901};       // "AFMDMKE"
inline Text AKTIFKAN_AUTO_RESPOND_FIXED{QStringLiteral("T")};     // "AKTARESPFX"
inline Text ISI_PESAN_AUTO_RESPOND_GLOBAL;                        // "ARESPSNGLO" (1600)
inline Text AUTO_RESPOND_FLAG_SKIP_IF_SENT{QStringLiteral("T")};  // "ARPSKIPJAM"
inline Flag AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT{1};             // "ARPBATASJAM"
inline Text AUTO_RESPOND_MODEM_KIRIM{QStringLiteral("2")};        // "ARSMDMKRMOTO" (5)
inline std::atomic<long> AUTO_RESPOND_MODEM_TERTENTU{9901};       // "AREMDMKE"
inline Text FLAG_AUTO_RESPOND_TIME{QStringLiteral("S")};          // "AUTORESPTM"
inline Text FLAG_AUTO_FORWARD_TIME{QStringLiteral("S")};          // "AUTOFWDTM"
inline Text KATA_KUNCI_SPAM_GLOBAL;                               // "SPAMGLO" (2048)
inline Text AKTIFKAN_SMS_SPAM_GLOBAL{QStringLiteral("T")};        // "SPAMAKTF"
inline Text AKTIFKAN_SMS_SPAM_KONTAK{QStringLiteral("T")};        // "SPAMAKTFKTK"

// Registration by SMS
inline std::atomic<long> REG_TANGGAL_BERLAKU_AWAL{0};   // "REGTGLAWL" (date)
inline std::atomic<long> REG_TANGGAL_BERLAKU_AKHIR{0};  // "REGTGLAKH" (date)
inline std::atomic<long> REG_JAM_BERLAKU_AWAL{0};       // "REGJAMAWL" (time)
inline std::atomic<long> REG_JAM_BERLAKU_AKHIR{0};      // "REGJAMAKH" (time)
inline Text REG_FORMAT_PENDAFTARAN;                     // "REGFORDAF" (50)
inline Text REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL{QStringLiteral("Maaf, fasilitas ini sudah berakhir.")};  // "REGSMSINTV"
inline Text REG_BALASAN_REG_FORMAT_TIDAK_VALID{
    QStringLiteral("Maaf, Format REG yang anda kirimkan salah atau tidak komplit.\r\nREG GAGAL.")};  // "REGSMSFORT"
inline Text REG_BALASAN_REG_FORMAT_VALID{QStringLiteral("Registrasi berhasil.\r\nTerima kasih.")};  // "REGSMSFOR"
inline Text REG_BALASAN_REG_GRUP_SALAH{QStringLiteral("Maaf, nama Grup tidak terdaftar.\r\nREG GAGAL.")};  // "REGSMSNOGRUP"
inline Text REG_BALASAN_REG_KOTA_SALAH{QStringLiteral("Maaf, nama Kota tidak terdaftar.\r\nREG GAGAL.")};  // "REGSMSNOCITY"
inline Text REG_AKTIFKAN{QStringLiteral("T")};                  // "REGAKTIF"
inline Text REG_AUTO_REPLY_DIJALANKAN{QStringLiteral("T")};     // "REGARJLN"
inline Text REG_AUTO_FORWARD_DIJALANKAN{QStringLiteral("T")};   // "REGAFJLN"
inline Text REG_AUTO_RESPOND_DIJALANKAN{QStringLiteral("T")};   // "REGAPJLN"
inline Text REG_MODEM_KIRIM{QStringLiteral("1")};               // "REGMDMKRM"
inline std::atomic<long> REG_MODEM_TERTENTU{0};                 // "REGMDMKRMTER"
inline Flag REG_BATASAN_JAM_SKIP_IF_SENT{1};                    // "REGBATASJAM"
inline Text REG_FLAG_SKIP_IF_SENT{QStringLiteral("T")};         // "REGSKIPJAM"
inline Text UNREG_BALASAN_FORMAT_TIDAK_VALID{QStringLiteral("UNREG GAGAL.")};               // "UREGFORMTV"
inline Text UNREG_BALASAN_FORMAT_VALID{QStringLiteral("UNREG BERHASIL.")};                  // "UREGFORMV"
inline Text UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR{QStringLiteral("Anda belum terdaftar di sistem.")};  // "UREGKONTDAF"
inline std::atomic<long> UNREG_ID_GRUP{0};                      // "UREGIDGRUP"
inline Text UNREG_PINDAHKAN_KE_GRUP{QStringLiteral("T")};       // "UREGMOVGRUP"
inline Text UNREG_AUTO_REPLY_DIJALANKAN{QStringLiteral("T")};   // "UREGARJLN"
inline Text UNREG_AUTO_FORWARD_DIJALANKAN{QStringLiteral("T")}; // "UREGAFJLN"

// Run-time state reset by the settings load
inline Flag FLAG_PAUSE_SENDING_OUTBOX{0};
inline std::atomic<long> POINTER_KIRIM_SMS{0};
inline Text STR_INFORMASI_MODEM;  // (1024)
inline Flag REQUEST_INBOX{0};     // busy marks of the list refresh
inline Flag REQUEST_SENT{0};
inline Flag REQUEST_OUTBOX{0};
inline Flag REQUEST_KONTAK{0};
inline Flag REQUEST_GRUP{0};
inline Flag REQUEST_SENTJADWAL{0};
inline Flag REQUEST_DRAFT{0};
inline Flag REQUEST_TEMPLATE{0};
inline Flag REQUEST_SPAM{0};
inline Flag REQUEST_BLACKLIST{0};
inline Flag JAM{0};               // hour of the quota count, 0..23
inline TextArray TMP_FILTER_MODEM; // per modem: the role loaded at start
inline FlagArray LAST_REQUEST;     // per modem
inline FlagArray COUNTER_DISPLAY_ERROR_SENDING_SMS_MODEM;
inline FlagArray MODEM_USSD_RUNNING;
inline LongArray ID_MODEM_QUEUE;

}  // namespace tavo::glo

// The masking account settings ("MASKUSER", "MASKPWD", "MASKPROV", "MASKWEBADDR",
// "MASKIDSEND", "MASKCONFIRM", "MASKJUMTH") are in common/glo_masking.h.

// Installation settings read by the modem engine.
namespace tavo::glo {
inline Text ID_TAILORMADE;                   // customer build id: "pxu", "qvx", "afsrv" or empty
inline Text LOG_COMPLETE{QStringLiteral("T")};  // "Y" = the modem component keeps its AT trace
inline Text FOOTER_SMS_LINE1;                // footer of SMS sent through a modem (deciphered); empty = none
inline Text FOOTER_SMS_LINE2;
}  // namespace tavo::glo

// Installation settings read by the notification thread (customer daily report).
namespace tavo::glo {
inline Text ID_INSTALASI;  // installation identifier sent in the daily report of the "pxu" build
}  // namespace tavo::glo

#pragma once
// Per-modem state shared by the modem threads and everybody who talks to a modem:
// request, busy and result codes, connection and device data, send pacing and quota,
// the SMS each modem handles now (gloinb::) and the three outbox slots.
// Arrays are indexed by the modem number 1..MAX_MODEM; entry MAX_MODEM + 1 is the
// connection wizard's slot; entry 0 is unused.
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "common/glo.h"

namespace tavo {

namespace glo {

inline constexpr int MODEM_SLOTS = MAX_MODEM + 2;

template <class T>
using PerModem = std::array<T, MODEM_SLOTS>;
using FlagArray = PerModem<Flag>;
using LongArray = PerModem<std::atomic<long>>;
using TextArray = PerModem<Text>;

inline bool isModem(long n) { return n >= 1 && n <= MAX_MODEM; }
inline bool isModemSlot(long n) { return n >= 1 && n < MODEM_SLOTS; }

// Request codes (REQUEST, NEXT_REQUEST).
enum Request : std::uint8_t {
    REQ_NONE = 0,
    REQ_SENDING = 3,
    REQ_INFO = 4,
    REQ_READ_INBOX = 5,
    REQ_CONNECT = 6,
    REQ_DISCONNECT = 7,
    REQ_DISCONNECT2 = 8,
    REQ_PREPARING = 10,
    REQ_DETECT_PORTS = 11,
    REQ_USSD = 13,
    REQ_AT_COMMAND = 14,
    REQ_SIGNAL = 15,
};
// Busy marks (FLAG_BUSY_MCORE).
enum Busy : std::uint8_t {
    BUSY_NONE = 0,
    BUSY_CONNECT = 100,
    BUSY_DISCONNECT = 101,
    BUSY_READ_INBOX = 102,
    BUSY_SENDING = 103,
    BUSY_USSD = 111,
    BUSY_AT_COMMAND = 112,
    BUSY_DETECT_PORTS = 113,
    BUSY_SIGNAL = 114,
};
// Result codes (REQUESTCOMPLETED).
enum Result : std::uint8_t {
    RES_NONE = 0,
    RES_SENT = 100,
    RES_SEND_FAILED = 101,
    RES_INBOX_READ = 103,
    RES_CONNECT_DONE = 104,
    RES_INFO_READ = 105,
    RES_DISCONNECTED = 106,
    RES_PORTS_DETECTED = 202,
    RES_USSD_DONE = 204,
    RES_AT_DONE = 205,
};

// --- Request hand-over and thread bookkeeping ---------------------------------
inline FlagArray REQUEST;
inline FlagArray NEXT_REQUEST;
inline FlagArray REQUESTCOMPLETED;
inline FlagArray FLAG_BUSY_MCORE;
inline TextArray FILTER_MODEM;  // role: "0" off, "1" receive only, "2" send and receive
inline LongArray ARR_MODEM_THREAD;
inline FlagArray FLAG_SMS_DIALOG;
inline FlagArray FLAG_MODEM_REQUEST_DISCONNECT;  // 1: the user switched the modem off
inline std::atomic<long> ID_MODEM_PANDUAN_KONEKSI{0};
inline std::atomic<long> COUNTER_SHUTDOWN_DIALOG_MODEM{0};

// --- Connection and error state -------------------------------------------------
inline FlagArray MODEM_CONNECTED;
inline FlagArray ERROR_KONEKSI;
inline TextArray ERRORCODE;
inline TextArray ERRORDESCRIPTION;
inline TextArray FLAG_STATUSBAR_MODEM;
inline Flag FLAG_LEFT_STATUSBAR_REFRESH{0};

// --- Serial settings (port: a device path such as /dev/ttyUSB0) and their twins ------
inline TextArray MODEM_PORT;
inline LongArray MODEM_BAUDRATE;
inline FlagArray MODEM_DATABITS;
inline TextArray MODEM_PARITY;
inline FlagArray MODEM_FLOWCONTROL;
inline TextArray MODEM_STOPBITS;
inline TextArray TMP_MODEM_PORT;
inline LongArray TMP_MODEM_BAUDRATE;
inline FlagArray TMP_MODEM_DATABITS;
inline TextArray TMP_MODEM_PARITY;
inline FlagArray TMP_MODEM_FLOWCONTROL;
inline TextArray TMP_MODEM_STOPBITS;
inline constexpr int MODEM_PORT_MAX = 255;  // characters a port path may hold

// --- Modem information --------------------------------------------------------------
inline TextArray MODEM_MANUFACTURER;
inline TextArray MODEM_MODEL;
inline TextArray MODEM_REVISION;
inline TextArray MODEM_IMEI;
inline TextArray MODEM_IMSI;
inline TextArray MODEM_SMSC_SIM;
inline TextArray MODEM_NETWORK;
inline TextArray OPERATOR_MODEM;
inline TextArray SHORT_DESKRIPSI_MODEM;
inline LongArray MODEM_SIGNAL;
inline LongArray MODEM_SIGNALDB;
inline LongArray MODEM_BATTERY;
inline TextArray MODEM_OWNNUMBER;

// Balance of the SIM (USSD balance check).
inline FlagArray BALANCE_CHECK_COMPATIBLE;
inline LongArray BALANCE_CREDIT;       // -1: the reply held no balance
inline LongArray BALANCE_ACTIVE_DATE;  // day number, 0 = none
inline LongArray BALANCE_CHECK_DATE;   // day number
inline LongArray BALANCE_CHECK_TIME;   // time number

// --- Request parameters and answers -----------------------------------------------------
inline TextArray USSD_STRING;
inline TextArray USSD_RESULT;
inline TextArray ATCOMMAND_STRING;
inline TextArray ATCOMMAND_RESULT;

struct AVAILABLE_PORT {
    QString PORT;  // device path
    QString MODEM_NAME;
    QString MODEL;
    QString IMSI;
    QString IMEI;
    QString OPERATOR;
    QString EXTRA;
    long PORT_NUMBER = 0;
};
inline Guarded<std::vector<AVAILABLE_PORT>> QAVAILABLEPORTS;
inline Flag FLAG_GLOBAL_QUEUE_AVAILABLE_PORTS_REFRESH{0};

// --- Outbox slots (change them only through the slot operations below) ------------------
inline FlagArray FLAG_BUFFER_ID_OUTBOX_KOSONG;
inline FlagArray FLAG_AUTO_SEND_OUTBOX_MODEM;
inline LongArray ID_OUTBOX_MODEM;
inline Flag FLAG_TOMBOL_OUTBOX_ENGINE{0};

// --- Send pacing, send limit window and hourly quota --------------------------------------
inline LongArray MODEM_KIRIM_TUNDA_SMS;
inline LongArray MODEM_KIRIM_TUNDA_DETIK;
inline LongArray MODEM_SMS_COUNTER;
inline FlagArray MODEM_KIRIM_TUNDA_WAIT_IDLE;
inline LongArray MODEM_KIRIM_TUNDA_COUNTER;
inline LongArray MODEM_KIRIM_TUNDA_JEDA_OUTBOX;
inline std::atomic<long> TIMER_SMS_SEND_OUTBOX_AWAL{0};
inline std::atomic<long> TIMER_SMS_SEND_OUTBOX_AKHIR{0};
inline TextArray MODEM_LIMIT_SEND_AKTIFKAN;
inline LongArray MODEM_LIMIT_SEND_TANGGAL1;  // day numbers
inline LongArray MODEM_LIMIT_SEND_TANGGAL2;
inline LongArray MODEM_LIMIT_SEND_JAM1;  // time numbers
inline LongArray MODEM_LIMIT_SEND_JAM2;
inline LongArray MODEM_LIMIT_SEND_JUMLAH_SMS;
inline LongArray MODEM_LIMIT_COUNTER_SMS;
inline LongArray QUOTA_MODEM;
inline LongArray COUNTER_QUOTA_MODEM;
inline FlagArray STATUS_QUOTA_MODEM;
inline LongArray COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM;
inline LongArray COUNTER_QUOTA_PILIHAN_DITUNDA_DETIK;

// --- Inbox reading --------------------------------------------------------------------
inline TextArray MODEM_AUTO_SINKRON;
inline LongArray MODEM_AUTO_SINKRON_X_DETIK;
inline LongArray COUNTER_SINKRON_SMS_MODEM;
inline Text FLAG_READ_SMS_MEMORY_ME{QStringLiteral("T")};
inline Flag COUNTER_SINKRON_SMS_TIDAK_UTUH{0};

struct SMS_PART {
    long DATE = 0;  // day number of the piece's time stamp
    long TIME = 0;  // time number
    std::uint8_t COUNT = 0;
};
inline Guarded<std::vector<SMS_PART>> QSMSPART;

// --- Settings of the modem component and their twins ----------------------------------
inline std::atomic<long> TIMEOUT{0};
inline Text VALIDITYPERIOD;
inline std::atomic<long> SMS_RETRY{0};
inline std::atomic<long> SMS_INTERVAL{0};
inline std::atomic<long> TIMER_ROUND_ROBIN{2000};
inline std::atomic<long> TMP_TIMEOUT{0};
inline Text TMP_VALIDITYPERIOD;
inline std::atomic<long> TMP_SMS_RETRY{0};
inline std::atomic<long> TMP_SMS_INTERVAL{0};

// --- Modem list queue shown by the modem configuration window ---------------------------
struct QMODEM_ROW {
    long MODEM = 0;
    QString DEVICE;      // up to 60
    QString CONNECTION;  // up to 30
    QString ROLE;        // up to 30
    QString OPERATOR;    // up to 30
    long QUOTA = 0;
};
inline Guarded<std::vector<QMODEM_ROW>> QMODEM;
inline Flag FLAG_GLOBAL_QUEUE_REFRESH{0};

}  // namespace glo

namespace gloinb {
// The SMS that modem n handles now; filled by the modem thread before it calls
// the operations that take a modem slot.
inline glo::TextArray INBOXSMS_NO_HANDPHONE;
inline glo::TextArray INBOXSMS_PESAN;
inline glo::TextArray INBOXSMS_SMSC;
inline glo::LongArray INBOXSMS_TANGGAL;  // day number
inline glo::LongArray INBOXSMS_JAM;      // time number
inline glo::TextArray INBOXSMS_TANGGAL_RFC;
}  // namespace gloinb

// --- Outbox slot operations (thread-safe) -------------------------------------------------
// Places id into a slot of the modem (1..MAX_MODEM); 1 placed, 0 not placed.
std::uint8_t SET_ID_OUTBOX_TO_MODEM(long modem, long idOutbox, std::uint8_t force, const QString& networkCode);
// Clears the three slots of one modem and marks them empty.
void KOSONGKAN_ARRAY_MODEM(long modem);
// Frees the first slot holding id and moves the search pointer one slot on.
void HAPUS_ARRAY_MODEM(long modem, long idOutbox);
// Clears the slots of every modem.
void KOSONGKAN_ARRAY_MODEM_ALL();

// Readers of the slots (slot 1..3).
long ARR_MODEM_OUTBOX(long modem, int slot);
QString ARR_MODEM_OUTBOX_MCC(long modem, int slot);
std::uint8_t POINTER_ARR_MODEM_OUTBOX(long modem);
void SET_POINTER_ARR_MODEM_OUTBOX(long modem, std::uint8_t slot);

// Puts every runtime entry of every modem back to its start value (program start, tests).
void resetModemState();

}  // namespace tavo

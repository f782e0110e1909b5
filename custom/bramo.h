#pragma once
// Customer features: the stock SMS of the "qvx" build and its report, the server-number
// keyword of the "pxu" build, and the external-database settings of one customer.
#include <QString>
#include <cstdint>

namespace tavo {

// --- Incoming SMS (called by the modem thread of the receiving modem) -----------------------
// "stok#" SMS: checks the slot's text and queues the confirmation or the format-error reply.
void TM_JORB_SANEK_PARSER_SMS_MASUK(const QString& text, std::uint8_t slot);
// 1 when text (read in upper case) has the stock report form, else 0.
std::uint8_t TM_JORB_SANEK_CEK_FORMAT_SMS(const QString& text);
// "regsrvpxu#" SMS: stores the new server number when the configured server number sent it.
void TM_KERBOSI_UPDATE_NOMOR_SERVER(std::uint8_t slot);

namespace bramo {

// The stock number text of a normalised stock SMS: the part after its first five characters
// and before its first "," (at most 10 characters; empty without a comma).
QString stockNumberText(const QString& text);
// That text as a whole number; 0 when it is not one.
long long stockNumber(const QString& numberText);
// The parser's acceptance on a text as it stands (no blanks removed).
bool stockTextValid(const QString& text);
// Reply texts.
QString stockAcceptedReply(long long n);
QString stockRefusedReply(long long n);

// The server number against which the keyword is checked: "HPPXU1" (through the global the
// settings load fills), else [tailormade] server_number of the program INI; "" when neither.
QString configuredServerNumber(const QString& iniPath);

}  // namespace bramo

// --- Windows ---------------------------------------------------------------------------------
// "Laporan Stok" (window kind 33), opened through the window table (BRAMO_INIT registers both);
// an open one is brought to the front.
void TM_JORB_SANEK_LAPORAN_STOK(const QString& flag);
// "Seting Database Eksternal - Vorskan Peldin" (window kind 138).
void SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN(const QString& flag);
// The library's own main window: empty, shown until it is closed.
void MAIN_TM_REPORT();

inline constexpr std::uint8_t WINDOW_KIND_LAPORAN_STOK = 33;
inline constexpr std::uint8_t WINDOW_KIND_DATABASE_EKSTERNAL = 138;

// Library lifetime: once per process. INIT registers the two windows in the window table.
void BRAMO_INIT();
void BRAMO_KILL();

}  // namespace tavo

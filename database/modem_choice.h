#pragma once
// Choosing a sending modem, the modem drop-down and list texts, the hourly quota count
// of each modem, and the modem information kept for the status windows.
#include <QString>
#include <cstdint>

namespace tavo {

inline constexpr long MODEM_OTOMATIS = 9901;   // automatic choice by number prefix
inline constexpr long MODEM_MASKING = 9903;    // masking gateway
inline constexpr long MODEM_TANPA_PILIHAN = 9900;  // no particular modem (as 9901)

// First modem with role "2" (realOnly: else 0); without realOnly 9901 when the prefix
// choice is on, else that modem, else 9903.
long GET_DEFAULT_MODEM(std::uint8_t realOnly = 0);
long GET_MODEM_BISA_KIRIM_SMS();
// A modem of the number's operator for 9901 and the like; the given modem otherwise.
long GET_MODEM_OTOMATIS_BY_PREFIX(const QString& number, long modem);
// 1 when the modem cannot send (the reason was shown), 0 when it can.
std::uint8_t CEK_MODEM(long modem);
QString SET_LIST_MODEM(std::uint8_t withoutSimultan = 0);
// Rebuilds glo::QMODEM (0) or refreshes the row of one modem.
void SET_GLOBAL_QUEUE_MODEM(long modem);

// Parts the quota counts for a text of that length (as the modem sends it).
long QUOTA_PART_COUNT(long length);
std::uint8_t QUOTA_OVER_LIMIT(long modem, const QString& text);
void ADD_COUNTER_QUOTA_SMS(long modem, long textLength);

void SET_MODEM_BALANCE_CHECK_NOT_COMPATIBLE(long modem);
void SET_MODEM_BALANCE_CREDIT_AND_DATE(long modem, const QString& ussdReply);
void CLEAR_MODEM_INFO(long modem);

}  // namespace tavo

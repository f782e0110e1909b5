#pragma once
// Duplicate-send check of the automatic answers and the hourly quota recount.
#include <QString>
#include <cstdint>

namespace tavo {

// 1 when the same text (prepared as the outbox stores it) went to the number within
// the last `hours` hours, both ends included; 0 when not, when hours is 0 or on failure.
std::uint8_t SKIP_IF_SENT(const QString& number, const QString& text, std::uint8_t hours);
// Recounts from sent the SMS parts each modem (1..MAX_MODEM) sent in the current clock
// hour, counted as the per-SMS quota count does, and marks modems whose quota is reached.
void HITUNG_QUOTA_SMS();

}  // namespace tavo

#pragma once
// Small shared services: the compose hand-over reset and two questions about the machine.
#include <cstdint>

namespace tavo {

// Empties the numbers, end number, text and contact name of the compose hand-over and
// zeroes its ids, flash flag and source code; the other hand-over fields stay.
void CLEAR_GLO_TEMP_SMS();

inline constexpr long SERVICE_RUNNING = 6;
inline constexpr long SERVICE_STOPPED = 1;
// State of the database server the program is set to use: SERVICE_RUNNING when it
// accepts the program's login, else SERVICE_STOPPED.
long ISRUNNING_SERVICE_TAVO_SMS();

// 1 on a 64-bit machine.
std::uint8_t ISWINDOWS64BIT();

}  // namespace tavo

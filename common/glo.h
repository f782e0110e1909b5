#pragma once
// Process-wide state shared by every library. Flags and codes are atomics,
// texts sit behind a mutex. Topic-specific globals live in the other glo_*.h
// headers of this folder.
#include <QString>
#include <atomic>
#include <cstdint>

#include "common/guarded.h"

namespace tavo::glo {

using Flag = std::atomic<std::uint8_t>;
using Text = Guarded<QString>;

inline constexpr int MAX_MODEM = 16;

// Set once shut-down is under way; every background loop ends when it sees it.
inline Flag FLAG_EXIT_PROGRAM{0};

// User-interface language: "Bahasa Indonesia" or "Inggris(English)".
inline Text BAHASA{QStringLiteral("Bahasa Indonesia")};
// Full path of the language file in use.
inline Text FILE_BAHASA;

inline const QString BAHASA_INDONESIA = QStringLiteral("Bahasa Indonesia");
inline const QString BAHASA_INGGRIS = QStringLiteral("Inggris(English)");

inline bool isEnglish() { return BAHASA.get() == BAHASA_INGGRIS; }

}  // namespace tavo::glo

#pragma once
// Number ranges of bulk ("massal") schedules.
#include <QString>

namespace tavo {

// Largest number of SMS one bulk schedule may queue at one firing.
inline constexpr qint64 MAX_MASSAL_NUMBERS = 10000;

enum class MassalRangeCheck {
    Ok,        // first..last, at most MAX_MASSAL_NUMBERS numbers
    Empty,     // last below first: nothing to send
    Invalid,   // a bound is not a number
    TooLarge,  // more than MAX_MASSAL_NUMBERS numbers
};

struct MassalRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 count() const { return last >= first ? last - first + 1 : 0; }
};

// Reads the two bounds as stored ("+6281..." or plain digits; a leading "+" is dropped).
MassalRangeCheck parseMassalRange(const QString& noAwal, const QString& noAkhir, MassalRange* range);
// The message for a refused range (Invalid or TooLarge) in the user's language; "" otherwise.
QString massalRangeMessage(MassalRangeCheck check, const QString& noAwal, const QString& noAkhir, bool english);

}  // namespace tavo

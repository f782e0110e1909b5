#pragma once
// Numbers written for people.
#include <QString>

namespace tavo {

// Whole number with a full stop between the thousands, whatever the desktop's locale:
// 1234567 -> "1.234.567".
QString groupThousands(qint64 value);

}  // namespace tavo

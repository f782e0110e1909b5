/*
 * Groups a number's digits in threes from the right; the minus sign is put back last.
 */
#include "utility/number_text.h"

namespace tavo {

QString groupThousands(qint64 value) {
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

}  // namespace tavo

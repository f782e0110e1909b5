/*
 * Decides from the driver's error number whether the connection counts as broken; some numbers
 * decide at once, others only after repeats.
 */
#include "modem/error_class.h"

namespace tavo::kiz {

int errorNumber(const QString& code) {
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    return ok ? c : 0;
}

bool ErrorClassifier::classify(const QString& code) {
    if (code.trimmed().isEmpty()) {
        repeated_ = 0;
        return false;
    }
    const int c = errorNumber(code);
    if (c >= 1001 && c <= 1024) {
        if (c == 1004 || c == 1005 || c == 1008 || c == 1020) {
            // Three errors such as 1004 return false and raise the count to 3; the fourth returns
            // true and starts over at 0.
            if (repeated_ >= 3) {
                repeated_ = 0;
                return true;
            }
            ++repeated_;
        }
        return false;
    }
    if (c >= 1 && c <= 16) return c == 1 || c == 2 || c == 3 || c == 6 || c == 13 || c == 14 || c == 15;
    return false;
}

}  // namespace tavo::kiz

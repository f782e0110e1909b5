#pragma once
// The check of a typed password against the program-lock password (glo::PASSWORD_UNLOCK).
#include <QString>

namespace tavo {

enum class LockPasswordBlanks {
    Trailing,  // trailing blanks do not count (the lock page)
    Both,      // blanks at both ends do not count (the password prompt)
};

// True when typed equals the lock password under the blank rule.
bool lockPasswordMatches(const QString& typed, LockPasswordBlanks blanks);

}  // namespace tavo

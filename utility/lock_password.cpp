/*
 * Compares typed and stored passwords after stripping both by the same blank rule; letter case
 * counts, and leading blanks count only under Trailing.
 */
#include "utility/lock_password.h"

#include "common/glo_settings.h"

namespace tavo {
namespace {

QString withoutTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

}  // namespace

bool lockPasswordMatches(const QString& typed, LockPasswordBlanks blanks) {
    const QString stored = glo::PASSWORD_UNLOCK.get();
    if (blanks == LockPasswordBlanks::Both) return typed.trimmed() == stored.trimmed();
    return withoutTrailingBlanks(typed) == withoutTrailingBlanks(stored);
}

}  // namespace tavo

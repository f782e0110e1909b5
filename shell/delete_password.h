#pragma once
// The delete-SMS password is kept as a salted slow hash:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". A stored value in any other
// form is an older clear password.
#include <QString>

namespace tavo {

inline constexpr int kDeletePasswordIterations = 100000;

// The stored form of a typed password (blanks at its ends removed), with a fresh salt.
QString hashDeletePassword(const QString& typed, int iterations = kDeletePasswordIterations);
bool isDeletePasswordHash(const QString& stored);
// True when typed (blanks at its ends removed, letter case counts) is the stored password.
// An empty stored value accepts an empty typed text.
bool deletePasswordMatches(const QString& typed, const QString& stored);

}  // namespace tavo

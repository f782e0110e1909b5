#pragma once
// Removing blanks (only the space character) at both ends of a text.
#include <QString>

namespace tavo {

inline QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

// At most n characters of s, never ending between the two halves of a surrogate pair.
inline QString leftChars(const QString& s, qsizetype n) {
    if (s.size() <= n) return s;
    if (n > 0 && s[n - 1].isHighSurrogate()) --n;
    return s.left(n);
}

}  // namespace tavo

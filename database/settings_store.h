#pragma once
// The key/value settings of konfigurasi_tavo. Any thread may call these; each call
// runs its statement on the calling thread's connection at once (no cache).
#include <QString>

namespace tavo {

inline constexpr int KONFIGURASI_KEY_LENGTH = 20;
inline constexpr int KONFIGURASI_VALUE_LENGTH = 1600;

// Value of key (first 20 characters count); "" when the key has no row or the select
// failed (ok, when given, tells which).
QString GET_KONFIGURASI_TAVO(const QString& key, bool* ok = nullptr);

// Stores value (cut to 1600 characters) under key (cut to 20) in one insert-or-update.
// Returns true only when the row holds the value afterwards.
bool UPDATE_KONFIGURASI_TAVO(const QString& key, const QString& value);

// The three passwords ("PWDUNLOCK", "PWDHPSSMS", "MASKPWD") are kept enciphered in the
// table: UPDATE stores them protected and GET gives back their usable values.
// A password longer than the cipher holds is refused with this message (and a false result).
bool isProtectedSettingKey(const QString& key);
QString cipherTooLongMessage();
QString protectSettingValue(const QString& value);
// A value stored in clear by an earlier installation comes back unchanged.
QString unprotectSettingValue(const QString& stored);

// text cut to at most n characters (code points; a surrogate pair is never split).
QString cutToCharacters(const QString& text, int n);

}  // namespace tavo

#pragma once
// Texts of the compose windows: the Indonesian text is the default, the language file
// (section "Kirim") gives the other language.
#include <QString>

#include "utility/vum.h"

namespace tavo::sent {

inline QString T(const char* key, const char* indonesian) {
    return GL(QStringLiteral("Kirim"), QString::fromLatin1(key), QString::fromUtf8(indonesian));
}

// Window kinds of this library in the open-window registry (several may be open).
enum WindowKind : std::uint8_t {
    KIND_KIRIM_SMS_KONTAK = 201,
    KIND_KIRIM_SMS_GRUP = 202,
    KIND_KIRIM_SMS_FILTER = 203,
    KIND_KIRIM_SMS_EXCEL = 204,
    KIND_KIRIM_SMS_FORWARD = 205,
    KIND_SMS_DETIL_INBOX = 206,
    KIND_SEJARAH_SMS = 207,
    KIND_PENCARIAN_SMS = 208,
    KIND_CARI_KONTAK = 209,
};

}  // namespace tavo::sent

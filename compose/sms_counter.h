#pragma once
// The counter beside a text being written: characters and SMS parts as the modem
// splits the text (GSM alphabet: 160/153, an extension character counts two;
// otherwise 70/67).
#include <QString>

namespace tavo::sent {

struct SmsCount {
    long characters = 0;  // septets for a GSM text, UTF-16 units otherwise
    bool unicode = false;
    QString parts;  // "1 SMS", "(2 SMS)", "-106 kar (2 SMS)"
};

// Counts the trimmed text plus the signature.
SmsCount countSms(const QString& text, const QString& signature);
// The counter's text: "160 karakter, 1 SMS" (Unicode: "... , Unicode").
QString counterText(const SmsCount& c);

}  // namespace tavo::sent

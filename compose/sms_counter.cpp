/*
 * Measures trimmed text plus signature and words the result for the label. countSms picks the unit
 * by whether the whole text fits the GSM alphabet, so one foreign character, even in the
 * signature, switches it to the 70/67 limits.
 */
#include "compose/sms_counter.h"

#include "modemwrap/gsm_charset.h"
#include "utility/text_blanks.h"
#include "utility/vum.h"

namespace tavo::sent {
namespace {

// With 70/67, 134 divides evenly into "(2 SMS)", while 71 gives "-63 kar (2 SMS)", the room left
// in the last part.
QString partsText(long n, long single, long part) {
    if (n <= single) return QStringLiteral("1 SMS");
    if (n % part == 0) return QStringLiteral("(%1 SMS)").arg(n / part);
    const long parts = n / part + 1;
    return QStringLiteral("-%1 kar (%2 SMS)").arg(parts * part - n).arg(parts);
}

}  // namespace

SmsCount countSms(const QString& text, const QString& signature) {
    SmsCount c;
    const QString full = trimBlanks(text) + signature;
    const std::u32string cps = full.toStdU32String();
    if (gsm::isGsm7Encodable(cps)) {
        for (char32_t cp : cps) c.characters += long(gsm::septetsOf(cp).size());
        c.parts = COUNT_KARAKTER_SMS(c.characters);
    } else {
        c.unicode = true;
        // A character outside the basic plane, such as an emoji, counts two here.
        c.characters = long(full.size());
        c.parts = partsText(c.characters, 70, 67);
    }
    return c;
}

QString counterText(const SmsCount& c) {
    QString s = GL(QStringLiteral("Kirim"), QStringLiteral("Karakter"), QStringLiteral("%1 karakter, %2"))
                    .arg(c.characters)
                    .arg(c.parts);
    if (c.unicode) s += QStringLiteral(", Unicode");
    return s;
}

}  // namespace tavo::sent

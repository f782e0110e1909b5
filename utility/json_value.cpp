/*
 * Finds a value by plain text search, without parsing the JSON: it locates the key, cuts a window
 * from there, then looks for the colon, the quotes and the comma or brace that ends the value.
 * Searching is done on a lower-case copy of equal length, so the positions also fit the original
 * text, from which the value is taken.
 */
#include "utility/json_value.h"

#include "utility/text_blanks.h"

namespace tavo {
namespace {

// Lower case character by character, so positions stay those of the original text.
QString lowerSameLength(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toLower();
    return out;
}

}  // namespace

QString GET_JSON_VALUE(const QString& json, const QString& key, long maxLength) {
    const QString k = lowerSameLength(trimBlanks(key));
    if (k.isEmpty()) return QStringLiteral("ERR_JSON_PARSER_NO_KEY_PASS");
    const QString text = json.left(2048);
    const QString lower = lowerSameLength(text);
    qsizetype start = lower.indexOf(u'"' + k + u'"');
    if (start < 0) start = lower.indexOf(u'\'' + k + u'\'');
    if (start < 0) start = lower.indexOf(k);
    if (start < 0) return QStringLiteral("ERR_JSON_PARSER_NO_KEY_FOUND");

    if (maxLength <= 0) maxLength = 254;
    // The extra 10 leaves room for quotes, colon and blanks. A value whose comma or brace lies
    // beyond this window ends in ERR_JSON_PARSER_INVALID_VALUE1.
    const QString piece = text.mid(start, qsizetype(std::min<long>(maxLength, 2048)) + k.size() + 10);
    const qsizetype colon = piece.indexOf(u':');
    if (colon < 0) return QStringLiteral("ERR_JSON_PARSER_NO_KEY_COLON");

    qsizetype q1 = piece.indexOf(u'"', colon + 1);
    qsizetype q2 = -1;
    if (q1 >= 0) {
        q2 = piece.indexOf(u'"', q1 + 1);
    } else {
        q1 = piece.indexOf(u'\'', colon + 1);
        if (q1 >= 0) q2 = piece.indexOf(u'\'', q1 + 1);
    }
    qsizetype comma = piece.indexOf(u',', colon + 1);
    // A comma inside the quotes is part of the value: for "msg":"a, b","n":5 the search moves on
    // to the comma after the closing quote.
    if (comma >= 0 && q1 >= 0 && q2 >= 0 && comma > q1 && comma < q2) comma = piece.indexOf(u',', q2 + 1);
    const qsizetype brace = piece.indexOf(u'}', colon + 1);
    qsizetype end = -1;
    if (comma >= 0 && brace >= 0) end = std::min(comma, brace);
    else end = comma >= 0 ? comma : brace;
    if (end < 0) return QStringLiteral("ERR_JSON_PARSER_INVALID_VALUE1");

    QString value;
    // A first quote beyond the end belongs to the next key, as in "n":5,"m":"x", so the value is
    // unquoted and runs up to the end.
    if (q1 < 0 || q1 > end) value = piece.mid(colon + 1, end - colon - 1);
    else if (q2 >= 0) value = piece.mid(q1 + 1, q2 - q1 - 1);
    else return QStringLiteral("ERR_JSON_PARSER_INVALID_VALUE2");

    value = trimBlanks(value);
    if (value.startsWith(QLatin1String("\r\n"))) value.remove(0, 2);
    if (value.endsWith(QLatin1String("\r\n"))) value.chop(2);
    if (value.startsWith(u'\t')) value.remove(0, 1);
    if (value.endsWith(u'\t')) value.chop(1);
    return value.left(2048);
}

}  // namespace tavo

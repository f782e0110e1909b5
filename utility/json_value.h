#pragma once
// One value out of a flat JSON object (no nesting, no arrays).
#include <QString>

namespace tavo {

// The value of key in json (the key's case is ignored), or one of the error texts
// "ERR_JSON_PARSER_NO_KEY_PASS", "ERR_JSON_PARSER_NO_KEY_FOUND", "ERR_JSON_PARSER_NO_KEY_COLON",
// "ERR_JSON_PARSER_INVALID_VALUE1" (no end of the value), "ERR_JSON_PARSER_INVALID_VALUE2"
// (no closing quote). maxLength bounds the value (0: 254).
QString GET_JSON_VALUE(const QString& json, const QString& key, long maxLength = 0);

}  // namespace tavo

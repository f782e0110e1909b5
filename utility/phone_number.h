#pragma once
// Phone numbers in the stored international form, operators, and the SMS part count.
#include <QString>
#include <cstdint>

namespace tavo {

// The number with the country prefix glo::PREFIX_NEGARA (short codes, numbers that start
// with a letter and numbers that already start with "+" stay as they are). At most 20 characters.
QString ADD_PREFIX_NEGARA(const QString& number);
// The same with an explicit prefix.
QString addPrefixNegara(const QString& number, const QString& prefix);
// SQL expression of a stored prefix column (e.g. "pa.prefix_nomor") in the form numbers are
// stored in: a leading "0", or a leading pair of the country code's digits, becomes the country
// prefix ("0852" and "62852" read as "+62852"); other prefixes stay as stored.
QString prefixNomorSql(const QString& column);
// The same rule applied to one prefix text.
QString prefixNomorForm(const QString& prefix);

// 1 for a mobile number ("+" or "0" first, digits after, fourth character not "0") or a
// short code of up to 6 digits; else 0.
std::uint8_t VALID_NOMOR_HANDPHONE(const QString& number);
// The digits of text, a leading "+" kept; at most 20 characters.
QString PADTONUMBER(const QString& text);
// The first phone number (11 to 14 characters of "+" and digits) found in text, or "".
QString GET_NOMOR_HP_FROM_STRING(const QString& text);
QString getNomorHpFromString(const QString& text, const QString& prefix);
// Part count shown beside a text of the given length: "1 SMS", "(2 SMS)", "-106 kar (2 SMS)".
QString COUNT_KARAKTER_SMS(long length);

// Operator names from the tables prefix_area and operator; "" when unknown or on failure.
QString GET_NAMA_OPERATOR_BY_HP(const QString& number);
QString GET_NAMA_OPERATOR_BY_MCC(const QString& networkCode);
QString GET_NAMA_OPERATOR_SINGKAT_BY_MCC(const QString& networkCode, std::uint8_t unused = 0);

}  // namespace tavo

// GSM 03.38 default alphabet, its extension table and UTF-8/UTF-16 helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::gsm {

// Code points of a UTF-8 text; invalid bytes become U+FFFD.
std::u32string utf8ToCodePoints(std::string_view utf8);
std::string codePointsToUtf8(std::u32string_view cps);
void appendUtf8(std::string& out, char32_t cp);

// Septets (0..127) of a code point in the default alphabet: one septet, or the
// escape 0x1B and one septet for the extension table. Empty when not encodable.
std::vector<uint8_t> septetsOf(char32_t cp);
bool isGsm7Encodable(std::u32string_view text);

// Septet string of a text that is fully encodable (callers check first).
std::vector<uint8_t> encodeGsm7(std::u32string_view text);
// Text of a septet string; an escape at the end or before an unknown
// extension code gives the base character (a lone trailing escape a blank).
std::u32string decodeGsm7(const std::vector<uint8_t>& septets);

// UTF-16 code units of a text (surrogate pairs above U+FFFF).
std::u16string toUtf16(std::u32string_view text);
// Code points of UTF-16 units; unpaired surrogates become U+FFFD.
std::u32string fromUtf16(std::u16string_view units);

// Packing of septets into octets, starting at septet position `startSeptet`
// (the room before it is left zero for a user data header).
std::vector<uint8_t> packSeptets(const std::vector<uint8_t>& septets, size_t startSeptet = 0);
// `count` septets read from `octets` starting at septet position `startSeptet`;
// nullopt when the octets are too short.
std::optional<std::vector<uint8_t>> unpackSeptets(const uint8_t* octets, size_t octetCount,
                                                  size_t startSeptet, size_t count);

std::string toHex(const std::vector<uint8_t>& bytes);
// Bytes of a hex text (either case); nullopt on odd length or a non-hex digit.
std::optional<std::vector<uint8_t>> fromHex(std::string_view hex);

}  // namespace tavo::gsm

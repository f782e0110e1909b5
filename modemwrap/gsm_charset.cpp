/*
 * Converts text between UTF-8, UTF-16, Unicode code points and the 7-bit GSM alphabet, and packs
 * the 7-bit codes into octets. Code points are the middle form: outgoing text goes through
 * utf8ToCodePoints, encodeGsm7 and packSeptets, incoming text through unpackSeptets, decodeGsm7
 * and codePointsToUtf8. Nothing is kept between calls; the two tables are constant. Bad Unicode
 * input is replaced by U+FFFD, while unpackSeptets and fromHex refuse bad input with nullopt.
 */
#include "modemwrap/gsm_charset.h"

#include <array>

namespace tavo::gsm {

namespace {

constexpr char32_t kEsc = 0x1B;

// The index is the septet value, so the order must not change. The escape fills its own place 0x1B
// to keep the later entries aligned.
constexpr std::array<char32_t, 128> kBase = {
    U'@',    U'\u00A3', U'$',      U'\u00A5', U'\u00E8', U'\u00E9', U'\u00F9', U'\u00EC',
    U'\u00F2', U'\u00C7', U'\n',   U'\u00D8', U'\u00F8', U'\r',     U'\u00C5', U'\u00E5',
    U'\u0394', U'_',      U'\u03A6', U'\u0393', U'\u039B', U'\u03A9', U'\u03A0', U'\u03A8',
    U'\u03A3', U'\u0398', U'\u039E', kEsc,     U'\u00C6', U'\u00E6', U'\u00DF', U'\u00C9',
    U' ',    U'!',      U'"',      U'#',      U'\u00A4', U'%',      U'&',      U'\'',
    U'(',    U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',    U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',    U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'\u00A1', U'A',    U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',    U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',    U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',    U'Y',      U'Z',      U'\u00C4', U'\u00D6', U'\u00D1', U'\u00DC', U'\u00A7',
    U'\u00BF', U'a',    U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',    U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',    U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',    U'y',      U'z',      U'\u00E4', U'\u00F6', U'\u00F1', U'\u00FC', U'\u00E0',
};

struct ExtEntry {
  uint8_t septet;
  char32_t cp;
};
constexpr std::array<ExtEntry, 10> kExt = {{
    {0x0A, U'\f'}, {0x14, U'^'}, {0x28, U'{'}, {0x29, U'}'}, {0x2F, U'\\'},
    {0x3C, U'['},  {0x3D, U'~'}, {0x3E, U']'}, {0x40, U'|'}, {0x65, U'\u20AC'},
}};

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF have no valid UTF-8 form, so the replacement character is
  // written instead, as three bytes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t len = 0;
    char32_t cp = 0;
    // Smallest code point that needs this length; anything below it is an overlong form and is
    // rejected after the loop.
    char32_t min = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one U+FFFD for its first byte, and the scan
    // goes on with the next byte.
    if (i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC, the euro sign.
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Moves on by one byte only, so a valid character right after a broken lead byte is still
      // found.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string codePointsToUtf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) appendUtf8(out, cp);
  return out;
}

std::vector<uint8_t> septetsOf(char32_t cp) {
  // The escape code point itself counts as not encodable; as a lone septet it would change the
  // meaning of the one after it. The euro sign is found in the second table and gives 1B 65.
  if (cp != kEsc) {
    for (size_t i = 0; i < kBase.size(); ++i)
      if (kBase[i] == cp) return {static_cast<uint8_t>(i)};
  }
  for (const auto& e : kExt)
    if (e.cp == cp) return {0x1B, e.septet};
  return {};
}

bool isGsm7Encodable(std::u32string_view text) {
  for (char32_t cp : text)
    if (septetsOf(cp).empty()) return false;
  return true;
}

std::vector<uint8_t> encodeGsm7(std::u32string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    const auto s = septetsOf(cp);
    // A character without septets adds nothing here and would vanish silently, hence the need to
    // call isGsm7Encodable first.
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

std::u32string decodeGsm7(const std::vector<uint8_t>& septets) {
  std::u32string out;
  out.reserve(septets.size());
  for (size_t i = 0; i < septets.size(); ++i) {
    const uint8_t s = septets[i] & 0x7F;
    if (s != 0x1B) {
      out.push_back(kBase[s]);
      continue;
    }
    if (i + 1 >= septets.size()) {
      out.push_back(U' ');
      break;
    }
    const uint8_t e = septets[++i] & 0x7F;
    char32_t cp = 0;
    for (const auto& x : kExt)
      if (x.septet == e) cp = x.cp;
    // No table entry has code point 0, so 0 means not found. A second escape becomes a blank,
    // because the base table holds only the escape itself at that place.
    if (cp == 0) cp = (e == 0x1B) ? U' ' : kBase[e];
    out.push_back(cp);
  }
  return out;
}

std::u16string toUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // The 20 bits left are split in two halves of ten: U+1F600 leaves 0xF600 and gives D83D
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::u32string fromUtf16(std::u16string_view u) {
  std::u32string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    const char16_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
        out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00));
        ++i;
      } else {
        out.push_back(0xFFFD);
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Septets are laid down lowest bit first: 68 65 becomes E8 32. With startSeptet 7 the first 49
// bits stay zero, which is room for a six-octet header and one fill bit.
std::vector<uint8_t> packSeptets(const std::vector<uint8_t>& septets, size_t startSeptet) {
  const size_t totalBits = (startSeptet + septets.size()) * 7;
  std::vector<uint8_t> out((totalBits + 7) / 8, 0);
  for (size_t i = 0; i < septets.size(); ++i) {
    const size_t bit = (startSeptet + i) * 7;
    const size_t byte = bit / 8;
    const size_t shift = bit % 8;
    const unsigned v = septets[i] & 0x7F;
    out[byte] |= static_cast<uint8_t>(v << shift);
    // From shift 2 on, the seven bits no longer fit in one octet and the upper ones go to the
    // next. The rounded-up size guarantees that this octet exists.
    if (shift > 1) out[byte + 1] |= static_cast<uint8_t>(v >> (8 - shift));
  }
  return out;
}

std::optional<std::vector<uint8_t>> unpackSeptets(const uint8_t* octets, size_t octetCount,
                                                  size_t startSeptet, size_t count) {
  const size_t endBits = (startSeptet + count) * 7;
  // This check also covers the read of the following octet in the loop. A count of 160 from
  // position 0 needs 140 octets.
  if ((endBits + 7) / 8 > octetCount) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t bit = (startSeptet + i) * 7;
    const size_t byte = bit / 8;
    const size_t shift = bit % 8;
    unsigned v = octets[byte] >> shift;
    if (shift > 1) v |= static_cast<unsigned>(octets[byte + 1]) << (8 - shift);
    out.push_back(static_cast<uint8_t>(v & 0x7F));
  }
  return out;
}

std::string toHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

std::optional<std::vector<uint8_t>> fromHex(std::string_view hex) {
  // An empty text passes and gives an empty vector, which is different from nullopt.
  if (hex.size() % 2 != 0) return std::nullopt;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nib(hex[i]);
    const int lo = nib(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>((hi << 4) | lo));
  }
  return out;
}

}  // namespace tavo::gsm

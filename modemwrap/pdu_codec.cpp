/*
 * Translates between the hexadecimal PDU text a GSM modem exchanges and plain values such as
 * number, UTF-8 text, times and status. Decoding starts in decodePdu, which walks the octets front
 * to back with one Reader, so the helpers must be called in the field order of the message.
 * Encoding builds octet vectors field by field and turns them into hex at the end; encodeSubmit
 * also picks the alphabet and splits long texts. Failures come back as an empty optional or as an
 * error text in the result, and a decode result holds a PDU only when the whole parse succeeded.
 * The functions here share no state between calls.
 */
#include "modemwrap/pdu_codec.h"

#include <cstdio>

#include "modemwrap/gsm_charset.h"

namespace tavo::gsm {

namespace {

// Bounds-checked reader over the octets of a PDU.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  // The second comparison catches a wrap-around of pos_ + n for a huge n, which would otherwise
  // pass the first one. A read that fails here leaves pos_ where it was.
  bool has(size_t n) const { return pos_ + n <= b_.size() && pos_ + n >= pos_; }
  std::optional<uint8_t> byte() {
    if (!has(1)) return std::nullopt;
    return b_[pos_++];
  }
  std::optional<std::vector<uint8_t>> bytes(size_t n) {
    if (!has(n)) return std::nullopt;
    std::vector<uint8_t> out(b_.begin() + static_cast<long>(pos_),
                             b_.begin() + static_cast<long>(pos_ + n));
    pos_ += n;
    return out;
  }
  size_t remaining() const { return b_.size() - pos_; }
  // Raw pointer to the unread octets, without a bounds check; pair it with remaining() before
  // reading through it.
  const uint8_t* here() const { return b_.data() + pos_; }

 private:
  // Held by reference, so the vector must outlive the reader, as the local octets in decodePdu do.
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
};

// Nibble 15 is the filler of an odd digit count and has no character; '\0' tells decodeBcdNumber
// to stop there.
char bcdDigit(unsigned nibble) {
  static const char* d = "0123456789*#abc";
  return nibble < 15 ? d[nibble] : '\0';
}

// The low nibble of an octet is the earlier digit: 0x21 0xF3 reads as "123", the F ending it.
// digitCount stops the loop when the field states fewer digits than the octets could hold.
std::string decodeBcdNumber(const std::vector<uint8_t>& octets, size_t digitCount) {
  std::string out;
  for (size_t i = 0; i < octets.size() && out.size() < digitCount; ++i) {
    const char lo = bcdDigit(octets[i] & 0x0F);
    if (!lo) break;
    out.push_back(lo);
    if (out.size() >= digitCount) break;
    const char hi = bcdDigit(octets[i] >> 4);
    if (!hi) break;
    out.push_back(hi);
  }
  return out;
}

// Address field (originator, destination, recipient): digit count, type, digits.
std::optional<std::string> readAddress(Reader& r) {
  // The length counts digits (semi-octets), not octets and not the type octet, so 11 digits take
  // (11 + 1) / 2 = 6 octets. This differs from readSmsc, where the length is in octets.
  const auto len = r.byte();
  const auto type = r.byte();
  if (!len || !type) return std::nullopt;
  if (*len > 20) return std::nullopt;  // at most 20 semi-octets
  const size_t octets = (*len + 1u) / 2u;
  const auto data = r.bytes(octets);
  if (!data) return std::nullopt;
  if (((*type >> 4) & 0x07) == 0x05) {  // alphanumeric, packed 7-bit
    // Semi-octets hold 4 bits and characters 7, so a length of 20 gives 80 / 7 = 11 characters.
    // Rounding down drops the padding bits that encodeAddress rounded up for.
    const size_t septets = (*len * 4u) / 7u;
    const auto s = unpackSeptets(data->data(), data->size(), 0, septets);
    if (!s) return std::nullopt;
    return codePointsToUtf8(decodeGsm7(*s));
  }
  std::string digits = decodeBcdNumber(*data, *len);
  // Type-of-number 1 (as in type octet 0x91) means international. The '+' is not among the digits,
  // so it is put back here, but not in front of an empty number.
  if (((*type >> 4) & 0x07) == 0x01 && !digits.empty()) digits.insert(digits.begin(), '+');
  return digits;
}

// The length octet counts the type octet plus the digit octets. Zero is a valid case, a PDU
// without a service centre address, and gives an empty string rather than a failure.
std::optional<std::string> readSmsc(Reader& r) {
  const auto len = r.byte();
  if (!len) return std::nullopt;
  if (*len == 0) return std::string();
  if (*len > 12) return std::nullopt;
  const auto body = r.bytes(*len);
  if (!body) return std::nullopt;
  const uint8_t type = (*body)[0];
  std::vector<uint8_t> digitsOctets(body->begin() + 1, body->end());
  // There is no digit count in this field, so two digits per octet is the upper limit and the
  // filler nibble ends an odd number.
  std::string digits = decodeBcdNumber(digitsOctets, digitsOctets.size() * 2);
  if (((type >> 4) & 0x07) == 0x01 && !digits.empty()) digits.insert(digits.begin(), '+');
  return digits;
}

// Seven octets with swapped digits: 0x42 is 24. A nibble above 9 in the first six rejects the
// stamp, but month, day and hour are not checked for range. The year stays two digits.
std::optional<TimeStamp> readTimeStamp(Reader& r) {
  const auto b = r.bytes(7);
  if (!b) return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    const int lo = (*b)[i] & 0x0F;  // tens
    const int hi = (*b)[i] >> 4;    // units
    if (lo > 9 || hi > 9) return std::nullopt;
    v[i] = lo * 10 + hi;
  }
  TimeStamp ts{v[0], v[1], v[2], v[3], v[4], v[5], 0};
  const uint8_t tz = (*b)[6];
  // The zone counts quarter hours, and bit 3 of the tens nibble is the sign, hence the mask 0x07.
  // 0x80 gives 8 quarters, +2 hours; 0x8A gives 2 * 10 + 8 = 28 with the sign set, -7 hours.
  const int q = (tz & 0x07) * 10 + ((tz >> 4) & 0x0F);
  ts.tzQuarters = (tz & 0x08) ? -q : q;
  return ts;
}

struct DcsInfo {
  Alphabet alphabet = Alphabet::Gsm7;
  // -1 means that the coding octet carries no message class; otherwise 0..3, where 0 is a flash
  // SMS.
  int messageClass = -1;
  bool compressed = false;
};

// Groups not handled below keep the defaults: 7-bit alphabet, no class, not compressed. For
// instance 0x18 falls in the general group and gives UCS2 with class 0.
DcsInfo readDcs(uint8_t dcs) {
  DcsInfo d;
  const int group = dcs >> 4;
  if (group <= 0x07) {  // general data coding, possibly marked for automatic deletion
    d.compressed = (dcs & 0x20) != 0;
    // The low two bits are a class only when bit 4 is set; without it they must not be read as
    // one.
    if (dcs & 0x10) d.messageClass = dcs & 0x03;
    switch ((dcs >> 2) & 0x03) {
      case 1: d.alphabet = Alphabet::Data8; break;
      case 2: d.alphabet = Alphabet::Ucs2; break;
      default: d.alphabet = Alphabet::Gsm7; break;
    }
  } else if (group == 0x0E) {
    d.alphabet = Alphabet::Ucs2;
  } else if (group == 0x0F) {
    d.alphabet = (dcs & 0x04) ? Alphabet::Data8 : Alphabet::Gsm7;
    d.messageClass = dcs & 0x03;
  }
  return d;
}

// Walks the elements of a user data header, given without its leading length octet. Elements other
// than the two concatenation forms are skipped by their length, and one that runs past the end
// stops the walk.
void parseHeader(const std::vector<uint8_t>& h, UserData& ud) {
  size_t i = 0;
  while (i + 2 <= h.size()) {
    const uint8_t iei = h[i];
    const uint8_t len = h[i + 1];
    if (i + 2 + len > h.size()) break;
    const uint8_t* d = h.data() + i + 2;
    if (iei == 0x00 && len == 3) {
      Concat c{d[0], d[1], d[2], false};
      // A part number of 0 or above the total is ignored, so the text is then treated as an
      // ordinary single message instead of failing the decode.
      if (c.total >= 1 && c.sequence >= 1 && c.sequence <= c.total) ud.concat = c;
    } else if (iei == 0x08 && len == 4) {
      Concat c{(d[0] << 8) | d[1], d[2], d[3], true};
      if (c.total >= 1 && c.sequence >= 1 && c.sequence <= c.total) ud.concat = c;
    }
    i += 2u + len;
  }
}

// User data length and user data as the remaining octets of a PDU.
std::optional<UserData> readUserData(Reader& r, uint8_t dcs, bool udhi, std::string& err) {
  const auto udl = r.byte();
  if (!udl) {
    err = "user data length missing";
    return std::nullopt;
  }
  const DcsInfo info = readDcs(dcs);
  UserData ud;
  ud.alphabet = info.alphabet;
  ud.messageClass = info.messageClass;
  // Taken after the length octet has been read, so data points at the first octet of user data.
  // The reader is not advanced past it, and octets behind the stated length are ignored.
  const uint8_t* data = r.here();
  const size_t avail = r.remaining();
  // For plain 7-bit text the length counts septets, for the other codings octets, so the two cases
  // need separate limits: 160 septets or 140 octets. Compressed 7-bit data goes down the octet
  // path and ends up as Data8.
  if (info.alphabet == Alphabet::Gsm7 && !info.compressed) {
    if (*udl > 160) {
      err = "user data length too large";
      return std::nullopt;
    }
    // Rounds up to whole octets: 160 septets give 1127 / 8 = 140.
    const size_t octets = (*udl * 7u + 7u) / 8u;
    if (octets > avail) {
      err = "user data truncated";
      return std::nullopt;
    }
    size_t start = 0;
    if (udhi) {
      // data[0] is the header length without itself. Testing octets first keeps an empty user data
      // field from being read.
      if (octets < 1 || data[0] + 1u > octets) {
        err = "user data header too long";
        return std::nullopt;
      }
      parseHeader(std::vector<uint8_t>(data + 1, data + 1 + data[0]), ud);
      // Text begins at the next septet boundary after the header. A length octet of 5 means 6
      // octets, 48 bits, so (48 + 6) / 7 = 7 septets are skipped, the last of them partly fill
      // bits.
      start = ((data[0] + 1u) * 8u + 6u) / 7u;
      if (start > *udl) {
        err = "user data header too long";
        return std::nullopt;
      }
    }
    const auto septets = unpackSeptets(data, octets, start, *udl - start);
    if (!septets) {
      err = "user data truncated";
      return std::nullopt;
    }
    ud.text = codePointsToUtf8(decodeGsm7(*septets));
    return ud;
  }
  if (*udl > 140 || *udl > avail) {
    err = *udl > 140 ? "user data length too large" : "user data truncated";
    return std::nullopt;
  }
  size_t start = 0;
  if (udhi) {
    if (*udl < 1 || data[0] + 1u > *udl) {
      err = "user data header too long";
      return std::nullopt;
    }
    parseHeader(std::vector<uint8_t>(data + 1, data + 1 + data[0]), ud);
    start = data[0] + 1u;
  }
  if (info.alphabet == Alphabet::Ucs2) {
    std::u16string units;
    // Big-endian pairs; an odd octet at the end is dropped, since it cannot form a unit.
    for (size_t i = start; i + 1 < *udl; i += 2)
      units.push_back(static_cast<char16_t>((data[i] << 8) | data[i + 1]));
    ud.text = codePointsToUtf8(fromUtf16(units));
  } else {
    ud.alphabet = Alphabet::Data8;
    std::string text;
    for (size_t i = start; i < *udl; ++i) appendUtf8(text, data[i]);  // as Latin-1
    ud.text = std::move(text);
  }
  return ud;
}

void appendAll(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Swapped BCD, the reverse of readTimeStamp: 24 becomes 0x42. The double modulo brings negative or
// large values into 0..99, so the year 2024 is sent as 24.
uint8_t bcdPair(int v) {
  v = ((v % 100) + 100) % 100;
  return static_cast<uint8_t>((v / 10) | ((v % 10) << 4));
}

// Low nibble first, with 0x0F filling an odd count: "123" becomes 0x21 0xF3. The default branch
// takes the character for a digit 0..9, so other characters, including '+', have to be removed
// before.
std::vector<uint8_t> encodeBcdDigits(std::string_view digits) {
  auto nib = [](char c) -> uint8_t {
    switch (c) {
      case '*': return 0x0A;
      case '#': return 0x0B;
      case 'a': return 0x0C;
      case 'b': return 0x0D;
      case 'c': return 0x0E;
      default: return static_cast<uint8_t>(c - '0');
    }
  };
  std::vector<uint8_t> out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const uint8_t lo = nib(digits[i]);
    const uint8_t hi = i + 1 < digits.size() ? nib(digits[i + 1]) : 0x0F;
    out.push_back(static_cast<uint8_t>(lo | (hi << 4)));
  }
  return out;
}

bool isDialable(std::string_view digits) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
  return true;
}

// The first octet is the header length without itself, so the vector is 6 octets long for an 8-bit
// reference and 7 for a 16-bit one. encodeSubmit's part sizes depend on these lengths.
std::vector<uint8_t> headerFor(const Concat& c) {
  if (c.sixteenBit)
    return {0x06, 0x08, 0x04, static_cast<uint8_t>((c.reference >> 8) & 0xFF),
            static_cast<uint8_t>(c.reference & 0xFF), static_cast<uint8_t>(c.total),
            static_cast<uint8_t>(c.sequence)};
  return {0x05, 0x00, 0x03, static_cast<uint8_t>(c.reference & 0xFF),
          static_cast<uint8_t>(c.total), static_cast<uint8_t>(c.sequence)};
}

// UDL and UD octets for one part: 7-bit septets or UCS2 units, with an optional header.
std::vector<uint8_t> userDataOctets(const std::vector<uint8_t>* septets, const std::u16string* units,
                                    const std::vector<uint8_t>* raw,
                                    const std::vector<uint8_t>& header) {
  std::vector<uint8_t> out;
  if (septets) {
    // Septets taken up by the header, rounded up to the boundary where readUserData expects the
    // text: 6 octets take 7 septets, 7 octets take exactly 8.
    const size_t hs = header.empty() ? 0 : (header.size() * 8 + 6) / 7;
    auto packed = packSeptets(*septets, hs);
    // With little or no text the packed data may be shorter than the header, which is copied over
    // its start next.
    if (packed.size() < header.size()) packed.resize(header.size(), 0);
    for (size_t i = 0; i < header.size(); ++i) packed[i] = header[i];
    // The length covers header septets plus text septets, so 7 + 153 reaches the limit of 160.
    out.push_back(static_cast<uint8_t>(hs + septets->size()));
    appendAll(out, packed);
    return out;
  }
  std::vector<uint8_t> body = header;
  if (units) {
    for (char16_t u : *units) {
      body.push_back(static_cast<uint8_t>(u >> 8));
      body.push_back(static_cast<uint8_t>(u & 0xFF));
    }
  } else if (raw) {
    appendAll(body, *raw);
  }
  out.push_back(static_cast<uint8_t>(body.size()));
  appendAll(out, body);
  return out;
}

}  // namespace

std::string formatTimeStamp(const TimeStamp& ts, char sep) {
  char buf[32];
  // The modulo keeps the fields short enough for the buffer. Order is day, month, year, and the
  // time zone is not printed.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d%c%02d:%02d:%02d", ts.day % 100, ts.month % 100,
                ts.year % 100, sep, ts.hour % 100, ts.minute % 100, ts.second % 100);
  return buf;
}

// The direction must come from the caller, because the same two type bits mean different messages
// to and from the handset: deliver (0) and status report (2) one way, submit (1) the other.
// Trailing blanks and Ctrl-Z, which ends a PDU typed to a modem, are cut off before the hex check.
DecodeResult decodePdu(std::string_view hex, bool mobileTerminated) {
  DecodeResult res;
  while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\x1A')) hex.remove_suffix(1);
  const auto bytes = fromHex(hex);
  if (!bytes) {
    res.error = "not a hex text";
    return res;
  }
  Reader r(*bytes);
  DecodedPdu p;
  const auto smsc = readSmsc(r);
  if (!smsc) {
    res.error = "bad service centre address";
    return res;
  }
  p.smsc = *smsc;
  const auto first = r.byte();
  if (!first) {
    res.error = "first octet missing";
    return res;
  }
  const int mti = *first & 0x03;
  const bool udhi = (*first & 0x40) != 0;
  if (mobileTerminated && mti == 0) {
    p.type = PduType::Deliver;
    const auto oa = readAddress(r);
    const auto pid = r.byte();
    const auto dcs = r.byte();
    // Checked together after three reads: if an earlier one failed, what the later ones returned
    // is of no use, and the whole PDU is dropped.
    if (!oa || !pid || !dcs) {
      res.error = "deliver header truncated";
      return res;
    }
    p.address = *oa;
    const auto ts = readTimeStamp(r);
    if (!ts) {
      res.error = "bad service centre time stamp";
      return res;
    }
    p.serviceCentreTime = *ts;
    // readUserData writes its reason straight into res.error, so the failure path just returns.
    auto ud = readUserData(r, *dcs, udhi, res.error);
    if (!ud) return res;
    p.userData = std::move(*ud);
  } else if (mobileTerminated && mti == 2) {
    p.type = PduType::StatusReport;
    const auto mr = r.byte();
    if (!mr) {
      res.error = "status report truncated";
      return res;
    }
    p.messageReference = *mr;
    const auto ra = readAddress(r);
    if (!ra) {
      res.error = "bad recipient address";
      return res;
    }
    p.address = *ra;
    const auto scts = readTimeStamp(r);
    // Without the first stamp the second is not attempted, as the position would be wrong. Both
    // must be valid for the report to be accepted; octets behind the status are not looked at.
    const auto dt = scts ? readTimeStamp(r) : std::nullopt;
    const auto st = r.byte();
    if (!scts || !dt || !st) {
      res.error = "status report truncated or bad time stamp";
      return res;
    }
    p.serviceCentreTime = *scts;
    p.dischargeTime = *dt;
    p.status = *st;
  } else if (!mobileTerminated && mti == 1) {
    p.type = PduType::Submit;
    p.statusReportRequested = (*first & 0x20) != 0;
    p.validityFormat = (*first >> 3) & 0x03;
    const auto mr = r.byte();
    // Each read depends on the one before, so the single test of dcs below covers the four fields.
    const auto da = mr ? readAddress(r) : std::nullopt;
    const auto pid = da ? r.byte() : std::nullopt;
    const auto dcs = pid ? r.byte() : std::nullopt;
    if (!dcs) {
      res.error = "submit header truncated";
      return res;
    }
    p.messageReference = *mr;
    p.address = *da;
    // Format 2 is one octet of relative validity, 0 means none, and 1 and 3 take seven octets.
    // Those seven are read just to reach the user data, and their value is not kept.
    if (p.validityFormat == 2) {
      const auto vp = r.byte();
      if (!vp) {
        res.error = "validity period missing";
        return res;
      }
      p.relativeValidity = *vp;
    } else if (p.validityFormat != 0) {
      if (!r.bytes(7)) {
        res.error = "validity period missing";
        return res;
      }
    }
    auto ud = readUserData(r, *dcs, udhi, res.error);
    if (!ud) return res;
    p.userData = std::move(*ud);
  } else {
    res.error = "unexpected message type";
    return res;
  }
  res.pdu = std::move(p);
  return res;
}

// Takes a number directly followed by one unit letter, such as "24H", with blanks or quotes around
// it. Empty text, zero, a missing unit or anything after the unit gives no value.
std::optional<int> relativeValidityFromText(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '"')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '"')) t.remove_suffix(1);
  if (t.empty()) return std::nullopt;
  long n = 0;
  size_t i = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 100000) n = n * 10 + (t[i++] - '0');
  // i + 1 == t.size() proves that exactly one character follows the digits, which makes t[i] below
  // valid. Since the loop takes no further digit once n reaches 100000, a leftover digit is
  // refused here or as an unknown unit.
  if (i == 0 || i + 1 != t.size() || n <= 0) return std::nullopt;
  long minutes = 0;
  switch (t[i]) {
    case 'M': case 'm': minutes = n; break;
    case 'H': case 'h': minutes = n * 60; break;
    case 'D': case 'd': minutes = n * 1440; break;
    case 'W': case 'w': minutes = n * 10080; break;
    default: return std::nullopt;
  }
  // Smallest period that is not shorter than asked for, capped at 63 weeks.
  if (minutes <= 720) return static_cast<int>((minutes + 4) / 5 - 1 < 0 ? 0 : (minutes + 4) / 5 - 1);
  // The octet has a different step per range: 5 minutes, then 30 minutes, days and weeks. "1H"
  // gives 64 / 5 - 1 = 11, "24H" gives 143 + 749 / 30 = 167, "2D" gives 166 + 2 = 168, and "5W"
  // gives 192 + 5 = 197.
  if (minutes <= 1440) return static_cast<int>(143 + (minutes - 720 + 29) / 30);
  if (minutes <= 30 * 1440) return static_cast<int>(166 + (minutes + 1439) / 1440);
  const long weeks = (minutes + 10079) / 10080;
  return static_cast<int>(weeks > 63 ? 255 : 192 + (weeks < 5 ? 5 : weeks));
}

// Drops common separators, so "+12 (34) 5-6" becomes "+123456". A '+' counts only before the first
// digit; a later one, a letter, more than 20 digits or no digits at all refuses the number.
std::optional<std::string> normaliseNumber(std::string_view number) {
  std::string out;
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == ' ' || c == '-' || c == '(' || c == ')' || c == '.' || c == '\t') continue;
    if (c == '+' && out.empty()) {
      out.push_back(c);
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '*' || c == '#') {
      out.push_back(c);
      continue;
    }
    return std::nullopt;
  }
  const std::string_view digits = (!out.empty() && out[0] == '+') ? std::string_view(out).substr(1)
                                                                  : std::string_view(out);
  if (!isDialable(digits) || digits.size() > 20) return std::nullopt;
  return out;
}

// The digit form has the layout readAddress expects: length in digits without the '+', then type
// 0x91 or 0x81. A name goes out as type 0xD0 instead, and so does an empty text, which is not
// dialable either.
std::vector<uint8_t> encodeAddress(std::string_view number) {
  bool intl = !number.empty() && number[0] == '+';
  std::string_view digits = intl ? number.substr(1) : number;
  if (!isDialable(digits)) {  // alphanumeric originator
    const auto cps = utf8ToCodePoints(number);
    std::u32string usable;
    // Characters that need an escape or have no 7-bit code are left out, and the name is cut at
    // 11, because 11 * 7 = 77 bits already fill the 20 semi-octets allowed.
    for (char32_t c : cps)
      if (!septetsOf(c).empty() && septetsOf(c).size() == 1 && usable.size() < 11) usable.push_back(c);
    const auto septets = encodeGsm7(usable);
    const auto packed = packSeptets(septets);
    // Semi-octets in use, rounded up: 7 characters are 49 bits, so 52 / 4 = 13, and readAddress
    // gets 52 / 7 = 7 back.
    const size_t semi = (septets.size() * 7 + 3) / 4;
    std::vector<uint8_t> out{static_cast<uint8_t>(semi), 0xD0};
    appendAll(out, packed);
    return out;
  }
  std::vector<uint8_t> out{static_cast<uint8_t>(digits.size()),
                           static_cast<uint8_t>(intl ? 0x91 : 0x81)};
  appendAll(out, encodeBcdDigits(digits));
  return out;
}

std::vector<uint8_t> encodeSmscAddress(std::string_view number) {
  if (number.empty()) return {0x00};
  const bool intl = number[0] == '+';
  const std::string_view digits = intl ? number.substr(1) : number;
  const auto bcd = encodeBcdDigits(digits);
  // Octets after this one, type included: "+123" gives 3, 0x91, 0x21, 0xF3. In encodeAddress the
  // same place holds a digit count.
  std::vector<uint8_t> out{static_cast<uint8_t>(bcd.size() + 1),
                           static_cast<uint8_t>(intl ? 0x91 : 0x81)};
  appendAll(out, bcd);
  return out;
}

std::vector<uint8_t> encodeTimeStamp(const TimeStamp& ts) {
  std::vector<uint8_t> out{bcdPair(ts.year), bcdPair(ts.month), bcdPair(ts.day),
                           bcdPair(ts.hour), bcdPair(ts.minute), bcdPair(ts.second)};
  const int q = ts.tzQuarters < 0 ? -ts.tzQuarters : ts.tzQuarters;
  // Below 80 the tens digit is at most 7, which leaves bit 3 of the low nibble free for the sign:
  // -28 quarters become 0x82, then 0x8A.
  uint8_t tz = bcdPair(q % 80);
  if (ts.tzQuarters < 0) tz |= 0x08;
  out.push_back(tz);
  return out;
}

// Works in three steps: normalise the number, cut the text into parts of one alphabet, then build
// one PDU per part. A single character outside the 7-bit alphabet moves the whole text to UCS2 and
// lowers the limit from 160 septets to 70 units. An empty text still gives one part.
SubmitResult encodeSubmit(std::string_view number, std::string_view textUtf8,
                          const SubmitOptions& opt) {
  SubmitResult res;
  const auto num = normaliseNumber(number);
  if (!num) {
    res.badNumber = true;
    res.error = "invalid phone number";
    return res;
  }
  const std::u32string cps = utf8ToCodePoints(textUtf8);
  const bool seven = isGsm7Encodable(cps);

  std::vector<std::vector<uint8_t>> septetParts;
  std::vector<std::u16string> unitParts;
  if (seven) {
    const auto all = encodeGsm7(cps);
    if (all.size() <= 160) {
      septetParts.push_back(all);
    } else {
      std::vector<uint8_t> cur;
      for (size_t i = 0; i < all.size();) {
        // 0x1B and the septet after it form one character and must stay in the same part. With 152
        // septets in cur such a pair would make 154, so the part is closed at 152 and the pair
        // opens the next.
        const size_t n = all[i] == 0x1B && i + 1 < all.size() ? 2 : 1;
        // 160 septets less the 7 or 8 that the header takes up in userDataOctets.
        if (cur.size() + n > (opt.sixteenBitReference ? 152u : 153u)) {
          septetParts.push_back(std::move(cur));
          // cur has been moved from; clear() gives it a known empty state before it is filled
          // again.
          cur.clear();
        }
        cur.insert(cur.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i + n));
        i += n;
      }
      if (!cur.empty()) septetParts.push_back(std::move(cur));
    }
  } else {
    const auto all = toUtf16(cps);
    if (all.size() <= 70) {
      unitParts.push_back(all);
    } else {
      std::u16string cur;
      for (size_t i = 0; i < all.size();) {
        // A surrogate pair is kept together for the same reason as an escape pair.
        const size_t n = (all[i] >= 0xD800 && all[i] <= 0xDBFF && i + 1 < all.size()) ? 2 : 1;
        // 140 octets less the 6 or 7 octet header leave 134 or 133, which is 67 or 66 whole units.
        if (cur.size() + n > (opt.sixteenBitReference ? 66u : 67u)) {
          unitParts.push_back(std::move(cur));
          cur.clear();
        }
        cur.append(all, i, n);
        i += n;
      }
      if (!cur.empty()) unitParts.push_back(std::move(cur));
    }
  }
  size_t total = seven ? septetParts.size() : unitParts.size();
  if (!opt.allowMultipart && total > 1) {
    // Only the first part goes, as a single message: cut to what one SMS holds.
    if (seven) {
      // Refilled from the full text, since the existing first part was cut to leave room for a
      // header that a single message does not carry.
      auto& first = septetParts[0];
      const auto all = encodeGsm7(cps);
      first.clear();
      for (size_t i = 0; i < all.size();) {
        const size_t n = all[i] == 0x1B && i + 1 < all.size() ? 2 : 1;
        if (first.size() + n > 160) break;
        first.insert(first.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i + n));
        i += n;
      }
      septetParts.resize(1);
    } else {
      const auto all = toUtf16(cps);
      std::u16string first;
      for (size_t i = 0; i < all.size();) {
        const size_t n = (all[i] >= 0xD800 && all[i] <= 0xDBFF && i + 1 < all.size()) ? 2 : 1;
        if (first.size() + n > 70) break;
        first.append(all, i, n);
        i += n;
      }
      unitParts.assign(1, first);
    }
    total = 1;
  }
  // Total and part number are one octet each in the concatenation header.
  if (total > 255) {
    res.tooLong = true;
    res.error = "text needs more than 255 parts";
    return res;
  }
  const bool multi = total > 1;
  for (size_t k = 0; k < total; ++k) {
    std::vector<uint8_t> tpdu;
    // 0x01 is the submit type. 0x10 sets the validity format that decodePdu reads as 2, and the
    // validity octet further down must be present exactly when this bit is set.
    uint8_t first = 0x01;
    if (opt.relativeValidity) first |= 0x10;
    if (opt.statusReport) first |= 0x20;
    if (multi) first |= 0x40;
    tpdu.push_back(first);
    tpdu.push_back(0x00);  // message reference, set by the modem
    appendAll(tpdu, encodeAddress(*num));
    tpdu.push_back(0x00);  // protocol identifier
    uint8_t dcs = seven ? 0x00 : 0x08;
    if (opt.flash) dcs |= 0x10;  // class 0
    tpdu.push_back(dcs);
    if (opt.relativeValidity) tpdu.push_back(static_cast<uint8_t>(*opt.relativeValidity & 0xFF));
    std::vector<uint8_t> header;
    if (multi)
      header = headerFor(Concat{opt.concatReference & (opt.sixteenBitReference ? 0xFFFF : 0xFF),
                                static_cast<int>(total), static_cast<int>(k + 1), opt.sixteenBitReference});
    appendAll(tpdu, seven ? userDataOctets(&septetParts[k], nullptr, nullptr, header)
                          : userDataOctets(nullptr, &unitParts[k], nullptr, header));
    SubmitPdu part;
    // Octets without the service centre field, the count a modem expects with AT+CMGS. The leading
    // "00" in the hex is therefore not included; it makes the modem use its stored service centre.
    part.tpduLength = static_cast<int>(tpdu.size());
    part.hex = "00" + toHex(tpdu);
    res.parts.push_back(std::move(part));
  }
  return res;
}

// Builds one message that decodePdu reads with mobileTerminated set. It does not split, so the
// text has to fit one part. eightBit takes precedence over ucs2 and sends the octets of textUtf8
// unchanged; otherwise UCS2 is used on request or when the 7-bit alphabet cannot hold the text.
std::string encodeDeliver(const DeliverSpec& s) {
  std::vector<uint8_t> out = encodeSmscAddress(s.smsc);
  out.push_back(static_cast<uint8_t>(0x04 | (s.concat ? 0x40 : 0x00)));
  appendAll(out, encodeAddress(s.originator));
  out.push_back(0x00);
  const auto cps = utf8ToCodePoints(s.textUtf8);
  const bool ucs2 = !s.eightBit && (s.ucs2 || !isGsm7Encodable(cps));
  uint8_t dcs = s.eightBit ? 0x04 : (ucs2 ? 0x08 : 0x00);
  if (s.flash) dcs |= 0x10;
  out.push_back(dcs);
  appendAll(out, encodeTimeStamp(s.time));
  const std::vector<uint8_t> header = s.concat ? headerFor(*s.concat) : std::vector<uint8_t>{};
  if (s.eightBit) {
    const std::vector<uint8_t> raw(s.textUtf8.begin(), s.textUtf8.end());
    appendAll(out, userDataOctets(nullptr, nullptr, &raw, header));
  } else if (ucs2) {
    const auto units = toUtf16(cps);
    appendAll(out, userDataOctets(nullptr, &units, nullptr, header));
  } else {
    const auto septets = encodeGsm7(cps);
    appendAll(out, userDataOctets(&septets, nullptr, nullptr, header));
  }
  return toHex(out);
}

// Field order mirrors the status report branch of decodePdu; the two time stamps must not be
// swapped, as nothing in the octets tells them apart.
std::string encodeStatusReport(const StatusReportSpec& s) {
  std::vector<uint8_t> out = encodeSmscAddress(s.smsc);
  out.push_back(0x06);  // status report, no more messages waiting
  out.push_back(static_cast<uint8_t>(s.messageReference & 0xFF));
  appendAll(out, encodeAddress(s.recipient));
  appendAll(out, encodeTimeStamp(s.serviceCentreTime));
  appendAll(out, encodeTimeStamp(s.dischargeTime));
  out.push_back(static_cast<uint8_t>(s.status & 0xFF));
  return toHex(out);
}

// Known codes get their own text; the ranges after the switch catch the rest by class, so 0x30 is
// still being tried and 0x70 was given up. Values from 0x03 to 0x1F, from 0x80 up, or negative are
// unknown.
std::string statusText(int st) {
  switch (st) {
    case 0x00: return "Message received on handset";
    case 0x01: return "Message forwarded, delivery not confirmed";
    case 0x02: return "Message replaced";
    case 0x20: return "Congestion, still trying";
    case 0x21: return "Recipient busy, still trying";
    case 0x22: return "No response from recipient, still trying";
    case 0x23: return "Service rejected, still trying";
    case 0x24: return "Quality of service not available, still trying";
    case 0x25: return "Error in recipient, still trying";
    case 0x40: return "Remote procedure error";
    case 0x41: return "Incompatible destination";
    case 0x42: return "Connection rejected by recipient";
    case 0x43: return "Not obtainable";
    case 0x44: return "Quality of service not available";
    case 0x45: return "No interworking available";
    case 0x46: return "Validity period expired";
    case 0x47: return "Deleted by sender";
    case 0x48: return "Deleted by service centre";
    case 0x49: return "Message does not exist";
    case 0x60: return "Congestion, gave up";
    case 0x61: return "Recipient busy, gave up";
    case 0x62: return "No response from recipient, gave up";
    case 0x63: return "Service rejected, gave up";
    case 0x64: return "Quality of service not available, gave up";
    case 0x65: return "Error in recipient, gave up";
    default: break;
  }
  if (st >= 0x20 && st <= 0x3F) return "Temporary error, still trying";
  if (st >= 0x40 && st <= 0x5F) return "Permanent error";
  if (st >= 0x60 && st <= 0x7F) return "Temporary error, gave up";
  return "Unknown status";
}

}  // namespace tavo::gsm

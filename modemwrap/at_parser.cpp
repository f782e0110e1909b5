/*
 * Turns the bytes and lines a modem sends into result codes, fields, messages and readable text.
 * LineSplitter keeps state between calls; the free functions work from their arguments alone. Its
 * lines are first judged by finalResultOf and isUnsolicited, and the remaining ones go to the
 * parser for the command that was sent. Those parsers share fieldsAfterPrefix and parseInt, and
 * report malformed input through an empty optional, a count or a fallback text.
 */
#include "modemwrap/at_parser.h"

#include <array>
#include <cctype>

#include "modemwrap/gsm_charset.h"

namespace tavo::gsm {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Empty text is not hex, so a missing PDU is refused like a broken one.
bool isHexText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The size must equal the number of entries: a missing one would leave an empty view, which is a
// prefix of every line and would make all lines unsolicited. The colon keeps +CMT: from matching
// +CMTI:.
constexpr std::array<std::string_view, 48> kUnsolicited = {
    "+CMTI:", "+CDSI:", "+CMT:", "+CDS:", "+CBM:", "+CBMI:", "+CREG:", "+CGREG:",
    "+CEREG:", "+CRING:", "RING", "+CLIP:", "+CCWA:", "+CUSD:", "^RSSI:", "^HRSSILVL:",
    "^MODE:", "^SYSSTART", "^BOOT:", "^SRVST:", "^SIMST:", "^DSFLOWRPT:", "^CEND:", "^ORIG:",
    "^CONF:", "^CONN:", "^STIN:", "^SMMEMFULL:", "^RFSWITCH:", "+ZUSIMR:", "+ZPASR:", "+ZDONR:",
    "+ZEND", "+PACSP", "+CIEV:", "+QIND:", "+CPIN:", "RDY", "Call Ready", "SMS Ready",
    "+CFUN:", "NORMAL POWER DOWN", "UNDER-VOLTAGE", "+STIN:", "+CTZV:", "*PSUTTZ:", "+CSQN:",
    "NO CARRIER",
};

}  // namespace

// The casts matter because isspace is undefined for negative char values, which bytes above 0x7F
// can be.
std::string trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// A line may arrive in pieces: feeding "O" and then "K\r\n" gives one line, "OK". The LF after the
// CR finds pending_ empty and adds nothing.
void LineSplitter::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!pending_.empty()) lines_.push_back(std::move(pending_));
      pending_.clear();
      continue;
    }
    // NUL bytes are dropped wherever they occur, so they cannot break a comparison with OK or a
    // prefix.
    if (c == '\0') continue;
    pending_.push_back(c);
    // The cut part is passed on as a line of its own, and the following bytes start another.
    if (pending_.size() >= kMaxLine) {
      overflowed_ = true;
      lines_.push_back(std::move(pending_));
      pending_.clear();
    }
  }
  // Checked only after the whole chunk, so a line that merely begins with > is not taken for a
  // prompt when its text came along. If the space comes in a later chunk, it leads the next line,
  // where trimming removes it.
  if (pending_ == ">" || pending_ == "> ") {
    prompt_ = true;
    pending_.clear();
  }
}

// Lines are moved out by index and the vector is emptied once all are read, which avoids shifting
// it for each line. Lines fed in between are simply appended.
std::optional<std::string> LineSplitter::nextLine() {
  if (linesRead_ >= lines_.size()) {
    lines_.clear();
    linesRead_ = 0;
    return std::nullopt;
  }
  return std::move(lines_[linesRead_++]);
}

bool LineSplitter::takePrompt() {
  const bool p = prompt_;
  prompt_ = false;
  return p;
}

// Also drops a half-received line, and is the only place that resets the overflow flag.
void LineSplitter::clear() {
  pending_.clear();
  lines_.clear();
  linesRead_ = 0;
  prompt_ = false;
  overflowed_ = false;
}

// Words such as OK must fill the whole line, so an information line that contains them does not
// end a command. The kind stays None for other lines, though text is still filled in.
FinalResult finalResultOf(std::string_view raw, bool dialing) {
  FinalResult f;
  const std::string line = trim(raw);
  f.text = line;
  // prefixLen is 11 for both error prefixes. "+CMS ERROR: 500" gives code 500, while "+CME ERROR:
  // SIM busy" gives -1 and the wording stays in text.
  auto withCode = [&](FinalKind k, size_t prefixLen) {
    f.kind = k;
    f.code = parseInt(trim(std::string_view(line).substr(prefixLen))).value_or(-1);
  };
  if (line == "OK") {
    f.kind = FinalKind::Ok;
  } else if (line == "ERROR" || line == "COMMAND NOT SUPPORT" || line == "TOO MANY PARAMETERS") {
    f.kind = FinalKind::Error;
  } else if (startsWith(line, "+CME ERROR:")) {
    withCode(FinalKind::CmeError, 11);
  } else if (startsWith(line, "+CMS ERROR:")) {
    withCode(FinalKind::CmsError, 11);
  } else if (dialing && line == "NO CARRIER") {
    f.kind = FinalKind::NoCarrier;
  } else if (dialing && line == "BUSY") {
    f.kind = FinalKind::Busy;
  } else if (dialing && line == "NO ANSWER") {
    f.kind = FinalKind::NoAnswer;
  } else if (dialing && (line == "NO DIALTONE" || line == "NO DIAL TONE")) {
    f.kind = FinalKind::NoDialtone;
  }
  return f;
}

bool isUnsolicited(std::string_view line, std::string_view expectedPrefix) {
  // Tested first, so the +CREG: line that answers a query about it is kept as information, while
  // the same line at another time is unsolicited.
  if (!expectedPrefix.empty() && startsWith(line, expectedPrefix)) return false;
  for (auto p : kUnsolicited)
    if (startsWith(line, p)) return true;
  return false;
}

bool unsolicitedWithPdu(std::string_view line) {
  return startsWith(line, "+CMT:") || startsWith(line, "+CDS:") || startsWith(line, "+CBM:");
}

// "+CMGL: 3,1,,24" gives "3", "1", "" and "24". Only the first colon ends the prefix, so colons in
// a time stay in their field; without a colon the whole line is split.
std::vector<std::string> fieldsAfterPrefix(std::string_view line) {
  std::vector<std::string> out;
  const size_t colon = line.find(':');
  std::string_view rest = colon == std::string_view::npos ? line : line.substr(colon + 1);
  std::string cur;
  bool inQuote = false;
  for (char c : rest) {
    if (c == '"') {
      inQuote = !inQuote;
      continue;
    }
    // A comma inside quotes belongs to the field, as in a name like "Budi, kantor".
    if (c == ',' && !inQuote) {
      out.push_back(trim(cur));
      cur.clear();
      continue;
    }
    cur.push_back(c);
  }
  // The last field has no comma after it, and it is added even when empty, so the result holds at
  // least one field.
  out.push_back(trim(cur));
  return out;
}

// The whole text must be a number, apart from outer spaces and one leading sign: "+5" gives 5,
// "12a" gives nothing.
std::optional<int> parseInt(std::string_view t) {
  const std::string s = trim(t);
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  // A sign alone is not a number.
  if (i >= s.size()) return std::nullopt;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > 1000000000L) return std::nullopt;
  }
  return static_cast<int>(neg ? -v : v);
}

// Each entry takes two lines, the header and its PDU. Lines outside such a pair are passed over
// without being counted as bad.
std::vector<ListedMessage> parseMessageList(const std::vector<std::string>& lines, int& bad) {
  std::vector<ListedMessage> out;
  bad = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!startsWith(lines[i], "+CMGL:")) continue;
    const auto f = fieldsAfterPrefix(lines[i]);
    const auto index = f.empty() ? std::nullopt : parseInt(f[0]);
    const auto stat = f.size() < 2 ? std::nullopt : parseInt(f[1]);
    // The index bound and the hex test keep damaged headers out of the result. Having a next line
    // is tested before that line is read.
    if (!index || !stat || *index < 0 || *index > 100000 || i + 1 >= lines.size() ||
        !isHexText(trim(lines[i + 1]))) {
      ++bad;
      // Only the header is skipped. If the next line is itself a +CMGL header because a PDU was
      // lost, it is still read as an entry of its own.
      continue;
    }
    out.push_back(ListedMessage{*index, *stat, trim(lines[i + 1])});
    // Steps over the PDU line just used.
    ++i;
  }
  return out;
}

// The answer does not repeat the message's index, so the caller's index is copied into the result.
// The first +CMGR header decides; if it is malformed, later ones are not tried.
std::optional<ListedMessage> parseReadMessage(const std::vector<std::string>& lines, int index) {
  // Written as i + 1 < size so that an empty list and a header without a following line both end
  // the loop.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!startsWith(lines[i], "+CMGR:")) continue;
    const auto f = fieldsAfterPrefix(lines[i]);
    const auto stat = f.empty() ? std::nullopt : parseInt(f[0]);
    const std::string pdu = trim(lines[i + 1]);
    if (!stat || !isHexText(pdu)) return std::nullopt;
    return ListedMessage{index, *stat, pdu};
  }
  return std::nullopt;
}

namespace {

// Four hex digits make one UTF-16 unit, high byte first: "0041" is 0x00 << 8 | 0x41, the letter A.
// Text that fromHex refuses is returned unchanged.
std::string decodeUcs2Hex(std::string_view hex) {
  const auto bytes = fromHex(hex);
  if (!bytes) return std::string(hex);
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes->size(); i += 2)
    units.push_back(static_cast<char16_t>(((*bytes)[i] << 8) | (*bytes)[i + 1]));
  return codePointsToUtf8(fromUtf16(units));
}

// Packed 7-bit hex as some modems give USSD texts; nullopt when it does not read as text.
std::optional<std::string> decodePackedHex(std::string_view hex) {
  if (hex.size() < 4 || !isHexText(hex)) return std::nullopt;
  const auto bytes = fromHex(hex);
  if (!bytes) return std::nullopt;
  // Each character takes 7 bits: 7 bytes hold 56 bits and so 8 septets, 6 bytes hold 48 bits and
  // so 6, with 6 bits left over.
  size_t count = bytes->size() * 8 / 7;
  auto septets = unpackSeptets(bytes->data(), bytes->size(), 0, count);
  if (!septets) return std::nullopt;
  // Seven characters fill 49 bits, so their 7 bytes have room for an eighth septet that is mere
  // padding. A final CR or 0 is therefore dropped, but only when the byte count is a multiple of
  // 7.
  if (!septets->empty() && (septets->back() == 0x0D || septets->back() == 0x00) &&
      bytes->size() % 7 == 0)
    septets->pop_back();
  // Other codes below 0x20 are taken as a sign that the hex was not packed text; LF, CR and the
  // escape code 0x1B are let through.
  for (uint8_t s : *septets)
    if (s < 0x20 && s != 0x0A && s != 0x0D && s != 0x1B) return std::nullopt;
  return codePointsToUtf8(decodeGsm7(*septets));
}

}  // namespace

// Reads status, text and coding number in that order, then uses the coding to choose how the text
// is decoded. '+CUSD: 0,"Saldo 5000",15' gives status 0 and the text as it stands, since it is not
// hex.
std::optional<UssdAnswer> parseCusd(std::string_view raw) {
  const std::string line = trim(raw);
  if (!startsWith(line, "+CUSD:")) return std::nullopt;
  std::string_view rest = std::string_view(line).substr(6);
  UssdAnswer a;
  const size_t comma = rest.find(',');
  const auto status = parseInt(rest.substr(0, comma));
  if (!status) return std::nullopt;
  a.status = *status;
  // An answer such as "+CUSD: 2" has a status only, and its text stays empty.
  if (comma == std::string_view::npos) return a;
  rest = rest.substr(comma + 1);
  const size_t q1 = rest.find('"');
  // The outermost quotes delimit the text, so quotes, commas and line breaks inside it survive.
  const size_t q2 = rest.rfind('"');
  std::string text;
  std::optional<int> dcs;
  if (q1 != std::string_view::npos && q2 != q1) {
    text = std::string(rest.substr(q1 + 1, q2 - q1 - 1));
    // Searched from the closing quote on, so that a comma in the text is not taken for the one
    // before the coding number.
    const size_t c2 = rest.find(',', q2);
    if (c2 != std::string_view::npos) dcs = parseInt(rest.substr(c2 + 1));
  } else {
    const size_t c2 = rest.find(',');
    text = trim(rest.substr(0, c2));
    if (c2 != std::string_view::npos) dcs = parseInt(rest.substr(c2 + 1));
  }
  // In groups 0 to 7, bits 3 and 2 equal to 2 mean UCS2: 72 is 0x48, and 72 >> 2 is 18, whose low
  // two bits are 2. 0x11 has 0 in those bits and must be named on its own.
  const bool ucs2 = dcs && (*dcs == 72 || *dcs == 0x08 || *dcs == 0x11 || (*dcs >> 4) == 0x0E ||
                            ((*dcs >> 4) <= 0x07 && ((*dcs >> 2) & 0x03) == 2));
  // A text announced as UCS2 that is not whole groups of four hex digits is not decoded here and
  // usually ends up unchanged in the last branch.
  if (ucs2 && isHexText(text) && text.size() % 4 == 0) {
    a.text = decodeUcs2Hex(text);
    // The size test is needed because substr(1) throws on an empty view.
    if (*dcs == 0x11 && a.text.size() >= 1) {
      // language indication in the first character
      const auto cps = utf8ToCodePoints(a.text);
      a.text = codePointsToUtf8(std::u32string_view(cps).substr(1));
    }
  } else if (auto packed = decodePackedHex(text); packed && (!dcs || *dcs == 15 || *dcs == 0)) {
    // Digits alone are ambiguous, as they may be packed hex or a plain number such as a balance.
    // They count as packed only from 16 digits on; with a letter A to F, shorter text is unpacked
    // too.
    bool hasLetter = false;
    for (char c : text)
      if (std::isalpha(static_cast<unsigned char>(c))) hasLetter = true;
    a.text = hasLetter || text.size() >= 16 ? *packed : text;
  } else {
    a.text = text;
  }
  return a;
}

// '+CGMI: "abc"' and a bare abc both give abc. Blank lines are passed over, and with no usable
// line the result is empty.
std::string plainValue(const std::vector<std::string>& lines, std::string_view prefix) {
  for (const auto& l : lines) {
    std::string v = trim(l);
    if (v.empty()) continue;
    if (!prefix.empty() && startsWith(v, prefix)) v = trim(std::string_view(v).substr(prefix.size()));
    // The size test keeps a lone quote character from being taken for a pair.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

std::string parseCsca(std::string_view line) {
  const auto f = fieldsAfterPrefix(line);
  if (f.empty()) return {};
  std::string num = f[0];
  // "002B003600320038" has 16 digits and starts with 00, so it is read as four UCS2 units and
  // gives "+628".
  if (num.size() >= 8 && num.size() % 4 == 0 && isHexText(num) && startsWith(num, "00"))
    num = decodeUcs2Hex(num);
  const auto type = f.size() > 1 ? parseInt(f[1]) : std::nullopt;
  // Type 145 marks an international number, so "628110" becomes "+628110"; a plus that is already
  // there is not doubled.
  if (type && *type == 145 && !num.empty() && num[0] != '+') num.insert(num.begin(), '+');
  return num;
}

// The +CMS and +CME numbers are separate sets and must not be mixed: 10 is a barred call here but
// a missing SIM in cmeErrorText. A code of -1, from an error given in words, falls to the default.
std::string cmsErrorText(int code) {
  switch (code) {
    case 1: return "unassigned number";
    case 8: return "operator determined barring";
    case 10: return "call barred";
    case 21: return "short message transfer rejected";
    case 27: return "destination out of service";
    case 28: return "unidentified subscriber";
    case 29: return "facility rejected";
    case 30: return "unknown subscriber";
    case 38: return "network out of order";
    case 41: return "temporary failure";
    case 42: return "congestion";
    case 47: return "resources unavailable";
    case 50: return "requested facility not subscribed";
    case 69: return "requested facility not implemented";
    case 95: return "invalid message";
    case 96: return "invalid mandatory information";
    case 111: return "protocol error";
    case 127: return "interworking, unspecified";
    case 128: return "telematic interworking not supported";
    case 129: return "short message type 0 not supported";
    case 143: return "unspecified TP-PID error";
    case 144: return "data coding scheme not supported";
    case 145: return "message class not supported";
    case 159: return "unspecified TP-DCS error";
    case 176: return "TPDU not supported";
    case 192: return "service centre busy";
    case 193: return "no service centre subscription";
    case 194: return "service centre system failure";
    case 195: return "invalid destination address";
    case 196: return "destination barred";
    case 197: return "duplicate message rejected";
    case 198: return "validity period format not supported";
    case 199: return "validity period not supported";
    case 208: return "SIM message storage full";
    case 209: return "no message storage in SIM";
    case 210: return "error in phone";
    case 211: return "memory capacity exceeded";
    case 300: return "phone failure";
    case 301: return "SMS service of phone reserved";
    case 302: return "operation not allowed";
    case 303: return "operation not supported";
    case 304: return "invalid PDU mode parameter";
    case 305: return "invalid text mode parameter";
    case 310: return "SIM not inserted";
    case 311: return "SIM PIN required";
    case 312: return "PH-SIM PIN required";
    case 313: return "SIM failure";
    case 314: return "SIM busy";
    case 315: return "SIM wrong";
    case 316: return "SIM PUK required";
    case 317: return "SIM PIN2 required";
    case 318: return "SIM PUK2 required";
    case 320: return "memory failure";
    case 321: return "invalid memory index";
    case 322: return "memory full";
    case 330: return "service centre address unknown";
    case 331: return "no network service";
    case 332: return "network time-out";
    case 340: return "no acknowledgement expected";
    case 500: return "unknown error";
    default: return "error";
  }
}

// Here 0 is a real error number, so absence must be shown by -1, as FinalResult does.
std::string cmeErrorText(int code) {
  switch (code) {
    case 0: return "phone failure";
    case 1: return "no connection to phone";
    case 3: return "operation not allowed";
    case 4: return "operation not supported";
    case 5: return "PH-SIM PIN required";
    case 10: return "SIM not inserted";
    case 11: return "SIM PIN required";
    case 12: return "SIM PUK required";
    case 13: return "SIM failure";
    case 14: return "SIM busy";
    case 15: return "SIM wrong";
    case 16: return "incorrect password";
    case 17: return "SIM PIN2 required";
    case 18: return "SIM PUK2 required";
    case 20: return "memory full";
    case 21: return "invalid index";
    case 22: return "not found";
    case 23: return "memory failure";
    case 24: return "text string too long";
    case 25: return "invalid characters in text string";
    case 26: return "dial string too long";
    case 27: return "invalid characters in dial string";
    case 30: return "no network service";
    case 31: return "network time-out";
    case 32: return "network not allowed, emergency calls only";
    case 100: return "unknown error";
    default: return "error";
  }
}

}  // namespace tavo::gsm

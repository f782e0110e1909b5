/*
 * Tests the conversion between SMS texts and PDU hex strings, and the joining of stored pieces
 * into inbox messages. Fixed hex strings pin down decoding and encoding separately, so an error
 * made the same way in both directions still shows. Round trips then cover splitting, alphabets,
 * status reports and options, with encoder output fed back into the decoder. Malformed input has
 * to give an empty result instead of a crash. The last test builds stored slots from encoded
 * deliveries and checks which ones are joined, in what order, and which stay alone.
 */
#include <gtest/gtest.h>

#include "modemwrap/gsm_charset.h"
#include "modemwrap/modem_driver.h"
#include "modemwrap/pdu_codec.h"

using namespace tavo::gsm;

namespace {

// On failure it records the decoder's error and gives back an empty PDU, so the caller's
// comparisons fail normally instead of reading a missing value. The flag mt tells the decoder the
// direction: true for messages coming to the phone, false for submits.
DecodedPdu decodeOk(const std::string& hex, bool mt) {
  auto r = decodePdu(hex, mt);
  EXPECT_TRUE(r.pdu.has_value()) << r.error << " for " << hex;
  return r.pdu.value_or(DecodedPdu{});
}

// The first octet is the length of the service centre field without itself. For 07 that is (7 + 1)
// * 2 = 16 hex digits to drop, and for 00 just 2. The input must be valid hex with at least one
// octet.
std::string tpduOf(const std::string& hexWithSmsc) {
  const auto bytes = fromHex(hexWithSmsc).value();
  return hexWithSmsc.substr((bytes[0] + 1) * 2);
}

}  // namespace

TEST(modemwrap_codec, DecodesPublishedDeliverVectors) {
  auto p = decodeOk("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", true);
  EXPECT_EQ(p.type, PduType::Deliver);
  EXPECT_EQ(p.smsc, "+27381000015");
  // No plus sign here, unlike the service centre: the type octet is C8, not 91, which marks an
  // international number. Digits are stored in swapped pairs, so 72 88 reads as 27 88.
  EXPECT_EQ(p.address, "27838890001");
  EXPECT_EQ(p.userData.text, "hellohello");
  EXPECT_EQ(formatTimeStamp(p.serviceCentreTime, ','), "29/03/99,15:16:59");
  // The zone octet 80 is swapped like the digits and gives 08 quarters of an hour, which is two
  // hours.
  EXPECT_EQ(p.serviceCentreTime.tzQuarters, 8);

  p = decodeOk("06917228195339040B917228214365F700003130805120618005D4F29C2E03", true);
  EXPECT_EQ(p.smsc, "+2782913593");
  EXPECT_EQ(p.address, "+27821234567");
  EXPECT_EQ(formatTimeStamp(p.serviceCentreTime, ','), "08/03/13,15:02:16");
  EXPECT_EQ(p.userData.text, "Test2");

  p = decodeOk("07915892000000F0040B915892214365F700007040213252242331493A283D0795C3F33C88FE06C9CB6132885EC6D341EDF27C1E3E97E7207B3A0C0A5241E377BB1D7693E72E", true);
  EXPECT_EQ(p.smsc, "+85290000000");
  EXPECT_EQ(formatTimeStamp(p.serviceCentreTime, ','), "12/04/07,23:25:42");
  EXPECT_EQ(p.serviceCentreTime.tzQuarters, 32);
  EXPECT_EQ(p.userData.text, "It is easy to read text messages via AT commands.");
}

TEST(modemwrap_codec, DecodesPublishedSubmitVectors) {
  struct Case {
    const char* hex;
    const char* smsc;
    const char* to;
    const char* text;
    // The value -1 means the PDU has no relative validity. It also stands for the row that carries
    // an absolute time, so validityFormat is needed to tell the two apart.
    int vp;
    bool srr;
  } cases[] = {
      {"0011000B916407281553F80000AA0AE8329BFD4697D9EC37", "", "+46708251358", "hellohello", 0xAA, false},
      {"0001000B917228001011F100000CC8329BFD065DDF72363904", "", "+27820001111", "Hello World!", -1, false},
      {"07914400000000F01100099121436587F90008F40A4E16754C60A8597DFF01", "+44000000000", "+123456789",
       "\u4e16\u754c\u60a8\u597d\uff01", 0xF4, false},
      {"04A12143F5310D0AA110624521430000A91BD4F29C0E6A97E7F3F0B9AC03B1DFE3301BE4AEB7C565F91C", "12345",
       "0126541234", "Test message: local numbers", 0xA9, true},
      {"0019000B917228001011F100003170013193008017D474BB3CA787DB70903DCC4E93D3F43C885E9ED301", "",
       "+27820001111", "Timestamp validity test", -1, false},
      {"07914346466554F601000B914316565811F9000806304253F68449", "+34646456456", "+34616585119",
       "\u3042\u53f6\u8449", -1, false},
      {"0591721891F101000B917228214365F700040C48656C6C6F20776F726C6421", "+2781191", "+27821234567",
       "Hello world!", -1, false},
      {"038121431100048121430000FF0631D98C56B301", "1234", "1234", "123456", 0xFF, false},
      {"079124800021436511000B911467214365F70008FF0C003100320033003400350036", "+420800123456",
       "+41761234567", "123456", 0xFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const auto p = decodeOk(c.hex, false);
    EXPECT_EQ(p.type, PduType::Submit);
    EXPECT_EQ(p.smsc, c.smsc);
    EXPECT_EQ(p.address, c.to);
    EXPECT_EQ(p.userData.text, c.text);
    EXPECT_EQ(p.relativeValidity, c.vp);
    EXPECT_EQ(p.statusReportRequested, c.srr);
  }
  // Bits 3 and 4 of the first octet hold the validity format: 0x19 & 0x18 is 0x18, shifted down
  // gives 3, the absolute form of seven octets. Reading it as one octet would shift all the fields
  // after it.
  const auto seven = decodeOk("0019000B917228001011F100003170013193008017D474BB3CA787DB70903DCC4E93D3F43C885E9ED301", false);
  EXPECT_EQ(seven.validityFormat, 3);
}

TEST(modemwrap_codec, EncodesSubmitExactlyAsPublished) {
  // The same options object is changed step by step through this test, so each encoding depends on
  // the settings made before it.
  SubmitOptions opt;
  opt.statusReport = false;
  opt.relativeValidity = 0xAA;
  auto r = encodeSubmit("+46708251358", "hellohello", opt);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0].hex, "0011000B916407281553F80000AA0AE8329BFD4697D9EC37");
  // The hex has 24 octets, and the leading 00 for an empty service centre is not counted, which
  // gives 23.
  EXPECT_EQ(r.parts[0].tpduLength, 23);

  // Without a validity the first octet falls from 11 to 01 and the validity octet disappears from
  // the output. A flag without its octet, or the reverse, would make the rest unreadable.
  opt.relativeValidity.reset();
  r = encodeSubmit("+27820001111", "Hello World!", opt);
  EXPECT_EQ(r.parts.at(0).hex, "0001000B917228001011F100000CC8329BFD065DDF72363904");

  opt.relativeValidity = 0xFF;
  r = encodeSubmit("+41761234567", "123456", opt);
  // The encoder writes an empty service centre while the expected string names one, so both are
  // compared from the octet after that field.
  EXPECT_EQ(tpduOf(r.parts.at(0).hex),
            tpduOf("079124800021436511000B911467214365F70000FF0631D98C56B301"));

  // Status report requested, no validity: the length given to AT+CMGS leaves out the SMSC octet.
  opt.statusReport = true;
  opt.relativeValidity.reset();
  r = encodeSubmit("+919790197346", "SMS received: \"2015-01-09 17:38:30+05:30: Hi\n\nAnshu S\"", opt);
  EXPECT_EQ(r.parts.at(0).hex,
            "0021000C91197909913764000036D3E614242F8FCB697B99AC038964B058AD058BB5603950ECA69BE17433D80A56D3CD603A1032AD5004DD73741D341501");
  EXPECT_EQ(r.parts[0].tpduLength, 61);
}

TEST(modemwrap_codec, SmallPublishedFacts) {
  EXPECT_EQ(toHex(packSeptets(encodeGsm7(utf8ToCodePoints("Hello World!")))), "C8329BFD065DDF72363904");
  EXPECT_EQ(toHex(encodeGsm7(utf8ToCodePoints("[{abc}]~"))), "1B3C1B286162631B291B3E1B3D");
  // The five characters [ { } ] ~ take an escape and a second septet, so the text needs 5 * 2 + 3
  // = 13 septets. That is 91 bits, packed into 12 octets.
  EXPECT_EQ(toHex(packSeptets(encodeGsm7(utf8ToCodePoints("[{abc}]~")))), "1BDE0615168F37A98D6FD303");
  EXPECT_EQ(toHex(packSeptets(encodeGsm7(utf8ToCodePoints("12345678")))), "31D98C56B3DD70");
  EXPECT_EQ(toHex(encodeAddress("+9876543210")), "0A918967452301");
  EXPECT_EQ(toHex(encodeAddress("+27829135934")), "0B917228195339F4");
  // For a name the length octet counts useful half-octets, not letters: 3 letters * 7 bits = 21
  // bits, which fill 6 half-octets. The eight letters in the next line give 56 / 4 = 14, or 0E.
  EXPECT_EQ(toHex(encodeAddress("abc")), "06D061F118");
  EXPECT_EQ(toHex(encodeAddress("FRANCOIS")), "0ED04669D0397C26A7");
  // Skips the length and type octets, so this line checks the swapped digits alone.
  EXPECT_EQ(toHex(encodeAddress("0129998765")).substr(4), "1092997856");

  // The scale changes with the range. 30 minutes is (5 + 1) * 5, 16 hours is 12 hours plus (151 -
  // 143) half hours, 3 days is 169 - 166, and 5 weeks is 197 - 192. Quotes and lower case are
  // accepted, and an unknown unit gives no value.
  EXPECT_EQ(relativeValidityFromText("30M"), 5);
  EXPECT_EQ(relativeValidityFromText("16H"), 151);
  EXPECT_EQ(relativeValidityFromText("3D"), 169);
  EXPECT_EQ(relativeValidityFromText("5W"), 197);
  EXPECT_EQ(relativeValidityFromText("\"1D\""), 167);
  EXPECT_EQ(relativeValidityFromText("4d"), 0xAA);
  EXPECT_FALSE(relativeValidityFromText("").has_value());
  EXPECT_FALSE(relativeValidityFromText("1X").has_value());

  EXPECT_EQ(toHex(encodeTimeStamp({15, 11, 27, 0, 0, 0, 0})), "51117200000000");
  EXPECT_EQ(toHex(encodeTimeStamp({7, 4, 12, 23, 25, 42, 32})), "70402132522423");
  // A zone west of Greenwich sets bit 3 of the swapped octet: 32 becomes 23, and 0x23 | 0x08 is
  // 2B.
  EXPECT_EQ(toHex(encodeTimeStamp({7, 4, 12, 23, 25, 42, -32})), "7040213252242B");

  // Concatenation headers, 8-bit reference 23 part 1 of 3 and 16-bit reference 384 part 2 of 4.
  DeliverSpec d;
  d.originator = "+6281234";
  d.textUtf8 = "x";
  // The fields are reference, total, sequence and width, so total comes before sequence as it does
  // in the header. 23 is 0x17, which gives 17 03 01. With a wide reference 384 is 0x0180 and takes
  // two octets, so the header grows by one.
  d.concat = Concat{23, 3, 1, false};
  EXPECT_NE(encodeDeliver(d).find("050003170301"), std::string::npos);
  d.concat = Concat{384, 4, 2, true};
  EXPECT_NE(encodeDeliver(d).find("060804" "01800402"), std::string::npos);
  const auto back = decodeOk(encodeDeliver(d), true);
  ASSERT_TRUE(back.userData.concat.has_value());
  EXPECT_EQ(back.userData.concat->reference, 384);
  EXPECT_TRUE(back.userData.concat->sixteenBit);
  EXPECT_EQ(back.userData.text, "x");
}

// The concatenation header has 6 octets, which take the room of 7 septets: a single SMS holds 160,
// a part 153. In UTF-16 units the limits are 70 and 67. So 161 letters give 153 + 8, and 71 units
// give 67 + 4.
TEST(modemwrap_codec, LongTextsSplitAtPartLimitsWithoutBreakingPairs) {
  struct Case {
    std::string text;
    // Counted after encoding, so the euro sign counts as 2 septets. With 152 letters in front, its
    // escape would be the last septet of part 1; the pair moves and part 2 holds 2 + 10 = 12.
    std::vector<size_t> partLengths;  // septets or UTF-16 units of text per part
  };
  const std::string euro = "\u20ac";
  const std::string smile = "\U0001F600";
  std::string ucs(66 * 2, ' ');
  ucs.clear();
  // 66 units leave one free place in a part of 67. The emoji that follows needs two, so it goes to
  // part 2 and makes 2 + 3 = 5 there.
  for (int i = 0; i < 66; ++i) ucs += "\u0436";
  const Case cases[] = {
      {std::string(160, 'a'), {160}},
      {std::string(161, 'a'), {153, 8}},
      {std::string(152, 'a') + euro + std::string(10, 'b'), {152, 12}},  // the escape pair moves to part 2
      {std::string(306, 'z'), {153, 153}},
      {ucs + "\u0436\u0436\u0436\u0436\u0436", {67, 4}},
      {ucs + smile + "yyy", {66, 5}},  // the surrogate pair moves to part 2
      {std::string(70, 'q') + "\u0436", {67, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SubmitOptions opt;
    opt.concatReference = 77;
    const auto r = encodeSubmit("+628123456789", c.text, opt);
    // Must stop here on a mismatch, because the loop uses the part number as an index into the
    // expected lengths.
    ASSERT_EQ(r.parts.size(), c.partLengths.size());
    std::string joined;
    for (size_t k = 0; k < r.parts.size(); ++k) {
      const auto p = decodeOk(r.parts[k].hex, false);
      // These two hold although the test does not set them: a status report is requested by
      // default, and no validity is written.
      EXPECT_TRUE(p.statusReportRequested);
      EXPECT_EQ(p.relativeValidity, -1);
      // A text that fits one SMS is not checked for a header, as its reference and total matter
      // only for joining.
      if (r.parts.size() > 1) {
        ASSERT_TRUE(p.userData.concat.has_value());
        EXPECT_EQ(p.userData.concat->reference, 77);
        EXPECT_EQ(p.userData.concat->sequence, static_cast<int>(k + 1));
        EXPECT_EQ(p.userData.concat->total, static_cast<int>(r.parts.size()));
      }
      const auto cps = utf8ToCodePoints(p.userData.text);
      const size_t len = p.userData.alphabet == Alphabet::Gsm7 ? encodeGsm7(cps).size() : toUtf16(cps).size();
      EXPECT_EQ(len, c.partLengths[k]);
      // Two hex digits for each octet counted, plus the two for the empty service centre, which
      // tpduLength leaves out.
      EXPECT_EQ(static_cast<size_t>(r.parts[k].tpduLength) * 2 + 2, r.parts[k].hex.size());
      joined += p.userData.text;
    }
    EXPECT_EQ(joined, c.text);
  }
}

TEST(modemwrap_codec, SubmitOptionsAndNumbers) {
  SubmitOptions opt;
  opt.flash = true;
  opt.relativeValidity = 167;
  auto p = decodeOk(encodeSubmit("0812 345-678", "hi", opt).parts.at(0).hex, false);
  // Spaces and hyphens are dropped from the number. Without a leading plus it stays local, so no
  // plus appears when it is read back.
  EXPECT_EQ(p.address, "0812345678");
  EXPECT_EQ(p.userData.messageClass, 0);
  EXPECT_EQ(p.relativeValidity, 167);
  // With multipart off, a long text is cut to what one SMS holds, 160 septets here, rather than
  // refused.
  opt.allowMultipart = false;
  const auto one = encodeSubmit("+62811", std::string(400, 'k'), opt);
  ASSERT_EQ(one.parts.size(), 1u);
  EXPECT_EQ(decodeOk(one.parts[0].hex, false).userData.text, std::string(160, 'k'));
  // Covers no digits at all, letters, a letter after valid digits, and 21 digits. The name "abc"
  // is refused as a recipient although encodeAddress can encode it as a sender name.
  for (const char* bad : {"", "+", "abc", "+62 81x", "123456789012345678901"}) {
    EXPECT_TRUE(encodeSubmit(bad, "x", opt).badNumber) << bad;
  }
  // This length needs exactly 256 full parts, while the total in the header is one octet and ends
  // at 255. The encoder has to report it and not let the number wrap to 0.
  EXPECT_TRUE(encodeSubmit("+62811", std::string(153 * 256, 'a'), SubmitOptions{}).tooLong);
}

TEST(modemwrap_codec, StatusReportRoundTrip) {
  StatusReportSpec s;
  s.smsc = "+6281100000";
  s.messageReference = 123;
  s.recipient = "+628123456789";
  // The order is year, month, day, hour, minute, second and zone, with the zone in quarters of an
  // hour: 28 is seven hours. The two times differ by 21 seconds so that a mix-up of the fields
  // would show.
  s.serviceCentreTime = {24, 5, 6, 7, 8, 9, 28};
  s.dischargeTime = {24, 5, 6, 7, 8, 30, 28};
  s.status = 0;
  const auto p = decodeOk(encodeStatusReport(s), true);
  EXPECT_EQ(p.type, PduType::StatusReport);
  EXPECT_EQ(p.messageReference, 123);
  EXPECT_EQ(p.address, "+628123456789");
  EXPECT_EQ(formatTimeStamp(p.dischargeTime, ' '), "06/05/24 07:08:30");
  EXPECT_EQ(statusText(0), "Message received on handset");
  EXPECT_EQ(statusText(0x46), "Validity period expired");
  EXPECT_EQ(statusText(0xFF), "Unknown status");
}

// The alphabet follows from the text unless a flag forces it. Braces and the euro sign still fit
// the 7-bit alphabet through escapes, but one Cyrillic letter or emoji moves the whole text to
// UCS-2.
TEST(modemwrap_codec, DeliverRoundTripsAllAlphabets) {
  struct Case {
    std::string text;
    bool ucs2;
    bool eightBit;
    Alphabet expect;
  } cases[] = {
      {"Saldo anda Rp 10.000 {ok} \u20ac", false, false, Alphabet::Gsm7},
      {"Halo \U0001F600 \u0436", false, false, Alphabet::Ucs2},
      {"plain", true, false, Alphabet::Ucs2},
      {"bytes", false, true, Alphabet::Data8},
  };
  for (const auto& c : cases) {
    DeliverSpec d;
    d.smsc = "+6281100000";
    d.originator = "+628111222333";
    d.time = {24, 12, 31, 23, 59, 58, 28};
    d.textUtf8 = c.text;
    d.ucs2 = c.ucs2;
    d.eightBit = c.eightBit;
    const auto p = decodeOk(encodeDeliver(d), true);
    EXPECT_EQ(p.userData.text, c.text);
    EXPECT_EQ(p.userData.alphabet, c.expect);
    EXPECT_EQ(p.address, "+628111222333");
    EXPECT_EQ(formatTimeStamp(p.serviceCentreTime, ','), "31/12/24,23:59:58");
  }
  DeliverSpec alpha;
  // A sender with letters is stored as packed 7-bit characters instead of digits, and has to come
  // back without padding at its end.
  alpha.originator = "TELKOMSEL";
  alpha.textUtf8 = "promo";
  alpha.flash = true;
  const auto p = decodeOk(encodeDeliver(alpha), true);
  EXPECT_EQ(p.address, "TELKOMSEL");
  EXPECT_EQ(p.userData.messageClass, 0);
}

TEST(modemwrap_codec, MalformedPdusGiveErrorsNotCrashes) {
  const char* bad[] = {
      "", "0", "ZZ", "00", "0004", "07917283010010F5040BC872388809",  // truncated header
      "07917283010010F5040BC87238880900F10000993092516195800AE8329B",  // user data cut short
      "0004" "0B91" "7228214365F7" "0000" "31308051206180" "FF" "00",   // UDL beyond 160 septets
      "0044" "0B91" "7228214365F7" "0000" "31308051206180" "05" "FF",   // header longer than data
      "0004" "0B91" "7228214365F7" "0000" "31308051206A80" "00",        // bad BCD in the time stamp
      "0002" "01",                                                       // status report cut short
      "00" "03",                                                         // unknown message type
      "FF00",                                                            // SMSC length too big
  };
  // All are decoded as incoming messages. Lengths in the data cannot be relied on, so each has to
  // be checked against what is left before it is used.
  for (const char* hex : bad) EXPECT_FALSE(decodePdu(hex, true).pdu.has_value()) << hex;
  // Odd UCS2 length and unpaired surrogates decode without reading past the data.
  const auto odd = decodePdu("0004" "0B91" "7228214365F7" "0008" "31308051206180" "03" "D83D00", true);
  ASSERT_TRUE(odd.pdu.has_value());
  // The three octets are D8 3D and a lone 00. The first two are half of a surrogate pair and
  // become the replacement character; the odd last octet adds nothing.
  EXPECT_EQ(odd.pdu->userData.text, "\uFFFD");
}

namespace {

// Makes one part as it would lie in the storage named SM. All pieces share the same day and hour
// and differ by the minute, which sets messages with equal keys apart.
StoredSlot piece(int index, const std::string& from, int ref, int total, int seq, const std::string& text, int minute) {
  DeliverSpec d;
  d.originator = from;
  d.textUtf8 = text;
  d.time = TimeStamp{26, 3, 2, 10, minute, 0, 28};
  d.concat = Concat{ref, total, seq, false};
  return StoredSlot{"SM", index, encodeDeliver(d)};
}

// Keeps the order of the entry's slots, so the tests can check that it follows the parts and not
// the storage.
std::vector<int> slotIndexes(const InboxEntry& e) {
  std::vector<int> v;
  for (const auto& s : e.slots) v.push_back(s.index);
  return v;
}

}  // namespace

// Sender +62811 has five pieces with reference 7 and total 2, too many for one message. The
// expected pairs share a minute: slots 2 and 5 at minute 10 make "A1A2", slots 3 and 1 at minute
// 20 make "B1B2". Slot 6 has no partner, and slot 4 belongs to another sender even though its key
// numbers match.
TEST(modemwrap_inbox, PiecesSharingSenderReferenceAndTotalAreSplitIntoCompleteMessages) {
  // Two 2-part SMS with reference 7 from one sender (the second arrived after the first), a
  // third first part of the same key, and a piece of another sender.
  const std::vector<StoredSlot> slots = {
      piece(1, "+62811", 7, 2, 2, "B2", 20), piece(2, "+62811", 7, 2, 1, "A1", 10),
      piece(3, "+62811", 7, 2, 1, "B1", 20), piece(4, "+62822", 7, 2, 1, "X1", 5),
      piece(5, "+62811", 7, 2, 2, "A2", 10), piece(6, "+62811", 7, 2, 1, "C1", 30)};
  std::vector<std::string> notes;
  const auto entries = buildInboxEntries(slots, true, &notes);
  // Stops on a wrong count, since the four entries are then read by index.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "A1A2");
  EXPECT_EQ(slotIndexes(entries[0]), (std::vector<int>{2, 5}));
  // Empty for a complete message; a lone piece shows its place and total instead, as in 1/2.
  EXPECT_EQ(entries[0].partInfo, "");
  EXPECT_EQ(entries[1].text, "B1B2");
  // Slot 3 comes before slot 1 because it holds the first part, although it was stored later.
  EXPECT_EQ(slotIndexes(entries[1]), (std::vector<int>{3, 1}));
  EXPECT_EQ(entries[2].text, "C1");  // stays a lone piece
  EXPECT_EQ(entries[2].partInfo, "1/2");
  EXPECT_EQ(slotIndexes(entries[2]), (std::vector<int>{6}));
  // Comes last although its minute, 5, is the earliest, so the list as a whole is not in order of
  // time.
  EXPECT_EQ(entries[3].text, "X1");
  EXPECT_EQ(entries[3].partInfo, "1/2");
}

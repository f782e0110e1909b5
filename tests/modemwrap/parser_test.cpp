/*
 * Checks how modem output is read, using fixed strings and no port: bytes cut into lines, lines
 * sorted into final results, unsolicited news and answers, fields taken out of answers, and
 * secrets hidden for the trace. The functions are called directly on literals, so one check does
 * not depend on another. Only the line splitter carries state between calls, which makes the order
 * of feeds and reads part of its test.
 */
#include <gtest/gtest.h>

#include "modemwrap/at_parser.h"
#include "modemwrap/at_trace.h"

using namespace tavo::gsm;

TEST(modemwrap_parser, SplitsLinesAndFindsThePrompt) {
  LineSplitter s;
  // The chunk stops inside the second line. "\r\r\n" must end one line only, and the tail "+CSQ:
  // 1" stays buffered until the next feed completes it.
  s.feed("AT+CSQ\r\r\n+CSQ: 1");
  EXPECT_EQ(s.nextLine(), "AT+CSQ");
  EXPECT_FALSE(s.nextLine().has_value());
  s.feed("7,99\r\n\r\nOK\r\n");
  EXPECT_EQ(s.nextLine(), "+CSQ: 17,99");
  EXPECT_EQ(s.nextLine(), "OK");
  EXPECT_FALSE(s.takePrompt());
  // The prompt has no line end, so nextLine() could never deliver it; takePrompt() also has to
  // remove it from the buffer.
  s.feed("\r\n> ");
  EXPECT_TRUE(s.takePrompt());
  EXPECT_FALSE(s.nextLine().has_value());
  // Without a line end the buffer would keep growing, so the line is cut at kMaxLine and the
  // overflow is reported.
  s.feed(std::string(LineSplitter::kMaxLine + 10, 'x'));
  EXPECT_TRUE(s.overflowed());
  EXPECT_EQ(s.nextLine()->size(), LineSplitter::kMaxLine);
}

TEST(modemwrap_parser, FinalResultsAndUnsolicitedLines) {
  struct Case {
    const char* line;
    // NO CARRIER ends a command only while dialing; otherwise it is no final result.
    bool dialing;
    FinalKind kind;
    // -1 stands for no number, as with the worded "SIM busy".
    int code;
  } cases[] = {
      {"OK", false, FinalKind::Ok, -1},
      {"ERROR", false, FinalKind::Error, -1},
      {"+CME ERROR: 14", false, FinalKind::CmeError, 14},
      {"+CMS ERROR: 500", false, FinalKind::CmsError, 500},
      {"+CME ERROR: SIM busy", false, FinalKind::CmeError, -1},
      {"COMMAND NOT SUPPORT", false, FinalKind::Error, -1},
      {"NO CARRIER", true, FinalKind::NoCarrier, -1},
      {"NO CARRIER", false, FinalKind::None, -1},
      {"+CMGS: 12", false, FinalKind::None, -1},
      {"OKAY", false, FinalKind::None, -1},
  };
  for (const auto& c : cases) {
    const auto f = finalResultOf(c.line, c.dialing);
    EXPECT_EQ(f.kind, c.kind) << c.line;
    EXPECT_EQ(f.code, c.code) << c.line;
  }
  EXPECT_TRUE(isUnsolicited("+CMTI: \"SM\",3", ""));
  // The second argument is the prefix of the awaited answer; the same +CPIN line is news without
  // it and an answer with it.
  EXPECT_TRUE(isUnsolicited("^RSSI: 17", "+CSQ:"));
  EXPECT_TRUE(isUnsolicited("RING", ""));
  EXPECT_TRUE(isUnsolicited("+CPIN: READY", ""));
  EXPECT_FALSE(isUnsolicited("+CPIN: READY", "+CPIN:"));
  EXPECT_FALSE(isUnsolicited("+CSQ: 17,99", "+CSQ:"));
  EXPECT_FALSE(isUnsolicited("huawei", ""));
  EXPECT_TRUE(unsolicitedWithPdu("+CDS: 25"));
}

TEST(modemwrap_parser, AnswerFields) {
  int bad = 0;
  // Entries 1 and 2 are good, and the quoted comma does not split a field. The bad ones are index
  // x, entry 3 with no PDU line, and entry 4 with text that is not hex.
  const auto list = parseMessageList({"+CMGL: 1,0,,23", "0011AB", "+CMGL: 2,1,\"a,b\",5", "00FF",
                                      "+CMGL: x,1,,5", "00", "+CMGL: 3,1,,5", "+CMGL: 4,1,,5", "not hex"},
                                     bad);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].index, 1);
  EXPECT_EQ(list[1].index, 2);
  EXPECT_EQ(list[1].stat, 1);
  EXPECT_EQ(bad, 3);

  EXPECT_EQ(parseCsca("+CSCA: \"+6281100000\",145"), "+6281100000");
  // Type 145 marks an international number, so the missing plus is added.
  EXPECT_EQ(parseCsca("+CSCA: \"6281100000\",145"), "+6281100000");
  EXPECT_EQ(parseCsca("+CSCA: \"002B0036003200380031\",145"), "+6281");
  EXPECT_EQ(plainValue({"+CGMI: \"huawei\""}, "+CGMI:"), "huawei");

  struct Ussd {
    const char* line;
    int status;
    // Hex is decoded only where it fits: "1234" stays as it is.
    const char* text;
  } ussd[] = {
      {"+CUSD: 0,\"Sisa pulsa Rp 1.500, aktif s.d 01-02-2025\",15", 0, "Sisa pulsa Rp 1.500, aktif s.d 01-02-2025"},
      {"+CUSD: 0,\"C8329BFD065DDF72363904\",15", 0, "Hello World!"},
      {"+CUSD: 1,\"00480061006C006F\",72", 1, "Halo"},
      {"+CUSD: 0,\"1234\",15", 0, "1234"},
      {"+CUSD: 4", 4, ""},
      {"+CUSD: 2", 2, ""},
  };
  for (const auto& u : ussd) {
    const auto a = parseCusd(u.line);
    ASSERT_TRUE(a.has_value()) << u.line;
    EXPECT_EQ(a->status, u.status) << u.line;
    EXPECT_EQ(a->text, u.text) << u.line;
  }
  EXPECT_FALSE(parseCusd("+CUSD: x").has_value());
}

TEST(modemwrap_parser, TraceMasksSecrets) {
  EXPECT_EQ(maskSecrets("AT+CPIN=\"1234\""), "AT+CPIN=****");
  EXPECT_EQ(maskSecrets("at+cpin=\"12345678\",\"4321\""), "at+cpin=****");
  EXPECT_EQ(maskSecrets("AT+CLCK=\"SC\",0,\"1234\""), "AT+CLCK=****");
  // A query carries no value, so nothing is masked.
  EXPECT_EQ(maskSecrets("AT+CPIN?"), "AT+CPIN?");
  EXPECT_EQ(maskSecrets("AT+CMGL=4"), "AT+CMGL=4");
}

// Parsing of what a modem says: lines, result codes, unsolicited lines and answer fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::gsm {

// Splits the byte stream from a modem into lines (CR, LF or both end a line; empty lines
// are dropped) and notices the "> " prompt of AT+CMGS. A line longer than kMaxLine is cut.
class LineSplitter {
 public:
  static constexpr size_t kMaxLine = 4096;

  void feed(std::string_view bytes);
  // Next complete line, if any.
  std::optional<std::string> nextLine();
  // True (once) when the pending text is the send prompt.
  bool takePrompt();
  void clear();
  bool overflowed() const { return overflowed_; }

 private:
  std::string pending_;
  std::vector<std::string> lines_;
  size_t linesRead_ = 0;
  bool prompt_ = false;
  bool overflowed_ = false;
};

enum class FinalKind { None, Ok, Error, CmeError, CmsError, NoCarrier, Busy, NoAnswer, NoDialtone };

struct FinalResult {
  FinalKind kind = FinalKind::None;
  int code = -1;        // number of +CME/+CMS ERROR, -1 when given as text or absent
  std::string text;     // the line as received
};

// Final result code in a line; `dialing` lets NO CARRIER, BUSY and the like end a command.
FinalResult finalResultOf(std::string_view line, bool dialing);

// Unsolicited result code, set aside unless it carries the prefix the command waits for.
bool isUnsolicited(std::string_view line, std::string_view expectedPrefix);
// Unsolicited codes followed by a PDU line (+CMT, +CDS, +CBM).
bool unsolicitedWithPdu(std::string_view line);

// Comma-separated fields after the "prefix:" of a line; quotes removed from quoted fields.
std::vector<std::string> fieldsAfterPrefix(std::string_view line);
std::optional<int> parseInt(std::string_view text);
std::string trim(std::string_view s);

struct ListedMessage {
  int index = 0;
  int stat = 0;
  std::string pdu;
};
// Entries of an AT+CMGL=4 answer: "+CMGL: index,stat,[alpha],length" followed by the PDU
// line. Malformed entries are skipped and counted in `bad`.
std::vector<ListedMessage> parseMessageList(const std::vector<std::string>& lines, int& bad);
// The PDU of an AT+CMGR answer ("+CMGR: stat,[alpha],length" then the PDU), if any.
std::optional<ListedMessage> parseReadMessage(const std::vector<std::string>& lines, int index);

struct UssdAnswer {
  int status = -1;  // 0 done, 1 more action, 2 ended by network, 4 not supported, 5 time-out
  std::string text;  // decoded answer
};
std::optional<UssdAnswer> parseCusd(std::string_view line);

// Value of a plain answer such as AT+CGMI: the first information line, with an echoed
// "+CGMI:" style prefix and quotes removed.
std::string plainValue(const std::vector<std::string>& lines, std::string_view prefix);

// Service centre number from "+CSCA: "+62...",145" (UCS2 hex numbers decoded).
std::string parseCsca(std::string_view line);

// Texts of the +CMS ERROR and +CME ERROR numbers that a modem commonly gives.
std::string cmsErrorText(int code);
std::string cmeErrorText(int code);

}  // namespace tavo::gsm

// Command and answer exchange with a modem over a serial port.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modemwrap/at_parser.h"
#include "modemwrap/at_trace.h"
#include "modemwrap/serial_port.h"

namespace tavo::gsm {

struct AtResponse {
  PortStatus status = PortStatus::Ok;  // Timeout or Lost when the answer did not end
  FinalResult final;
  std::vector<std::string> lines;  // information lines, unsolicited ones set aside
  bool prompt = false;             // the "> " prompt came (AT+CMGS)
  bool garbled = false;            // an overlong line or too many lines came

  bool ok() const { return status == PortStatus::Ok && final.kind == FinalKind::Ok; }
};

class AtChannel {
 public:
  static constexpr size_t kMaxLines = 4000;
  static constexpr size_t kMaxUnsolicited = 256;

  AtChannel(SerialPort& port, AtTrace& trace) : port_(port), trace_(trace) {}

  // Sends `command` + CR and collects the answer up to a final result code.
  AtResponse command(const std::string& command, std::string_view expectPrefix,
                     std::chrono::milliseconds timeout, bool dialing = false);
  // AT+CMGS=<length>, then the PDU and Ctrl-Z after the prompt.
  AtResponse sendPdu(int tpduLength, const std::string& pdu, std::chrono::milliseconds timeout);
  // Waits for an unsolicited line with the prefix (looking at the set-aside lines first).
  std::optional<std::string> waitUnsolicited(std::string_view prefix, std::chrono::milliseconds timeout,
                                             PortStatus& status);
  // Set-aside unsolicited lines; a line with a PDU holds it after a '\n'.
  std::vector<std::string> takeUnsolicited(std::string_view prefix);
  void discardUnsolicited(std::string_view prefix);
  // Set-aside unsolicited lines with the prefix, counted without taking them.
  size_t countUnsolicited(std::string_view prefix) const;
  // Reads what the modem said while no command ran (without waiting) and sets the
  // unsolicited lines aside.
  void poll() { readPending(); }
  // Puts a taken unsolicited line back.
  void keepUnsolicited(std::string line) { setAside(std::move(line)); }
  void reset();

 private:
  enum class LineUse { Final, Info, SetAside, Skip };
  LineUse classify(const std::string& line, const std::string& echo, std::string_view expectPrefix,
                   bool dialing, FinalResult& final);
  void readPending();
  // Reads more of the answer to a PDU send; false when the answer ends here (a time-out
  // also sends ESC so the modem leaves the send state).
  bool readMoreOfSend(std::chrono::steady_clock::time_point deadline, AtResponse& resp, const char* timeoutNote);
  void setAside(std::string line);

  SerialPort& port_;
  AtTrace& trace_;
  LineSplitter splitter_;
  std::deque<std::string> unsolicited_;
  bool pduFollows_ = false;
  bool quoteOpen_ = false;  // the last set-aside line's quoted text goes on in the next lines
};

}  // namespace tavo::gsm

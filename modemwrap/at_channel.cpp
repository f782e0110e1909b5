/*
 * Sends commands and PDUs to a modem and sorts each line that comes back into final result,
 * information, unsolicited or ignorable. Bytes read from the port go through splitter_ into lines,
 * and classify decides what each line is. Unsolicited lines wait in one bounded queue until
 * somebody takes them, whichever call happened to read them. quoteOpen_ speaks of the last queue
 * entry, so code that removes that entry also clears it. Each send first empties the port, so that
 * a late answer is not taken for the new one.
 */
#include "modemwrap/at_channel.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tavo::gsm {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so that callers can test for exactly 0 and never pass a negative wait to the port.
// Less than a whole millisecond counts as 0.
std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? std::chrono::milliseconds(0) : left;
}

bool isHexLine(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// sendPdu writes Ctrl-Z and ESC, and a modem with echo on may return them; without them an echoed
// PDU line equals the PDU that was sent.
std::string withoutCtrlZ(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\x1A' && c != '\x1B') out.push_back(c);
  return trim(out);
}

// substr stops at the end of the line, so a line shorter than the prefix just fails to match. An
// empty prefix matches everything.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// An odd count switches between inside and outside a quoted text: +CUSD: 0,"Saldo has one quote
// and opens it, a later line Rp 500",15 has one and closes it.
bool oddQuotes(std::string_view s) { return std::count(s.begin(), s.end(), '"') % 2 == 1; }

// A text answer (USSD) may hold line breaks inside its quotes.
bool mayGoOnQuoted(std::string_view line) { return startsWith(line, "+CUSD:"); }

// Bounds the text gathered when the closing quote is lost; past it, lines are sorted normally
// again.
constexpr size_t kMaxQuotedText = 4096;

}  // namespace

void AtChannel::reset() {
  splitter_.clear();
  unsolicited_.clear();
  pduFollows_ = false;
  quoteOpen_ = false;
}

// At the limit the oldest entry goes, so the newest, which may still be growing, stays at the
// back.
void AtChannel::setAside(std::string line) {
  unsolicited_.push_back(std::move(line));
  while (unsolicited_.size() > kMaxUnsolicited) unsolicited_.pop_front();
}

// The order of the tests matters: continuations of the last queue entry first, then echo, final
// result, unsolicited, and whatever remains is information.
AtChannel::LineUse AtChannel::classify(const std::string& raw, const std::string& echo,
                                       std::string_view expectPrefix, bool dialing,
                                       FinalResult& final) {
  const std::string line = withoutCtrlZ(raw);
  if (quoteOpen_) {
    // The next line of a quoted text; a final result code ends a text that never closed.
    if (unsolicited_.empty() || finalResultOf(line, dialing).kind != FinalKind::None ||
        (!echo.empty() && line == echo)) {
      // No return here: the line that ended the text is still sorted as an ordinary line below.
      quoteOpen_ = false;
    } else {
      // Built from the raw line, since trimming would lose spaces that belong to the text.
      std::string part;
      for (char c : raw)
        if (c != '\x1A' && c != '\x1B') part.push_back(c);
      unsolicited_.back() += "\n" + part;
      if (oddQuotes(part) || unsolicited_.back().size() > kMaxQuotedText) quoteOpen_ = false;
      return LineUse::Skip;
    }
  }
  if (pduFollows_) {
    // Cleared before the test because only the very next line can be the PDU; a line that is not
    // hex is sorted as usual.
    pduFollows_ = false;
    if (isHexLine(line) && !unsolicited_.empty()) {
      unsolicited_.back() += "\n" + line;
      return LineUse::Skip;
    }
  }
  if (line.empty()) return LineUse::Skip;
  if (!echo.empty() && line == echo) return LineUse::Skip;
  // Must come before the unsolicited test: NO CARRIER is in that table too, but ends the command
  // while dialing.
  FinalResult f = finalResultOf(line, dialing);
  if (f.kind != FinalKind::None) {
    final = std::move(f);
    return LineUse::Final;
  }
  if (isUnsolicited(line, expectPrefix)) {
    pduFollows_ = unsolicitedWithPdu(line);
    quoteOpen_ = mayGoOnQuoted(line) && oddQuotes(line);
    setAside(line);
    return LineUse::SetAside;
  }
  return LineUse::Info;
}

// Runs with no echo, no expected prefix and dialing off, so a NO CARRIER from an earlier call is
// set aside, while late results and information lines are only noted in the trace.
void AtChannel::readPending() {
  const std::string stale = port_.drain();
  if (!stale.empty()) splitter_.feed(stale);
  while (auto line = splitter_.nextLine()) {
    trace_.received(*line);
    FinalResult ignored;
    if (classify(*line, std::string(), std::string_view(), false, ignored) == LineUse::Info ||
        ignored.kind != FinalKind::None)
      trace_.note("late line ignored");
  }
  // A leftover prompt would make the next sendPdu write its PDU too early.
  splitter_.takePrompt();
}

AtResponse AtChannel::command(const std::string& cmd, std::string_view expectPrefix,
                              std::chrono::milliseconds timeout, bool dialing) {
  // Taken before the write, so time spent writing shortens the wait for the answer.
  const auto deadline = Clock::now() + timeout;
  readPending();
  trace_.sent(cmd);
  AtResponse resp;
  resp.status = port_.write(cmd + "\r", timeout);
  if (resp.status != PortStatus::Ok) return resp;
  for (;;) {
    while (auto line = splitter_.nextLine()) {
      trace_.received(*line);
      switch (classify(*line, trim(cmd), expectPrefix, dialing, resp.final)) {
        case LineUse::Final:
          if (splitter_.overflowed()) resp.garbled = true;
          return resp;
        case LineUse::Info:
          // Lines past the limit are dropped but reading goes on to the final result, so the rest
          // does not spill into the next command.
          if (resp.lines.size() < kMaxLines) resp.lines.push_back(trim(withoutCtrlZ(*line)));
          else resp.garbled = true;
          break;
        default:
          break;
      }
    }
    if (splitter_.overflowed()) resp.garbled = true;
    // Tested after the buffered lines are used up, so an answer that arrived just in time still
    // counts.
    if (leftUntil(deadline).count() == 0) {
      resp.status = PortStatus::Timeout;
      trace_.note("no answer in time");
      return resp;
    }
    std::string buf;
    const PortStatus st = port_.read(buf, leftUntil(deadline));
    if (st == PortStatus::Lost) {
      resp.status = st;
      trace_.note("port lost");
      return resp;
    }
    if (st == PortStatus::Ok) splitter_.feed(buf);
  }
}

// Works in two phases, each with the full timeout: the command up to the prompt, then the PDU up
// to the final result. If prompt is still false on return, the PDU was not written.
AtResponse AtChannel::sendPdu(int tpduLength, const std::string& pdu, std::chrono::milliseconds timeout) {
  const std::string cmd = "AT+CMGS=" + std::to_string(tpduLength);
  auto deadline = Clock::now() + timeout;
  readPending();
  trace_.sent(cmd);
  AtResponse resp;
  resp.status = port_.write(cmd + "\r", timeout);
  if (resp.status != PortStatus::Ok) return resp;
  // Wait for the prompt (or an early final result such as +CMS ERROR).
  for (;;) {
    while (auto line = splitter_.nextLine()) {
      trace_.received(*line);
      if (classify(*line, cmd, "+CMGS:", false, resp.final) == LineUse::Final) return resp;
    }
    // The prompt has no line end, so nextLine never yields it and it must be asked for separately.
    if (splitter_.takePrompt()) break;
    if (!readMoreOfSend(deadline, resp, "no prompt in time")) return resp;
  }
  resp.prompt = true;
  trace_.sent(pdu + "\x1A");
  deadline = Clock::now() + timeout;
  resp.status = port_.write(pdu + "\x1A", timeout);
  if (resp.status != PortStatus::Ok) return resp;
  for (;;) {
    while (auto line = splitter_.nextLine()) {
      trace_.received(*line);
      switch (classify(*line, pdu, "+CMGS:", false, resp.final)) {
        case LineUse::Final:
          return resp;
        case LineUse::Info:
          if (resp.lines.size() < kMaxLines) resp.lines.push_back(withoutCtrlZ(*line));
          break;
        default:
          break;
      }
    }
    splitter_.takePrompt();
    if (!readMoreOfSend(deadline, resp, "no answer in time")) return resp;
  }
}

bool AtChannel::readMoreOfSend(Clock::time_point deadline, AtResponse& resp, const char* timeoutNote) {
  if (leftUntil(deadline).count() == 0) {
    resp.status = PortStatus::Timeout;
    trace_.note(timeoutNote);
    // The result of this write is not looked at; the status stays Timeout either way.
    port_.write("\x1B", std::chrono::milliseconds(500));
    return false;
  }
  std::string buf;
  const PortStatus st = port_.read(buf, leftUntil(deadline));
  if (st == PortStatus::Lost) {
    resp.status = st;
    return false;
  }
  if (st == PortStatus::Ok) splitter_.feed(buf);
  return true;
}

// Final results and information lines met here are dropped, so this is for use between commands.
std::optional<std::string> AtChannel::waitUnsolicited(std::string_view prefix,
                                                      std::chrono::milliseconds timeout,
                                                      PortStatus& status) {
  const auto deadline = Clock::now() + timeout;
  status = PortStatus::Ok;
  for (;;) {
    while (auto line = splitter_.nextLine()) {
      trace_.received(*line);
      FinalResult ignored;
      classify(*line, std::string(), std::string_view(), false, ignored);
    }
    // Fixed before the scan so that the queue is searched once more after time is up. With a
    // timeout of 0 this checks what is already buffered and never reads the port.
    const bool late = leftUntil(deadline).count() == 0;
    for (auto it = unsolicited_.begin(); it != unsolicited_.end(); ++it) {
      // A quoted text still going on is taken whole, or as it stands when time is up.
      if (startsWith(*it, prefix) && (late || !quoteOpen_ || std::next(it) != unsolicited_.end())) {
        if (std::next(it) == unsolicited_.end()) quoteOpen_ = false;
        std::string found = std::move(*it);
        unsolicited_.erase(it);
        return found;
      }
    }
    if (late) {
      status = PortStatus::Timeout;
      return std::nullopt;
    }
    std::string buf;
    const PortStatus st = port_.read(buf, leftUntil(deadline));
    if (st == PortStatus::Lost) {
      status = st;
      return std::nullopt;
    }
    if (st == PortStatus::Ok) splitter_.feed(buf);
  }
}

std::vector<std::string> AtChannel::takeUnsolicited(std::string_view prefix) {
  std::vector<std::string> out;
  for (auto it = unsolicited_.begin(); it != unsolicited_.end();) {
    if (startsWith(*it, prefix)) {
      // With its entry gone, the next line of the text would otherwise be joined to an unrelated
      // entry.
      if (std::next(it) == unsolicited_.end()) quoteOpen_ = false;
      out.push_back(std::move(*it));
      it = unsolicited_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

void AtChannel::discardUnsolicited(std::string_view prefix) { takeUnsolicited(prefix); }

size_t AtChannel::countUnsolicited(std::string_view prefix) const {
  return static_cast<size_t>(
      std::count_if(unsolicited_.begin(), unsolicited_.end(), [&](const std::string& u) { return startsWith(u, prefix); }));
}

}  // namespace tavo::gsm

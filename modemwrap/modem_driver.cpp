/*
 * Drives a GSM modem with AT commands over a serial port: it connects, unlocks the SIM, reads,
 * deletes and sends messages, runs USSD codes and asks for device data. connect must succeed
 * first, as the other modem calls fail or return an empty value while the port is closed. Most
 * commands go through run, the rest straight to the channel with their own checks, and a lost port
 * always ends in portFailure. The outcome of the last operation is kept in error_ and errorText_.
 * Reading turns stored slots into inbox entries through buildInboxEntries, and the slots in those
 * entries are what deleteSlots takes.
 */
#include "modemwrap/modem_driver.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <thread>

#include "modemwrap/driver_errors.h"
#include "modemwrap/gsm_charset.h"
#include "modemwrap/pdu_codec.h"

namespace tavo::gsm {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Adds the explanation of a numbered error; without a number the modem's own text is used.
std::string finalDetail(const FinalResult& f) {
  if (f.kind == FinalKind::CmsError && f.code >= 0)
    return "+CMS ERROR: " + std::to_string(f.code) + ", " + cmsErrorText(f.code);
  if (f.kind == FinalKind::CmeError && f.code >= 0)
    return "+CME ERROR: " + std::to_string(f.code) + ", " + cmeErrorText(f.code);
  return f.text;
}

// Never negative, so it can be used as a wait. Callers that must still give the modem a chance
// raise it to a minimum themselves.
milliseconds leftUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? milliseconds(0) : left;
}

// Orders service-centre time stamps (the zone is the same for the pieces of one sender).
long long timeStampKey(const TimeStamp& t) {
  // Each field moves the earlier ones two decimal digits to the left, so comparing the numbers
  // compares the times. The LL makes the sum 64 bits wide, since it would not fit in an int.
  return ((((t.year * 100LL + t.month) * 100 + t.day) * 100 + t.hour) * 100 + t.minute) * 100 + t.second;
}

// For example *100# becomes AA180C3602. A code with characters outside the GSM alphabet is
// returned unchanged.
std::string packedUssdHex(const std::string& code) {
  const auto cps = utf8ToCodePoints(code);
  if (!isGsm7Encodable(cps)) return code;
  return toHex(packSeptets(encodeGsm7(cps)));
}

}  // namespace

// Works in two passes. The first decodes each slot, puts single messages straight into the output
// and leaves one placeholder where the first piece of a long message appeared; the second replaces
// the placeholders by joined messages or loose pieces, so the order of the slots is kept. Both
// notes and unreadable may be null.
std::vector<InboxEntry> buildInboxEntries(const std::vector<StoredSlot>& slots, bool concatenate,
                                          std::vector<std::string>* notes, std::vector<StoredSlot>* unreadable) {
  struct Piece {
    DecodedPdu pdu;
    StoredSlot slot;
  };
  struct Group {
    std::vector<Piece> pieces;
    int total = 0;
  };
  std::vector<InboxEntry> out;
  std::vector<std::pair<size_t, std::string>> order;  // output position of groups
  std::map<std::string, Group> groups;

  auto entryOf = [](const DecodedPdu& p, const StoredSlot& s) {
    InboxEntry e;
    e.timeStamp = formatTimeStamp(p.serviceCentreTime, ',');
    e.phone = p.address;
    e.smsc = p.smsc;
    e.slots.push_back(s);
    if (p.type == PduType::StatusReport) {
      e.text = "STATUS REPORT:" + statusText(p.status) + " REFERENCE:" + std::to_string(p.messageReference) +
               " DISCHARGE:" + formatTimeStamp(p.dischargeTime, ' ');
    } else {
      e.text = p.userData.text;
    }
    return e;
  };

  for (const auto& slot : slots) {
    DecodeResult d = decodePdu(slot.pdu, true);
    if (!d.pdu) {
      if (notes) notes->push_back("message " + slot.memory + " " + std::to_string(slot.index) + " not readable: " + d.error);
      if (unreadable) unreadable->push_back(slot);
      continue;
    }
    const DecodedPdu& p = *d.pdu;
    // A message that claims to be one part of one is handled as an ordinary message.
    if (p.type == PduType::Deliver && p.userData.concat && p.userData.concat->total > 1) {
      const Concat& c = *p.userData.concat;
      // The width of the reference is part of the key, so an 8-bit reference 5 and a 16-bit
      // reference 5 from one sender are not mixed.
      const std::string key = p.address + "|" + std::to_string(c.reference) + "|" + std::to_string(c.total) +
                              "|" + (c.sixteenBit ? "16" : "8");
      // With joining switched off every piece becomes its own entry, and no group is ever created.
      if (!concatenate) {
        InboxEntry e = entryOf(p, slot);
        e.partInfo = std::to_string(c.sequence) + "/" + std::to_string(c.total);
        e.partReference = c.reference;
        out.push_back(std::move(e));
        continue;
      }
      auto& g = groups[key];
      if (g.pieces.empty()) {
        // Remembers the position before the placeholder is added, so it is the index of that
        // placeholder.
        order.emplace_back(out.size(), key);
        out.emplace_back();  // placeholder, filled below
      }
      g.total = c.total;
      g.pieces.push_back(Piece{p, slot});
      continue;
    }
    out.push_back(entryOf(p, slot));
  }

  // Fill the group placeholders: a whole message, or its pieces one by one.
  std::vector<InboxEntry> result;
  std::map<size_t, std::string> at(order.begin(), order.end());
  for (size_t i = 0; i < out.size(); ++i) {
    auto it = at.find(i);
    if (it == at.end()) {
      result.push_back(std::move(out[i]));
      continue;
    }
    // Pieces of one key may belong to several messages (a reference used again, a sender
    // with a fixed reference): each complete set, oldest pieces first, is a message of its
    // own with only its slots; what is left stays as lone pieces.
    Group& g = groups[it->second];
    // Index 0 stays unused, so that the list for part n is found at n. The pointers stay valid
    // because no piece is added any more.
    std::vector<std::vector<const Piece*>> bySeq(static_cast<size_t>(g.total) + 1);
    std::vector<const Piece*> lone;
    for (const auto& pc : g.pieces) {
      const int seq = pc.pdu.userData.concat->sequence;
      // A part number outside 1 to total must not be used as an index; such a piece is shown on
      // its own.
      if (seq < 1 || seq > g.total) lone.push_back(&pc);
      else bySeq[static_cast<size_t>(seq)].push_back(&pc);
    }
    for (auto& list : bySeq)
      std::stable_sort(list.begin(), list.end(), [](const Piece* a, const Piece* b) {
        return timeStampKey(a->pdu.serviceCentreTime) < timeStampKey(b->pdu.serviceCentreTime);
      });
    size_t sets = std::numeric_limits<size_t>::max();
    // The scarcest part limits the number of whole messages: with 2, 2 and 1 pieces for parts 1, 2
    // and 3 there is one message, and one piece each of parts 1 and 2 is left over.
    for (size_t s = 1; s < bySeq.size(); ++s) sets = std::min(sets, bySeq[s].size());
    if (!concatenate || bySeq.size() < 2) sets = 0;
    for (size_t k = 0; k < sets; ++k) {
      // The joined entry takes its time, phone and service centre from part 1, then text and slots
      // are collected again from all parts in order.
      InboxEntry e = entryOf(bySeq[1][k]->pdu, bySeq[1][k]->slot);
      e.slots.clear();
      e.text.clear();
      for (size_t s = 1; s < bySeq.size(); ++s) {
        e.text += bySeq[s][k]->pdu.userData.text;
        e.slots.push_back(bySeq[s][k]->slot);
      }
      result.push_back(std::move(e));
    }
    for (size_t s = 1; s < bySeq.size(); ++s)
      for (size_t k = sets; k < bySeq[s].size(); ++k) lone.push_back(bySeq[s][k]);
    // Loose pieces are listed by part number, then by memory and index, so the result does not
    // depend on the order in which they were gathered.
    std::stable_sort(lone.begin(), lone.end(), [&](const Piece* a, const Piece* b) {
      return std::make_tuple(a->pdu.userData.concat->sequence, a->slot.memory, a->slot.index) <
             std::make_tuple(b->pdu.userData.concat->sequence, b->slot.memory, b->slot.index);
    });
    for (const Piece* pc : lone) {
      InboxEntry e = entryOf(pc->pdu, pc->slot);
      e.partInfo = std::to_string(pc->pdu.userData.concat->sequence) + "/" + std::to_string(g.total);
      e.partReference = pc->pdu.userData.concat->reference;
      result.push_back(std::move(e));
    }
  }
  return result;
}

ModemDriver::ModemDriver() {
  std::random_device rd;
  // Starts at a random value from 0 to 254; send counts up before each use. This makes it unlikely
  // that messages sent after a restart repeat the references of the last ones.
  concatRef_ = static_cast<int>(rd() % 255);
}

ModemDriver::~ModemDriver() { port_.close(); }

// Stores the error for the caller and traces it. A time-out with the detail AT+CMGS reads "The
// modem did not answer in time (AT+CMGS)". Code 0 is stored without a trace entry, and a missing
// port never shows a detail.
void ModemDriver::setError(int code, const std::string& detail) {
  error_ = code;
  errorText_ = errorDescription(code);
  if (code != 0 && code != kPortNotAvailable && !detail.empty()) errorText_ += " (" + detail + ")";
  if (code != 0) trace_.note("error " + std::to_string(code) + ": " + errorText_);
}

// Reports true only for a lost port, and callers must then return at once because the port is
// closed. lost_ lets later calls report the port as missing instead of as not connected, until
// connect or disconnect clears it. The selected memory is forgotten, as a modem that comes back
// may have another one selected.
bool ModemDriver::portFailure(const AtResponse& r) {
  if (r.status == PortStatus::Lost) {
    lost_ = true;
    port_.close();
    channel_.reset();
    currentMemory_.clear();
    setError(kPortNotAvailable);
    return true;
  }
  return false;
}

// SIM problems get their own error whatever command ran into them. For other +CME errors the
// caller's failCode wins, unless it is just the general kModemError. Other kinds of failure take
// failCode directly.
void ModemDriver::errorFromFinal(const FinalResult& f, int failCode) {
  if (f.kind == FinalKind::CmeError) {
    switch (f.code) {
      case 10: return setError(kNoSim, finalDetail(f));
      case 11: return setError(kSimPinRequired, finalDetail(f));
      case 12: return setError(kSimPukRequired, finalDetail(f));
      case 14: return setError(kSimNotReady, finalDetail(f));
      default: break;
    }
    return setError(failCode == kModemError ? kModemCmeError : failCode, finalDetail(f));
  }
  setError(failCode, finalDetail(f));
}

// Sends one command and returns its answer only when it ended in OK and was readable; otherwise
// the error is set and nullopt comes back. The status is checked before the final result, since a
// lost port or a time-out brings no result to judge. Success clears the error, so callers that
// must keep an earlier one have to save it.
std::optional<AtResponse> ModemDriver::run(const std::string& cmd, std::string_view prefix,
                                           int failCode, bool dialing) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return std::nullopt;
  }
  AtResponse r = channel_.command(cmd, prefix, timeout(), dialing);
  if (portFailure(r)) return std::nullopt;
  if (r.status == PortStatus::Timeout) {
    setError(kCommandTimeout, cmd);
    return std::nullopt;
  }
  if (r.final.kind != FinalKind::Ok) {
    errorFromFinal(r.final, failCode);
    return std::nullopt;
  }
  if (r.garbled) {
    setError(kUnexpectedAnswer, cmd);
    return std::nullopt;
  }
  clearError();
  return r;
}

// Always starts from a closed port and forgets what was known about the modem before. The order of
// the set-up matters: the modem must answer first, then the SIM must be unlocked, and only then
// can PDU mode and the message memories be set. All steps up to the unlocking share one deadline,
// while the later ones get a full time-out each.
bool ModemDriver::connect() {
  lost_ = false;
  port_.close();
  channel_.reset();
  currentMemory_.clear();
  hasStatusMemory_ = false;
  trace_.setPortName(serial_.port);
  if (serial_.port.empty()) {
    setError(kNoPortGiven);
    return false;
  }
  std::string detail;
  switch (port_.open(serial_, &detail)) {
    case PortStatus::Ok: break;
    case PortStatus::NotFound: setError(kPortNotAvailable); return false;
    case PortStatus::Busy: setError(kPortInUse, serial_.port); return false;
    case PortStatus::BadSettings: setError(kBadSerialSettings, detail); return false;
    default: setError(kPortOpenFailed, serial_.port + ": " + detail); return false;
  }
  trace_.note("connect " + serial_.port);
  const auto deadline = Clock::now() + timeout();
  // Closes the port before the error is set, so no failure leaves a half-prepared connection open.
  auto fail = [&](int code, const std::string& d = {}) {
    port_.close();
    channel_.reset();
    setError(code, d);
    return false;
  };

  // A modem answers AT with OK; a few tries cover input left from before.
  bool answered = false;
  for (int i = 0; i < 3 && !answered; ++i) {
    // Shares the time left among the tries still to come: with 9 seconds, the first may take 3,
    // and the second half of what remains. Short time-outs are raised to 300 ms, but the call
    // below never waits beyond the deadline.
    const auto slice = std::max(milliseconds(300), leftUntil(deadline) / (3 - i));
    AtResponse r = channel_.command("AT", "", std::min(slice, std::max(leftUntil(deadline), milliseconds(1))));
    if (portFailure(r)) return false;
    answered = r.final.kind == FinalKind::Ok;
  }
  if (!answered) return fail(kNoModemAnswer);
  channel_.command("ATE0", "", std::max(leftUntil(deadline), milliseconds(300)));
  // Asks for numeric +CME errors, which unlockSim and errorFromFinal need to tell a missing SIM
  // from a locked one. The answer is not checked, so a modem that refuses goes on with plain
  // ERROR.
  channel_.command("AT+CMEE=1", "", std::max(leftUntil(deadline), milliseconds(300)));
  if (!port_.isOpen()) return fail(kPortNotAvailable);
  if (!unlockSim(deadline)) {
    // Saves the reason found by unlockSim and puts it back after the clean-up, so the caller sees
    // that reason.
    const int code = error_;
    const std::string text = errorText_;
    port_.close();
    channel_.reset();
    error_ = code;
    errorText_ = text;
    return false;
  }
  // The rest of the driver reads and writes messages as PDUs only, so a modem that refuses this
  // mode cannot be used.
  AtResponse r = channel_.command("AT+CMGF=0", "", timeout());
  if (portFailure(r)) return false;
  if (!r.ok()) return fail(kPduModeUnsupported, finalDetail(r.final));

  r = channel_.command("AT+CPMS=?", "+CPMS:", timeout());
  if (portFailure(r)) return false;
  if (r.ok()) {
    for (const auto& l : r.lines) {
      if (!startsWith(l, "+CPMS:")) continue;
      // Only the first bracket is searched, as it lists the memories for reading and deleting;
      // "SR" in a later one does not count.
      const size_t open = l.find('(');
      const size_t close = l.find(')', open == std::string::npos ? 0 : open);
      if (open != std::string::npos && close != std::string::npos &&
          l.substr(open, close - open).find("\"SR\"") != std::string::npos)
        hasStatusMemory_ = true;
    }
  }
  // New messages and status reports are stored and announced; the inbox read collects them.
  for (const char* cnmi : {"AT+CNMI=2,1,0,2,0", "AT+CNMI=1,1,0,2,0", "AT+CNMI=2,1,0,1,0", "AT+CNMI=1,1,0,1,0"}) {
    // Tries the settings in turn and stops at the first one accepted. The first two have status
    // reports stored and announced, the last two have them passed on directly, which readInbox
    // handles as +CDS. If all are refused, the connection still goes on.
    r = channel_.command(cnmi, "", timeout());
    if (portFailure(r)) return false;
    if (r.ok()) break;
  }
  // New messages go to the SIM, the memory the inbox read takes first.
  r = channel_.command("AT+CPMS=\"SM\",\"SM\",\"SM\"", "+CPMS:", timeout());
  if (portFailure(r)) return false;
  // Remembered only when accepted. Otherwise the name stays empty and the first selectMemory sends
  // the command again.
  if (r.ok()) currentMemory_ = "SM";
  trace_.note(std::string("connected") + (hasStatusMemory_ ? ", status report memory SR" : ""));
  clearError();
  return true;
}

// Asks for the SIM state until it is ready, an error settles the matter or the deadline passes.
// The PIN is sent once at most, and only when the modem asks for it. On false the error is already
// set.
bool ModemDriver::unlockSim(Clock::time_point deadline) {
  bool pinSent = false;
  for (;;) {
    // Gives the modem at least 500 ms to answer, even when less is left until the deadline.
    AtResponse r = channel_.command("AT+CPIN?", "+CPIN:", std::max(leftUntil(deadline), milliseconds(500)));
    if (portFailure(r)) return false;
    if (r.status == PortStatus::Timeout) {
      setError(kCommandTimeout, "AT+CPIN?");
      return false;
    }
    std::string state;
    for (const auto& l : r.lines)
      if (startsWith(l, "+CPIN:")) state = upper(trim(std::string_view(l).substr(6)));
    // These numbers mean that the SIM or the modem is still starting up, so the loop waits instead
    // of failing.
    const bool busy = (r.final.kind == FinalKind::CmeError && (r.final.code == 14 || r.final.code == 515)) ||
                      (r.final.kind == FinalKind::CmsError && r.final.code == 314);
    if (r.final.kind == FinalKind::Ok && state == "READY") return true;
    if (r.final.kind == FinalKind::Error) return true;  // no PIN handling in this modem
    if (r.final.kind == FinalKind::CmeError && r.final.code == 10) {
      setError(kNoSim);
      return false;
    }
    if (r.final.kind == FinalKind::CmeError && r.final.code == 13) {
      setError(kSimNotReady, finalDetail(r.final));
      return false;
    }
    if (state == "SIM PUK" || (r.final.kind == FinalKind::CmeError && r.final.code == 12)) {
      setError(kSimPukRequired);
      return false;
    }
    const bool wantsPin = state == "SIM PIN" || (r.final.kind == FinalKind::CmeError && r.final.code == 11);
    // A SIM blocks itself after a few wrong PINs, so a second request is never answered with the
    // same PIN again; the loop then only waits for the state to change.
    if (wantsPin && !pinSent) {
      if (pin_.empty()) {
        setError(kSimPinRequired);
        return false;
      }
      AtResponse p = channel_.command("AT+CPIN=\"" + pin_ + "\"", "", timeout());
      if (portFailure(p)) return false;
      if (!p.ok()) {
        setError(kSimPinWrong, finalDetail(p.final));
        return false;
      }
      pinSent = true;
      continue;
    }
    if (!busy && !wantsPin && r.final.kind != FinalKind::Ok) {
      setError(kModemCmeError, finalDetail(r.final));
      return false;
    }
    // The modem waits for some other code, such as one for a network lock, which the SIM PIN
    // cannot answer. The state is given as detail.
    if (r.final.kind == FinalKind::Ok && !wantsPin && !busy && !state.empty() && state != "READY") {
      setError(kSimPinRequired, state);
      return false;
    }
    // SIM busy, or the PIN was just given: ask again shortly.
    if (leftUntil(deadline).count() <= 0) {
      setError(pinSent ? kSimPinWrong : kSimNotReady);
      return false;
    }
    // The wait is cut to the time left, so the pause itself does not run past the deadline.
    std::this_thread::sleep_for(std::min(milliseconds(250), leftUntil(deadline)));
    if (leftUntil(deadline).count() <= 0) {
      setError(kSimNotReady);
      return false;
    }
  }
}

bool ModemDriver::disconnect() {
  if (port_.isOpen()) trace_.note("disconnect");
  // Later calls then report that the modem is not connected, not that the port is missing.
  lost_ = false;
  port_.close();
  channel_.reset();
  currentMemory_.clear();
  clearError();
  return true;
}

bool ModemDriver::ping() {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return false;
  }
  // A time-out sets the error but leaves the port open; only a lost port closes it.
  return run("AT", "", kModemError).has_value();
}

// Probes a port with a port object, a channel and a trace of its own, so the current connection
// and the last error stay untouched. The trace is off by default, so nothing is logged. The first
// try may use up the whole time; a second one follows only if the first ended early without OK.
std::string ModemDriver::modemTest(const std::string& port, milliseconds t) {
  SerialSettings s = serial_;
  s.port = port;
  SerialPort p;
  if (p.open(s) != PortStatus::Ok) return {};
  AtTrace quiet;
  AtChannel ch(p, quiet);
  const auto deadline = Clock::now() + t;
  for (int i = 0; i < 2; ++i) {
    AtResponse r = ch.command("AT", "", std::max(leftUntil(deadline), milliseconds(1)));
    if (r.final.kind == FinalKind::Ok) return "OK";
    if (r.status == PortStatus::Lost || leftUntil(deadline).count() == 0) break;
  }
  return {};
}

// Skips the command when the memory is already selected. The name is changed only after success,
// so after a refusal it still matches the earlier selection.
bool ModemDriver::selectMemory(const std::string& memory) {
  if (memory == currentMemory_) return true;
  if (!run("AT+CPMS=\"" + memory + "\"", "+CPMS:", kMemoryNotSelectable)) return false;
  currentMemory_ = memory;
  return true;
}

// Returns nullopt when the listing failed and an empty list when there are no messages. Entries
// that could not be parsed are counted and traced, not treated as an error.
std::optional<std::vector<StoredSlot>> ModemDriver::listMemory(const std::string& memory, int stat) {
  if (!selectMemory(memory)) return std::nullopt;
  auto r = run("AT+CMGL=" + std::to_string(stat), "+CMGL:", kInboxReadFailed);
  if (!r) return std::nullopt;
  int bad = 0;
  const auto listed = parseMessageList(r->lines, bad);
  if (bad > 0) trace_.note(std::to_string(bad) + " unreadable list entries in " + memory);
  std::vector<StoredSlot> out;
  for (const auto& m : listed) {
    if (m.stat == 2 || m.stat == 3) continue;  // stored outgoing messages
    out.push_back(StoredSlot{memory, m.index, m.pdu});
  }
  return out;
}

// Collects slots from the chosen memory, from the status report memory and from messages passed on
// directly, then decodes them together. The announcements are handled before the listing, so one
// that arrives during it is still there for the next read.
std::optional<std::vector<InboxEntry>> ModemDriver::readInbox(const std::string& memory, int stat) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return std::nullopt;
  }
  serveAnnouncements(memory);
  auto slots = listMemory(memory, stat);
  if (!slots) return std::nullopt;
  if (hasStatusMemory_ && memory == "SM") {
    // Status reports are an extra: if only their listing fails, the earlier error state is put
    // back and the messages are still returned. A closed port ends the read.
    const int keep = error_;
    const std::string keepText = errorText_;
    if (auto reports = listMemory("SR", 4)) {
      slots->insert(slots->end(), reports->begin(), reports->end());
    } else if (!port_.isOpen()) {
      return std::nullopt;
    } else {
      error_ = keep;
      errorText_ = keepText;
    }
  }
  // Messages the modem passed on directly instead of storing them.
  for (const auto& u : channel_.takeUnsolicited("+CDS:")) {
    // The PDU is on the line after the header. The empty memory name marks a message without a
    // slot, which deleteSlots skips.
    const size_t nl = u.find('\n');
    if (nl != std::string::npos) slots->push_back(StoredSlot{"", 0, u.substr(nl + 1)});
  }
  for (const auto& u : channel_.takeUnsolicited("+CMT:")) {
    const size_t nl = u.find('\n');
    if (nl != std::string::npos) slots->push_back(StoredSlot{"", 0, u.substr(nl + 1)});
  }

  std::vector<std::string> notes;
  // Holds the slots that could not be decoded in the latest read only.
  unreadable_.clear();
  auto result = buildInboxEntries(*slots, concatenate_, &notes, &unreadable_);
  for (const auto& n : notes) trace_.note(n);
  clearError();
  return result;
}

// Announcements that came before the listing are served by it; those that come while it
// runs stay for the next read.
void ModemDriver::serveAnnouncements(const std::string& memory) {
  // Takes in what the port has received so far, so waiting announcements are seen too.
  channel_.poll();
  for (const char* prefix : {"+CMTI:", "+CDSI:"}) {
    for (const auto& u : channel_.takeUnsolicited(prefix)) {
      const size_t open = u.find('"');
      const size_t close = open == std::string::npos ? open : u.find('"', open + 1);
      // For +CMTI: "SM",5 this is SM; without a pair of quotes it is empty.
      const std::string named = close == std::string::npos ? std::string() : u.substr(open + 1, close - open - 1);
      // A read of SM uses up every announcement. A read of another memory puts back those that
      // name a different one.
      if (memory != "SM" && named != memory) channel_.keepUnsolicited(u);
    }
  }
}

// Counts what is waiting without using it up, so it can be called repeatedly between reads. A
// closed port gives 0 and sets no error.
int ModemDriver::pendingAnnouncements() {
  if (!port_.isOpen()) return 0;
  channel_.poll();
  size_t n = 0;
  for (const char* prefix : {"+CMTI:", "+CDSI:", "+CMT:", "+CDS:"}) n += channel_.countUnsolicited(prefix);
  return static_cast<int>(n);
}

// Deletes the slots one by one and stops at the first real failure; those deleted before stay
// deleted. Slots that are empty by now or hold another message are passed over and do not make the
// result false.
bool ModemDriver::deleteSlots(const std::vector<StoredSlot>& slots) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return false;
  }
  for (const auto& s : slots) {
    if (s.memory.empty()) continue;  // announced only, nothing stored
    if (!selectMemory(s.memory)) return false;
    // Make sure the slot still holds the message that was read before deleting it.
    AtResponse r = channel_.command("AT+CMGR=" + std::to_string(s.index), "+CMGR:", timeout());
    if (portFailure(r)) return false;
    if (r.status == PortStatus::Timeout) {
      setError(kCommandTimeout, "AT+CMGR");
      return false;
    }
    if (r.final.kind != FinalKind::Ok) {
      // A plain ERROR counts as an empty slot as well, because some modems give no number for it.
      const bool gone = r.final.kind == FinalKind::Error ||
                        (r.final.kind == FinalKind::CmsError && r.final.code == 321) ||
                        (r.final.kind == FinalKind::CmeError && (r.final.code == 21 || r.final.code == 22));
      if (gone) continue;  // empty slot: already deleted
      setError(kDeleteFailed, finalDetail(r.final));
      return false;
    }
    const auto held = parseReadMessage(r.lines, s.index);
    // The modem can give a freed index to a new message, so the whole PDU is compared, ignoring
    // the case of the hex digits.
    if (!held || upper(held->pdu) != upper(s.pdu)) {
      trace_.note("slot " + s.memory + " " + std::to_string(s.index) + " holds another message now; kept");
      continue;
    }
    if (!run("AT+CMGD=" + std::to_string(s.index), "", kDeleteFailed)) return false;
  }
  clearError();
  return true;
}

bool ModemDriver::deleteAll(const std::string& memory) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return false;
  }
  if (!selectMemory(memory)) return false;
  // Flag 4 asks the modem to delete everything in the memory, whatever the index says. If it
  // refuses, the messages are listed and deleted one by one.
  if (run("AT+CMGD=1,4", "", kDeleteFailed)) return true;
  if (!port_.isOpen()) return false;
  auto r = run("AT+CMGL=4", "+CMGL:", kInboxReadFailed);
  if (!r) return false;
  int bad = 0;
  // Stored outgoing messages are deleted too, unlike in listMemory, which leaves them out.
  for (const auto& m : parseMessageList(r->lines, bad))
    if (!run("AT+CMGD=" + std::to_string(m.index), "", kDeleteFailed)) return false;
  clearError();
  return true;
}

// Returns 0 on failure as well as for an empty memory; only the error tells them apart.
int ModemDriver::storedCount(const std::string& memory) {
  if (!selectMemory(memory)) return 0;
  auto r = run("AT+CPMS?", "+CPMS:", kMemoryNotSelectable);
  if (!r) return 0;
  for (const auto& l : r->lines) {
    if (!startsWith(l, "+CPMS:")) continue;
    const auto f = fieldsAfterPrefix(l);
    // In +CPMS: "SM",5,30 the second field is the number used, here 5. It belongs to the memory
    // selected just before.
    if (f.size() >= 2) return parseInt(f[1]).value_or(0);
  }
  return 0;
}

// Shared by send and resumeSend, so a resumed message is encoded with the same options as a new
// one.
SubmitOptions ModemDriver::submitOptions(bool flash, int reference) const {
  SubmitOptions opt;
  opt.statusReport = true;
  opt.relativeValidity = relativeValidityFromText(validity_);
  opt.flash = flash;
  opt.allowMultipart = longMessage_;
  opt.concatReference = reference;
  return opt;
}

std::vector<long> ModemDriver::unfinishedSends() const {
  std::vector<long> keys;
  for (const auto& [k, job] : unfinished_) keys.push_back(k);
  return keys;
}

// Rebuilds an interrupted multi-part send from saved progress, so that the next send with this key
// goes on after the accepted parts. The old reference is used again because the receiving phone
// joins parts by it. Returns false without setting an error when there is nothing to resume, which
// includes the reference -1 reported for single-part messages.
bool ModemDriver::resumeSend(long key, const std::string& number, const std::string& text, bool flash,
                             int concatReference, size_t accepted, const std::string& refs) {
  if (key == 0 || concatReference < 0 || concatReference > 255 || accepted == 0) return false;
  SubmitResult enc = encodeSubmit(number, text, submitOptions(flash, concatReference));
  if (enc.badNumber || !enc.error.empty() || enc.parts.size() <= accepted) return false;
  unfinished_[key] = UnfinishedSend{number, text, flash, std::move(enc), accepted, refs, concatReference};
  return true;
}

// Sends a message part by part and returns the modem's references, joined by commas. A job that
// fails after some parts were accepted is kept under its key, and the next call with the same
// number, text and flash setting goes on from there. Key 0 means that nothing is looked up or
// kept.
std::optional<std::string> ModemDriver::send(const std::string& number, const std::string& text, bool flash, long key,
                                             const SendObserver& observer) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return std::nullopt;
  }
  auto it = key != 0 ? unfinished_.find(key) : unfinished_.end();
  if (it != unfinished_.end() &&
      (it->second.number != number || it->second.text != text || it->second.flash != flash)) {
    unfinished_.erase(it);  // the row was changed: its parts so far cannot be joined with it
    it = unfinished_.end();
  }
  UnfinishedSend fresh;
  if (it == unfinished_.end()) {
    // Runs from 0 to 255 and then starts again at 0, as the field has eight bits. It moves on for
    // single-part messages too.
    concatRef_ = (concatRef_ + 1) % 256;
    SubmitResult enc = encodeSubmit(number, text, submitOptions(flash, concatRef_));
    if (enc.badNumber) {
      setError(kInvalidNumber, number);
      return std::nullopt;
    }
    if (!enc.error.empty()) {
      setError(kTooManyParts, enc.error);
      return std::nullopt;
    }
    fresh = UnfinishedSend{number, text, flash, std::move(enc), 0, {}, concatRef_};
  }
  // Refers either to the kept job, which is then updated in place, or to the fresh one.
  UnfinishedSend& job = it != unfinished_.end() ? it->second : fresh;
  const std::vector<SubmitPdu>& parts = job.encoded.parts;
  // Called once before the first part and after each accepted part except the last, whose success
  // is shown by the return value.
  auto report = [&] {
    if (!observer) return;
    SendProgress p;
    p.key = key;
    p.concatReference = parts.size() > 1 ? job.reference : -1;
    p.parts = parts.size();
    p.accepted = job.nextPart;
    p.refs = job.refs;
    observer(p);
  };
  // Keeps a job that got some parts out for the next send of its key.
  auto keep = [&] {
    // Moves a fresh job into the map; a job already there needs nothing. After the move, job and
    // parts must not be used, so every caller sets its error text first and returns right after.
    if (key != 0 && job.nextPart > 0 && it == unfinished_.end()) unfinished_[key] = std::move(job);
  };
  report();
  const auto which = [&](size_t k) {
    return parts.size() > 1 ? "part " + std::to_string(k + 1) + " of " + std::to_string(parts.size()) : std::string();
  };
  // Counts all tries, not the extra ones: 3 means three in all, and 0 or less still gives one.
  const int attempts = std::max(1, sendRetry_);
  const size_t first = job.nextPart;
  for (size_t k = job.nextPart; k < parts.size(); ++k) {
    const SubmitPdu& part = parts[k];
    bool sent = false;
    for (int a = 0; a < attempts && !sent; ++a) {
      // False only for the first try of the first part in this call, so that one goes out without
      // delay and without a stop check, also when a job is resumed.
      const bool between = k > first || a > 0;
      const auto stopped = [&] {
        if (!between || !stop_ || !stop_()) return false;
        setError(kSendStopped, which(k));
        keep();
        return true;
      };
      if (stopped()) return std::nullopt;
      if (sendDelayMs_ > 0 && between && lastSendEnd_ != Clock::time_point{}) {
        // The pause counts from the end of the last transmission. It is slept in steps of at most
        // 100 ms so a stop request is noticed soon: 250 ms takes about three steps.
        const auto ready = lastSendEnd_ + milliseconds(sendDelayMs_);
        while (Clock::now() < ready) {
          std::this_thread::sleep_for(std::min<Clock::duration>(ready - Clock::now(), milliseconds(100)));
          if (stopped()) return std::nullopt;
        }
      }
      AtResponse r = channel_.sendPdu(part.tpduLength, part.hex, timeout());
      // Set before the result is looked at, so a failed try is followed by the pause as well.
      lastSendEnd_ = Clock::now();
      if (portFailure(r)) {
        keep();
        return std::nullopt;
      }
      auto withPart = [&](const std::string& d) { return which(k).empty() ? d : d + ", " + which(k); };
      if (r.status == PortStatus::Timeout) {
        // The prompt tells the two cases apart: without it the modem never took the message, with
        // it only the final answer is missing.
        setError(r.prompt ? kCommandTimeout : kNoSendPrompt, withPart("AT+CMGS"));
        continue;
      }
      if (r.final.kind != FinalKind::Ok) {
        setError(kSendFailed, withPart(finalDetail(r.final)));
        continue;
      }
      std::optional<int> mr;
      for (const auto& l : r.lines)
        if (startsWith(l, "+CMGS:")) {
          const auto f = fieldsAfterPrefix(l);
          if (!f.empty()) mr = parseInt(f[0]);
        }
      // An OK without a reference does not count as accepted, so the part is tried again.
      if (!mr) {
        setError(kNoMessageReference, withPart("no +CMGS"));
        continue;
      }
      if (!job.refs.empty()) job.refs += ",";
      job.refs += std::to_string(*mr);
      // This is the number of accepted parts and also the index of the next one, which is where a
      // resumed job starts.
      job.nextPart = k + 1;
      sent = true;
      if (job.nextPart < parts.size()) report();
    }
    // All tries for this part failed, and the error of the last one stays set. If earlier parts
    // were accepted, the next send of this key begins at this part.
    if (!sent) {
      keep();  // nothing went out: the next send starts afresh
      return std::nullopt;
    }
  }
  // Taken out before the erase, because job may live in the map entry that is removed.
  std::string refs = std::move(job.refs);
  if (it != unfinished_.end()) unfinished_.erase(it);
  clearError();
  return refs;
}

std::optional<std::string> ModemDriver::rawCommand(const std::string& command) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return std::nullopt;
  }
  const std::string upperCmd = upper(trim(command));
  // Dial and answer commands can end in a call result instead of OK, so the channel is told about
  // them.
  const bool dialing = startsWith(upperCmd, "ATD") || upperCmd == "ATA";
  AtResponse r = channel_.command(trim(command), "", timeout(), dialing);
  if (portFailure(r)) return std::nullopt;
  if (r.status == PortStatus::Timeout) {
    setError(kCommandTimeout, maskSecrets(command));
    return std::nullopt;
  }
  // For a dial command, any result except the three error kinds is an answer, not a failure.
  if (r.final.kind != FinalKind::Ok && !(dialing && r.final.kind != FinalKind::Error &&
                                         r.final.kind != FinalKind::CmeError && r.final.kind != FinalKind::CmsError)) {
    errorFromFinal(r.final, kModemError);
    return std::nullopt;
  }
  std::string answer;
  // Each line ends in CR LF and the final result comes last without one.
  for (const auto& l : r.lines) answer += l + "\r\n";
  answer += r.final.text;
  clearError();
  return answer;
}

// Sends a code and waits for the network's answer. The modem's OK means only that it took the
// command; the text arrives later as a separate +CUSD line, with a time-out of its own.
std::optional<std::string> ModemDriver::ussd(const std::string& code) {
  if (!port_.isOpen()) {
    setError(lost_ ? kPortNotAvailable : kNotConnected);
    return std::nullopt;
  }
  // Drops late answers to an earlier code, which would otherwise be taken for the answer to this
  // one.
  channel_.discardUnsolicited("+CUSD:");
  AtResponse r = channel_.command("AT+CUSD=1,\"" + code + "\",15", "", timeout());
  if (portFailure(r)) return std::nullopt;
  // The packed form is tried only after a refusal, not after a time-out.
  if (r.status == PortStatus::Ok && r.final.kind != FinalKind::Ok) {
    // Some modems take the code only as packed 7-bit hex.
    r = channel_.command("AT+CUSD=1,\"" + packedUssdHex(code) + "\",15", "", timeout());
    if (portFailure(r)) return std::nullopt;
  }
  if (r.status == PortStatus::Timeout) {
    setError(kCommandTimeout, "AT+CUSD");
    return std::nullopt;
  }
  if (r.final.kind != FinalKind::Ok) {
    setError(kUssdFailed, finalDetail(r.final));
    return std::nullopt;
  }
  PortStatus st;
  const auto line = channel_.waitUnsolicited("+CUSD:", timeout(), st);
  if (st == PortStatus::Lost) {
    // Passes a made-up lost answer on, so the clean-up is the same as after any other command.
    portFailure(AtResponse{PortStatus::Lost, {}, {}, false, false});
    return std::nullopt;
  }
  if (!line) {
    setError(kUssdNoAnswer);
    // Ends the open session in the modem. The result is ignored, so the error set above remains.
    channel_.command("AT+CUSD=2", "", milliseconds(1000));
    return std::nullopt;
  }
  const auto a = parseCusd(*line);
  if (!a) {
    setError(kUnexpectedAnswer, *line);
    return std::nullopt;
  }
  // Status 1 means the network expects a reply. The driver sends single codes only, so the session
  // is closed and the text is returned.
  if (a->status == 1) channel_.command("AT+CUSD=2", "", timeout());
  if (a->status == 0 || a->status == 1 || (a->status == 2 && !a->text.empty())) {
    clearError();
    return a->text;
  }
  if (a->status == 5) {
    setError(kUssdNoAnswer, "network time-out");
    return std::nullopt;
  }
  // Also reached by status 2 without a text, where the network ended the session and left nothing
  // to return.
  setError(kUssdFailed, a->status == 4 ? "not supported by the network" : "ended by the network");
  return std::nullopt;
}

bool ModemDriver::dial(const std::string& number) {
  // The semicolon makes it a voice call, after which the modem accepts commands again.
  return run("ATD" + trim(number) + ";", "", kModemError, true).has_value();
}

bool ModemDriver::hangUp() {
  if (run("ATH", "", kModemError)) return true;
  // Tries the second command only if the first was refused; with the port gone it could not
  // succeed.
  if (!port_.isOpen()) return false;
  return run("AT+CHUP", "", kModemError).has_value();
}

// Gives an empty string on failure; the reason is in the last error.
std::string ModemDriver::infoValue(const std::string& cmd, const std::string& prefix) {
  auto r = run(cmd, prefix, kModemError);
  if (!r) return {};
  return plainValue(r->lines, prefix);
}

std::string ModemDriver::manufacturer() { return infoValue("AT+CGMI", "+CGMI:"); }
std::string ModemDriver::model() { return infoValue("AT+CGMM", "+CGMM:"); }
std::string ModemDriver::revision() {
  std::string v = infoValue("AT+CGMR", "+CGMR:");
  // Some modems repeat the word Revision: in front of the value; its nine characters are cut off.
  if (startsWith(upper(v), "REVISION:")) v = trim(std::string_view(v).substr(9));
  return v;
}
std::string ModemDriver::imei() { return infoValue("AT+CGSN", "+CGSN:"); }
std::string ModemDriver::imsi() { return infoValue("AT+CIMI", "+CIMI:"); }

std::string ModemDriver::network() {
  auto r = run("AT+COPS?", "+COPS:", kModemError);
  if (!r) return {};
  for (const auto& l : r->lines)
    if (startsWith(l, "+COPS:")) {
      const auto f = fieldsAfterPrefix(l);
      // The operator is the third field. Without a network the answer has fewer fields, which
      // gives an empty name.
      return f.size() >= 3 ? f[2] : std::string();
    }
  return {};
}

std::string ModemDriver::smsc() {
  auto r = run("AT+CSCA?", "+CSCA:", kModemError);
  if (!r) return {};
  for (const auto& l : r->lines)
    if (startsWith(l, "+CSCA:")) return parseCsca(l);
  return {};
}

int ModemDriver::signal() {
  // Reset first, so a failed query leaves "not known" instead of an old value.
  signalRaw_ = 99;
  auto r = run("AT+CSQ", "+CSQ:", kModemError);
  if (!r) return 0;
  for (const auto& l : r->lines)
    if (startsWith(l, "+CSQ:")) {
      const auto f = fieldsAfterPrefix(l);
      const int v = f.empty() ? 99 : parseInt(f[0]).value_or(99);
      if (v < 0 || v > 31) return 0;  // 99: not known
      signalRaw_ = v;
      // Turns 0 to 31 into percent, rounded to the nearest: 17 gives 1715 / 31 = 55, and 31 gives
      // 100. A result of 0 can mean no signal or not known.
      return (v * 100 + 15) / 31;
    }
  return 0;
}

// Uses the value of the last signal call and asks the modem nothing: 17 gives -79 dBm. A result of
// 0 means not known, as real values run from -113 to -51.
int ModemDriver::signalDbm() const { return signalRaw_ >= 0 && signalRaw_ <= 31 ? -113 + 2 * signalRaw_ : 0; }

int ModemDriver::battery() {
  auto r = run("AT+CBC", "+CBC:", kModemError);
  if (!r) return 0;
  for (const auto& l : r->lines)
    if (startsWith(l, "+CBC:")) {
      const auto f = fieldsAfterPrefix(l);
      // The second field is the charge in percent. Missing or impossible values give 0, the same
      // as an empty battery.
      const int v = f.size() >= 2 ? parseInt(f[1]).value_or(0) : 0;
      return (v < 0 || v > 100) ? 0 : v;
    }
  return 0;
}

}  // namespace tavo::gsm

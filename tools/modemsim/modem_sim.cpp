/*
 * Emulates a GSM modem behind a pseudo-terminal and keeps its memories, sent messages and settings
 * in one State object. A worker thread reads what the client writes, onBytes assembles it into
 * command lines or a PDU, and onCommand or onPdu changes the state and writes the answer. The
 * public methods run on the caller's thread, change the same state under mu and announce incoming
 * messages through writeRaw. start opens the terminal before the thread runs, and stop joins the
 * thread before the terminal closes.
 */
#include "tools/modemsim/modem_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "modemwrap/at_parser.h"
#include "modemwrap/gsm_charset.h"

namespace tavo::modemsim {

namespace {

// The cast matters because toupper is undefined for negative char values, which bytes from the
// line can be.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The zone is counted in quarter hours: UTC+7 is 25200 seconds, and 25200 / 900 = 28. The year
// keeps two digits, so tm_year 125 becomes 25.
gsm::TimeStamp nowStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return gsm::TimeStamp{tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                        static_cast<int>(tm.tm_gmtoff / 900)};
}

// Counts the octets after the SMSC block, the length that AT+CMGS and the listings use. The first
// octet tells how many SMSC octets follow: 28 octets starting with 07 give 28 - 1 - 7 = 20. Text
// that is not hex gives -1.
int tpduLength(const std::string& hex) {
  if (hex.size() < 2) return -1;
  const auto b = gsm::fromHex(hex);
  if (!b || b->empty()) return -1;
  return static_cast<int>(b->size()) - 1 - (*b)[0];
}

}  // namespace

// Shared between the worker thread and the callers of the public methods. Methods ending in Locked
// expect mu to be held already; mu is not recursive, so they must not take it again.
struct ModemSimulator::State {
  SimConfig cfg;
  mutable std::mutex mu;
  mutable std::condition_variable sentCv;
  // Keeps each block of output whole when the worker answers while another thread announces a
  // message. closePty takes it too, so master is not closed in the middle of a write.
  std::mutex writeMu;

  // pty and thread
  int master = -1;
  // Held open for as long as the modem is plugged in. With no slave open, the master would report
  // a hangup each time a client closes the port.
  int slave = -1;
  // An eventfd that cuts short the waits of the worker. It survives unplug and replug and is
  // closed in the destructor.
  int wake = -1;
  std::string pty;
  std::thread thread;
  std::atomic<bool> running{false};
  bool started = false;

  // modem state (guarded by mu)
  bool echo = true;
  bool pinOk = false;
  int cmee = 0;
  int cmgf = 0;
  // Reading, listing and deleting work on mem1; mem3 receives the status reports that do not go to
  // SR.
  std::string mem1 = "SM", mem2 = "SM", mem3 = "SM";
  // The fourth number of AT+CNMI, which decides in reportLocked whether a report is passed on or
  // stored.
  int cnmiDs = 0;
  // Memory name, then slot number. The ordered inner map makes listings come out in slot order.
  std::map<std::string, std::map<int, StoredSms>> memories;
  std::vector<SentSms> sentList;
  std::vector<std::string> commandLog;
  int nextMr = 1;
  int nextConcatRef = 1;
  bool autoReport = false;
  int autoReportStatus = 0;
  std::chrono::milliseconds sendDelay{0};
  std::chrono::milliseconds answerDelay{0};
  int failCount = 0;
  int failAfter = 0;
  int failDeletes = 0;
  int failCode = 500;
  int simBusy = 0;
  bool responding = true;
  bool noise = false;
  int signal = 20;
  std::map<std::string, std::pair<std::string, int>> ussd;

  // input parsing (thread only)
  std::string line;
  bool pduMode = false;
  int pduLength = 0;
  std::string pdu;

  int capacity(const std::string& m) const {
    if (m == "SM") return cfg.simCapacity;
    if (m == "ME") return cfg.phoneCapacity;
    if (m == "SR") return cfg.statusReportMemory ? 50 : 0;
    return 0;
  }
  bool knownMemory(const std::string& m) const { return m == "SM" || m == "ME" || (m == "SR" && cfg.statusReportMemory); }

  // Takes the lowest free slot, counted from 1: with 1 and 3 in use the message goes to 2. Returns
  // -1 when the memory is full or its name is unknown, as the capacity is then 0.
  int storeLocked(const std::string& memory, const std::string& pduHex, int stat) {
    auto& mem = memories[memory];
    const int cap = capacity(memory);
    for (int i = 1; i <= cap; ++i) {
      if (mem.count(i)) continue;
      mem[i] = StoredSms{memory, i, stat, pduHex};
      return i;
    }
    return -1;
  }

  // Stores a status report (or passes it on directly when storing was not asked for);
  // returns the unsolicited line that announces it.
  std::string reportLocked(const gsm::StatusReportSpec& r) {
    const std::string pduHex = gsm::encodeStatusReport(r);
    if (cnmiDs == 1) return "+CDS: " + std::to_string(tpduLength(pduHex)) + "\r\n" + pduHex;
    // The result stays empty when the chosen memory is full, and callers then write no
    // announcement.
    const std::string memory = cfg.statusReportMemory && cnmiDs == 2 ? "SR" : mem3;
    const int idx = storeLocked(memory, pduHex, 0);
    return idx > 0 ? "+CDSI: \"" + memory + "\"," + std::to_string(idx) : std::string();
  }

  void writeRaw(const std::string& bytes) {
    std::lock_guard<std::mutex> lk(writeMu);
    if (master < 0) return;
    size_t done = 0;
    int spins = 0;
    // The master does not block, so a write may take only part of the bytes. The limit of 200
    // waits of 10 ms gives up after about two seconds, so a client that stopped reading cannot
    // hang the caller; the remaining bytes are dropped.
    while (done < bytes.size() && spins < 200) {
      const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      pollfd p{master, POLLOUT, 0};
      ::poll(&p, 1, 10);
      ++spins;
    }
  }

  // Sleeps, waking early when the simulator stops.
  void pause(std::chrono::milliseconds d) {
    // Measured on the steady clock, so a change of the system time does not stretch or cut the
    // delay.
    const auto until = std::chrono::steady_clock::now() + d;
    while (running) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{wake, POLLIN, 0};
      // The wake event is only seen here and not read, so it is still there for loop.
      if (::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100))) > 0) return;
    }
  }

  void answer(std::vector<std::string> lines, const std::string& final) {
    std::chrono::milliseconds delay;
    bool addNoise;
    {
      // Copies the settings and releases mu, so control calls are not held up during the delay or
      // a slow write.
      std::lock_guard<std::mutex> lk(mu);
      delay = answerDelay;
      addNoise = noise;
    }
    if (delay.count() > 0) pause(delay);
    std::string out;
    for (const auto& l : lines) out += "\r\n" + l + "\r\n";
    // Placed between the data and the final result, where a client has to tell unsolicited lines
    // from its answer.
    if (addNoise) out += "\r\n^RSSI: 17\r\n\r\nRING\r\n";
    out += "\r\n" + final + "\r\n";
    writeRaw(out);
  }

  std::string cmeError(int code) {
    // Locks mu itself, so a caller must have left its own locked block first. Until the client
    // enables codes with AT+CMEE, it sees a plain ERROR.
    std::lock_guard<std::mutex> lk(mu);
    return cmee == 0 ? "ERROR" : "+CME ERROR: " + std::to_string(code);
  }

  std::string cmsError(int code) {
    std::lock_guard<std::mutex> lk(mu);
    return cmee == 0 ? "ERROR" : "+CMS ERROR: " + std::to_string(code);
  }

  void onBytes(const char* data, size_t n);
  void onCommand(const std::string& raw);
  void onPdu(const std::string& hex);
  void loop();
  bool openPty(std::string* error);
  void closePty();
};

void ModemSimulator::State::loop() {
  char buf[2048];
  while (running) {
    pollfd p[2] = {{master, POLLIN, 0}, {wake, POLLIN, 0}};
    const int r = ::poll(p, 2, 200);
    if (r < 0 && errno != EINTR) break;
    // Read before any input is handled. The thread may have ended earlier without reading the
    // event, and one left over from a previous stop would cut every later pause short.
    if (p[1].revents & POLLIN) {
      uint64_t v;
      [[maybe_unused]] auto ignored = ::read(wake, &v, sizeof v);
    }
    if (!running) break;
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) onBytes(buf, static_cast<size_t>(n));
    }
  }
}

// Command text, PDU text and mode live in State, so a command may be split over reads at any byte.
void ModemSimulator::State::onBytes(const char* data, size_t n) {
  bool echoOn;
  bool answering;
  {
    std::lock_guard<std::mutex> lk(mu);
    // Taken once per read, so ATE0 affects the echo from the next read on.
    echoOn = echo;
    answering = responding;
  }
  // Input that arrives while silent is thrown away; it is not answered later, when responding
  // resumes.
  if (!answering) return;
  for (size_t i = 0; i < n; ++i) {
    const char c = data[i];
    if (pduMode) {
      // Ctrl-Z submits the PDU and Escape cancels it. Line breaks inside are skipped, so a client
      // may wrap the hex.
      if (c == '\x1A') {
        if (echoOn) writeRaw(pdu + "\x1A");
        pduMode = false;
        onPdu(pdu);
        pdu.clear();
      } else if (c == '\x1B') {
        pduMode = false;
        pdu.clear();
        answer({}, "OK");
      } else if (c != '\r' && c != '\n' && pdu.size() < 4096) {
        pdu.push_back(c);
      }
      continue;
    }
    // Carriage return alone ends a command. A line feed falls under the ignored control
    // characters, so "AT\r\n" runs once. The echo is written for the whole line here and not for
    // each character.
    if (c == '\r') {
      const std::string cmd = line;
      line.clear();
      if (echoOn) writeRaw(cmd + "\r");
      if (!gsm::trim(cmd).empty()) onCommand(gsm::trim(cmd));
    } else if (static_cast<unsigned char>(c) >= 0x20 && line.size() < 4096) {
      line.push_back(c);  // control characters are ignored in command mode
    }
  }
}

// A branch either returns with its own answer or falls through to the shared OK at the end. Names
// are matched in upper case, while PIN and USSD codes are taken from the raw text.
void ModemSimulator::State::onCommand(const std::string& raw) {
  {
    std::lock_guard<std::mutex> lk(mu);
    commandLog.push_back(raw);
  }
  const std::string up = upper(raw);
  if (!startsWith(up, "AT")) return answer({}, "ERROR");
  const std::string body = raw.substr(2);
  const std::string ub = up.substr(2);

  // Accepted without effect: Z and &F do not reset the echo or any other setting.
  if (ub.empty() || ub == "Z" || ub == "&F" || ub == "+CMEE?" || startsWith(ub, "+CSCS")) return answer({}, "OK");
  if (ub == "E0" || ub == "E1" || ub == "E") {
    std::lock_guard<std::mutex> lk(mu);
    echo = ub == "E1";
  } else if (startsWith(ub, "+CMEE=")) {
    std::lock_guard<std::mutex> lk(mu);
    cmee = gsm::parseInt(ub.substr(6)).value_or(0);
  } else if (ub == "I") {
    return answer({cfg.manufacturer, cfg.model}, "OK");
  } else if (startsWith(ub, "+CMGF=")) {
    const auto v = gsm::parseInt(ub.substr(6));
    // Checked before anything is stored, so a refused value leaves the mode as it was.
    if (!v || (*v != 0 && *v != 1)) return answer({}, cmsError(302));
    std::lock_guard<std::mutex> lk(mu);
    cmgf = *v;
  } else if (ub == "+CMGF?") {
    std::lock_guard<std::mutex> lk(mu);
    return answer({"+CMGF: " + std::to_string(cmgf)}, "OK");
  } else if (ub == "+CPIN?") {
    bool busy = false;
    bool ready;
    {
      std::lock_guard<std::mutex> lk(mu);
      // Each query uses up one count: after setSimBusy(3) three queries get the busy error and the
      // fourth gets the real state.
      if (simBusy > 0) {
        --simBusy;
        busy = true;
      }
      ready = cfg.pin.empty() || pinOk;
    }
    if (busy) return answer({}, cmeError(14));
    return answer({ready ? "+CPIN: READY" : "+CPIN: SIM PIN"}, "OK");
  } else if (startsWith(ub, "+CPIN=")) {
    const auto f = gsm::fieldsAfterPrefix("x:" + body.substr(6));
    bool ok;
    {
      std::lock_guard<std::mutex> lk(mu);
      // With no PIN configured any PIN is refused.
      ok = !f.empty() && !cfg.pin.empty() && f[0] == cfg.pin;
      if (ok) pinOk = true;
    }
    if (!ok) return answer({}, cmeError(16));
  } else if (ub == "+CPMS=?") {
    return answer({std::string("+CPMS: (\"SM\",\"ME\"") + (cfg.statusReportMemory ? ",\"SR\")" : ")") +
                   ",(\"SM\",\"ME\"),(\"SM\",\"ME\")"},
                  "OK");
  } else if (ub == "+CPMS?") {
    std::string l;
    {
      std::lock_guard<std::mutex> lk(mu);
      auto part = [&](const std::string& m) {
        return "\"" + m + "\"," + std::to_string(memories[m].size()) + "," + std::to_string(capacity(m));
      };
      l = "+CPMS: " + part(mem1) + "," + part(mem2) + "," + part(mem3);
    }
    return answer({l}, "OK");
  } else if (startsWith(ub, "+CPMS=")) {
    const auto f = gsm::fieldsAfterPrefix("x:" + ub.substr(6));
    std::string l;
    {
      std::lock_guard<std::mutex> lk(mu);
      bool known = !f.empty();
      // Every name is checked before the first is assigned, so one unknown memory leaves the old
      // selection intact. l then stays empty, which marks the refusal once the lock is released.
      for (const auto& m : f) known = known && knownMemory(m);
      if (known) {
        if (f.size() >= 1) mem1 = f[0];
        if (f.size() >= 2) mem2 = f[1];
        if (f.size() >= 3) mem3 = f[2];
        auto part = [&](const std::string& m) {
          return std::to_string(memories[m].size()) + "," + std::to_string(capacity(m));
        };
        l = "+CPMS: " + part(mem1) + "," + part(mem2) + "," + part(mem3);
      }
    }
    if (l.empty()) return answer({}, cmsError(302));
    return answer({l}, "OK");
  } else if (startsWith(ub, "+CNMI=")) {
    const auto f = gsm::fieldsAfterPrefix("x:" + ub.substr(6));
    // AT+CNMI=2,1,0,2,0 gives 2 here; with fewer than four numbers it is 0.
    const int ds = f.size() >= 4 ? gsm::parseInt(f[3]).value_or(0) : 0;
    if (ds == 2 && !cfg.storesStatusReports) return answer({}, cmsError(303));
    std::lock_guard<std::mutex> lk(mu);
    cnmiDs = ds;
  } else if (startsWith(ub, "+CMGL")) {
    // 4 lists every message and is also used when no number is given.
    int which = 4;
    if (startsWith(ub, "+CMGL=")) {
      const auto v = gsm::parseInt(ub.substr(6));
      if (!v || *v < 0 || *v > 4) return answer({}, cmsError(302));
      which = *v;
    }
    std::vector<std::string> lines;
    bool textMode;
    {
      std::lock_guard<std::mutex> lk(mu);
      textMode = cmgf != 0;
      for (auto& [idx, m] : memories[mem1]) {
        if (textMode) break;
        if (which != 4 && m.stat != which) continue;
        lines.push_back("+CMGL: " + std::to_string(idx) + "," + std::to_string(m.stat) + ",," +
                        std::to_string(tpduLength(m.pdu)));
        lines.push_back(m.pdu);
        // Listing counts as reading. The line above still shows 0, but a second AT+CMGL=0 no
        // longer returns this message.
        if (m.stat == 0) m.stat = 1;
      }
    }
    if (textMode) return answer({}, cmsError(302));
    return answer(lines, "OK");
  } else if (startsWith(ub, "+CMGR=")) {
    const auto idx = gsm::parseInt(ub.substr(6));
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lk(mu);
      auto& mem = memories[mem1];
      // An unreadable index ends up like an empty slot, and both get the same error.
      auto it = idx ? mem.find(*idx) : mem.end();
      if (it != mem.end()) {
        lines.push_back("+CMGR: " + std::to_string(it->second.stat) + ",," + std::to_string(tpduLength(it->second.pdu)));
        lines.push_back(it->second.pdu);
        if (it->second.stat == 0) it->second.stat = 1;
      }
    }
    if (lines.empty()) return answer({}, cmsError(321));
    return answer(lines, "OK");
  } else if (startsWith(ub, "+CMGD=")) {
    const auto f = gsm::fieldsAfterPrefix("x:" + ub.substr(6));
    const auto idx = f.empty() ? std::nullopt : gsm::parseInt(f[0]);
    const int flag = f.size() >= 2 ? gsm::parseInt(f[1]).value_or(0) : 0;
    // The index is required even with a flag of 1 or more, where it is not used.
    if (!idx) return answer({}, cmsError(302));
    bool refuse = false;
    {
      std::lock_guard<std::mutex> lk(mu);
      if (failDeletes > 0) {
        --failDeletes;
        refuse = true;
      }
    }
    if (refuse) return answer({}, cmsError(500));
    std::lock_guard<std::mutex> lk(mu);
    auto& mem = memories[mem1];
    if (flag == 4) {
      mem.clear();
    } else if (flag >= 1) {
      // Flags other than 4 remove only messages with stat 1, so unread ones stay. erase returns
      // the next element, which keeps the iterator valid.
      for (auto it = mem.begin(); it != mem.end();)
        it = it->second.stat == 1 ? mem.erase(it) : std::next(it);
    } else {
      // Deleting a slot that is already empty still answers OK.
      mem.erase(*idx);
    }
  } else if (startsWith(ub, "+CMGS=")) {
    const auto len = gsm::parseInt(ub.substr(6));
    if (!len || *len < 1 || *len > 176) return answer({}, cmsError(304));
    // From here onBytes collects the PDU instead of commands. Only the prompt is written now; the
    // final result comes from onPdu after Ctrl-Z.
    pduMode = true;
    pduLength = *len;
    pdu.clear();
    writeRaw("\r\n> ");
    return;
  } else if (ub == "+CSCA?") {
    return answer({"+CSCA: \"" + cfg.smsc + "\",145"}, "OK");
  } else if (ub == "+CSQ") {
    std::string l;
    {
      std::lock_guard<std::mutex> lk(mu);
      l = "+CSQ: " + std::to_string(signal) + ",99";
    }
    return answer({l}, "OK");
  } else if (ub == "+CBC") {
    return answer({"+CBC: 0,80"}, "OK");
  } else if (ub == "+COPS?") {
    return answer({"+COPS: 0,0,\"" + cfg.operatorName + "\",2"}, "OK");
  } else if (ub == "+CGMI" || ub == "+GMI") {
    return answer({cfg.manufacturer}, "OK");
  } else if (ub == "+CGMM" || ub == "+GMM") {
    return answer({cfg.model}, "OK");
  } else if (ub == "+CGMR" || ub == "+GMR") {
    return answer({cfg.revision}, "OK");
  } else if (ub == "+CGSN" || ub == "+GSN") {
    return answer({cfg.imei}, "OK");
  } else if (ub == "+CIMI") {
    return answer({cfg.imsi}, "OK");
  } else if (startsWith(ub, "+CUSD=")) {
    const auto f = gsm::fieldsAfterPrefix("x:" + body.substr(6));
    const int mode = f.empty() ? -1 : gsm::parseInt(f[0]).value_or(-1);
    if (mode == 2 || mode == 0) return answer({}, "OK");
    if (mode != 1 || f.size() < 2) return answer({}, cmeError(4));
    std::string reply;
    {
      std::lock_guard<std::mutex> lk(mu);
      auto it = ussd.find(f[1]);
      reply = it == ussd.end() ? "+CUSD: 4"
                               : "+CUSD: " + std::to_string(it->second.second) + ",\"" + it->second.first + "\",15";
    }
    // The OK only accepts the request; the network's reply follows as an unsolicited line, so a
    // client has to keep reading after the OK.
    answer({}, "OK");
    writeRaw("\r\n" + reply + "\r\n");
    return;
  } else if (startsWith(ub, "D")) {
    // A dial string needs the closing semicolon and at least one character before it, such as
    // ATD1;.
    if (ub.back() != ';' || ub.size() < 3) return answer({}, "ERROR");
  } else if (ub == "H" || ub == "+CHUP") {
    // nothing to end
  } else {
    return answer({}, "ERROR");
  }
  answer({}, "OK");
}

void ModemSimulator::State::onPdu(const std::string& raw) {
  std::string hex;
  for (char c : raw)
    if (!std::isspace(static_cast<unsigned char>(c))) hex.push_back(c);
  const int len = tpduLength(hex);
  // pduLength is at least 1, so the -1 for text that is not hex fails here as well.
  if (len != pduLength) return answer({}, cmsError(304));
  const auto d = gsm::decodePdu(hex, false);
  if (!d.pdu) return answer({}, cmsError(304));
  std::chrono::milliseconds delay;
  int fail = 0;
  {
    std::lock_guard<std::mutex> lk(mu);
    delay = sendDelay;
    // The skipped sends are counted down first: failSends(1, 500, 2) lets two through and refuses
    // the third. The choice is made before the delay, so a later failSends does not change a send
    // already in progress.
    if (failCount > 0 && failAfter > 0) {
      --failAfter;
    } else if (failCount > 0) {
      --failCount;
      fail = failCode;
    }
  }
  if (delay.count() > 0) pause(delay);
  // A modem stopped during the delay neither records the message nor answers, as if pulled out
  // while sending.
  if (!running) return;
  if (fail) return answer({}, cmsError(fail));
  SentSms s;
  s.pdu = hex;
  s.decoded = true;
  s.number = d.pdu->address;
  s.text = d.pdu->userData.text;
  s.flash = d.pdu->userData.messageClass == 0;
  s.statusReportRequested = d.pdu->statusReportRequested;
  s.relativeValidity = d.pdu->relativeValidity;
  if (d.pdu->userData.concat) {
    s.concatReference = d.pdu->userData.concat->reference;
    s.partNumber = d.pdu->userData.concat->sequence;
    s.partCount = d.pdu->userData.concat->total;
  }
  std::string urc;
  {
    std::lock_guard<std::mutex> lk(mu);
    s.reference = nextMr;
    // Runs from 1 to 255 and wraps without passing 0: 254 gives 255, and 255 gives 1.
    nextMr = nextMr % 255 + 1;
    sentList.push_back(s);
    if (autoReport && s.statusReportRequested) {
      gsm::StatusReportSpec r;
      r.smsc = cfg.smsc;
      r.messageReference = s.reference;
      r.recipient = s.number;
      r.serviceCentreTime = nowStamp();
      r.dischargeTime = r.serviceCentreTime;
      r.status = autoReportStatus;
      urc = reportLocked(r);
    }
  }
  // A waiter may wake before the client has its +CMGS line, which is written after this.
  sentCv.notify_all();
  answer({"+CMGS: " + std::to_string(s.reference)}, "OK");
  // Comes after the final result, so the client already knows the reference that the report names.
  if (!urc.empty()) writeRaw("\r\n" + urc + "\r\n");
}

bool ModemSimulator::State::openPty(std::string* error) {
  auto fail = [&](const std::string& why) {
    // The error text is built before closePty, whose own calls could overwrite errno.
    if (error) *error = why + ": " + std::strerror(errno);
    closePty();
    return false;
  };
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return fail("posix_openpt");
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) return fail("grantpt");
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) return fail("ptsname");
  pty = name;
  slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return fail("open pty");
  // In raw mode the terminal neither echoes nor turns carriage returns into line feeds, which
  // would garble the dialogue before a client sets the port up.
  termios t{};
  ::tcgetattr(slave, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave, TCSANOW, &t);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  if (!cfg.linkPath.empty()) {
    struct stat st{};
    // lstat looks at the link itself, so one left by an earlier run is replaced even when its
    // target is gone. Anything else at that path is kept; errno is set by hand because lstat
    // succeeded.
    if (::lstat(cfg.linkPath.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        errno = EEXIST;
        return fail("link path exists and is not a link");
      }
      ::unlink(cfg.linkPath.c_str());
    }
    if (::symlink(name, cfg.linkPath.c_str()) != 0) return fail("symlink");
  }
  return true;
}

void ModemSimulator::State::closePty() {
  std::lock_guard<std::mutex> lk(writeMu);
  if (!cfg.linkPath.empty()) {
    struct stat st{};
    if (::lstat(cfg.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(cfg.linkPath.c_str());
  }
  if (slave >= 0) ::close(slave);
  if (master >= 0) ::close(master);
  // The -1 makes a later writeRaw do nothing until the next start.
  slave = master = -1;
}

ModemSimulator::ModemSimulator(SimConfig config) : s_(std::make_unique<State>()) {
  s_->cfg = std::move(config);
  s_->echo = s_->cfg.echo;
  s_->signal = s_->cfg.signal;
  std::random_device rd;
  // Starts between 1 and 200, so a client cannot count on references beginning at 1.
  s_->nextMr = static_cast<int>(rd() % 200) + 1;
}

ModemSimulator::~ModemSimulator() {
  stop();
  if (s_->wake >= 0) ::close(s_->wake);
}

bool ModemSimulator::start(std::string* error) {
  if (s_->started) return true;
  if (s_->wake < 0) s_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!s_->openPty(error)) return false;
  s_->started = true;
  // Set before the thread exists, or loop could find it false and end at once.
  s_->running = true;
  s_->thread = std::thread([st = s_.get()] { st->loop(); });
  return true;
}

void ModemSimulator::stop() {
  if (!s_->started) return;
  // The flag must fall before the wake event is written, so the woken thread sees it. Only after
  // the join can the descriptors be closed and the input fields reset without a race.
  s_->running = false;
  const uint64_t one = 1;
  [[maybe_unused]] auto ignored = ::write(s_->wake, &one, sizeof one);
  if (s_->thread.joinable()) s_->thread.join();
  s_->closePty();
  s_->started = false;
  s_->line.clear();
  s_->pduMode = false;
}

void ModemSimulator::unplug() {
  stop();
  std::lock_guard<std::mutex> lk(s_->mu);
  // Falls back to the settings of a freshly powered modem, PIN included. Stored and sent messages
  // stay for the replug.
  s_->echo = s_->cfg.echo;
  s_->pinOk = false;
  s_->cmgf = 0;
  s_->cmee = 0;
  s_->mem1 = s_->mem2 = s_->mem3 = "SM";
}

bool ModemSimulator::replug(std::string* error) { return start(error); }
bool ModemSimulator::plugged() const { return s_->started; }

// Prefers the link, whose name stays the same when a replug opens another pseudo-terminal.
std::string ModemSimulator::portPath() const { return s_->cfg.linkPath.empty() ? s_->pty : s_->cfg.linkPath; }
std::string ModemSimulator::ptyPath() const { return s_->pty; }

std::vector<int> ModemSimulator::receiveSms(const std::string& from, const std::string& text,
                                            const IncomingOptions& o) {
  // Split like a sending phone, then turn each part into a delivered message.
  gsm::SubmitOptions so;
  so.statusReport = false;
  so.sixteenBitReference = o.sixteenBitReference;
  // The number is a placeholder; only the split matters here, and each part is decoded again to
  // get its text.
  const auto split = gsm::encodeSubmit("+1", text, so);
  std::vector<std::string> parts;
  for (const auto& p : split.parts) {
    const auto d = gsm::decodePdu(p.hex, false);
    parts.push_back(d.pdu ? d.pdu->userData.text : std::string());
  }
  if (parts.empty()) parts.push_back(text);
  const int total = static_cast<int>(parts.size());
  int ref;
  {
    std::lock_guard<std::mutex> lk(s_->mu);
    // The counter advances only when the caller gives no reference of its own.
    ref = o.reference >= 0 ? o.reference : s_->nextConcatRef++;
  }
  std::vector<int> order = o.order;
  if (order.empty())
    for (int k = 1; k <= total; ++k) order.push_back(k);
  std::vector<int> slots;
  std::vector<std::string> urcs;
  for (int k : order) {
    // Numbers outside the text are skipped, so a caller may pass a longer order than there are
    // parts. A repeated number delivers that part again.
    if (k < 1 || k > total) continue;
    if (!o.onlyParts.empty() && std::find(o.onlyParts.begin(), o.onlyParts.end(), k) == o.onlyParts.end()) continue;
    gsm::DeliverSpec d;
    d.smsc = s_->cfg.smsc;
    d.originator = from;
    d.time = o.nowTime ? nowStamp() : o.time;
    d.textUtf8 = parts[static_cast<size_t>(k - 1)];
    // Judged on the whole text, so all parts share one alphabet even if a part alone would fit GSM
    // 7-bit.
    d.ucs2 = o.ucs2 || !gsm::isGsm7Encodable(gsm::utf8ToCodePoints(text));
    d.flash = o.flash;
    // An 8-bit reference keeps the low byte: 300 becomes 44. A single part carries no
    // concatenation header.
    if (total > 1) d.concat = gsm::Concat{o.sixteenBitReference ? ref & 0xFFFF : ref & 0xFF, total, k, o.sixteenBitReference};
    std::lock_guard<std::mutex> lk(s_->mu);
    const int idx = s_->storeLocked(o.memory, gsm::encodeDeliver(d), 0);
    slots.push_back(idx);
    // With a full memory the slot list gets -1 and the client hears nothing about that part.
    if (idx > 0) urcs.push_back("+CMTI: \"" + o.memory + "\"," + std::to_string(idx));
  }
  if (s_->started)
    for (const auto& u : urcs) s_->writeRaw("\r\n" + u + "\r\n");
  return slots;
}

int ModemSimulator::storePdu(const std::string& memory, const std::string& pduHex, int stat) {
  std::lock_guard<std::mutex> lk(s_->mu);
  // Stores the hex unchecked and sends no announcement, so a client finds the message only by
  // listing or reading.
  return s_->storeLocked(memory, pduHex, stat);
}

std::vector<StoredSms> ModemSimulator::stored(const std::string& memory) const {
  std::lock_guard<std::mutex> lk(s_->mu);
  std::vector<StoredSms> out;
  auto it = s_->memories.find(memory);
  if (it != s_->memories.end())
    for (const auto& [idx, m] : it->second) out.push_back(m);
  return out;
}

void ModemSimulator::clearMemory(const std::string& memory) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->memories[memory].clear();
}

std::vector<SentSms> ModemSimulator::sent() const {
  std::lock_guard<std::mutex> lk(s_->mu);
  return s_->sentList;
}

bool ModemSimulator::waitForSent(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lk(s_->mu);
  // Counts all messages since the last clearSent, not just new ones, so it returns true at once
  // when enough are there and false on timeout.
  return s_->sentCv.wait_for(lk, timeout, [&] { return s_->sentList.size() >= count; });
}

void ModemSimulator::clearSent() {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->sentList.clear();
}

void ModemSimulator::setAutoStatusReport(bool on, int status) {
  std::lock_guard<std::mutex> lk(s_->mu);
  // Affects only later sends that ask for a report themselves.
  s_->autoReport = on;
  s_->autoReportStatus = status;
}

void ModemSimulator::sendStatusReport(int reference, const std::string& recipient, int status) {
  gsm::StatusReportSpec r;
  r.smsc = s_->cfg.smsc;
  // Not compared with the sent messages, so a report for an unknown reference can be produced too.
  r.messageReference = reference;
  r.recipient = recipient;
  r.serviceCentreTime = nowStamp();
  r.dischargeTime = r.serviceCentreTime;
  r.status = status;
  std::string urc;
  {
    std::lock_guard<std::mutex> lk(s_->mu);
    urc = s_->reportLocked(r);
  }
  // Written after mu is released, as writeRaw may wait for the client. An unplugged modem
  // announces nothing, though a stored report is there after the replug.
  if (s_->started && !urc.empty()) s_->writeRaw("\r\n" + urc + "\r\n");
}

void ModemSimulator::setSendDelay(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->sendDelay = d;
}

void ModemSimulator::setAnswerDelay(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->answerDelay = d;
}

void ModemSimulator::failSends(int count, int cmsError, int after) {
  std::lock_guard<std::mutex> lk(s_->mu);
  // Replaces what was left of an earlier call; the counts do not add up.
  s_->failCount = count;
  s_->failAfter = after;
  s_->failCode = cmsError;
}

void ModemSimulator::failDeletes(int count) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->failDeletes = count;
}

void ModemSimulator::setSimBusy(int times) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->simBusy = times;
}

void ModemSimulator::setResponding(bool on) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->responding = on;
}

void ModemSimulator::setUssdReply(const std::string& code, const std::string& answer, int status) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->ussd[code] = {answer, status};
}

void ModemSimulator::setUnsolicitedNoise(bool on) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->noise = on;
}

void ModemSimulator::setSignal(int rssi) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->signal = rssi;
}

std::vector<std::string> ModemSimulator::commands() const {
  std::lock_guard<std::mutex> lk(s_->mu);
  // Holds trimmed command lines, refused ones included, but no PDUs, and is kept across an unplug.
  return s_->commandLog;
}

}  // namespace tavo::modemsim

// tavo-modemsim: a simulated GSM modem on a pseudo-terminal, driven from stdin or a FIFO.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/modemsim/modem_sim.h"

using namespace tavo::modemsim;

namespace {

// Runs one simulated modem and steers it with text commands. The options fill a SimConfig, the
// simulator starts on its own thread, and serve then cuts standard input or a FIFO into lines.
// handle turns each line into calls on the simulator and prints the outcome. The stop flag is
// shared by the signal handler, the quit command and the waiting loops, so all of them lead to the
// same orderly stop, which also removes the symlink.
volatile std::sig_atomic_t gStop = 0;
// Only sets the flag, as little else may be done in a signal handler. The signal also interrupts
// poll or pause, so the loops soon see it.
void onSignal(int) { gStop = 1; }

const char* kUsage =
    "usage: tavo-modemsim [options]\n"
    "  --link PATH          make PATH a symlink to the modem's pseudo-terminal\n"
    "  --pin PIN            the SIM asks for this PIN\n"
    "  --send-delay MS      answer AT+CMGS after MS milliseconds\n"
    "  --answer-delay MS    answer every command after MS milliseconds\n"
    "  --status-reports N   a status report with status N (0 = delivered) for every sent SMS\n"
    "  --no-sr-memory       keep status reports in the SIM memory (no \"SR\" memory)\n"
    "  --imsi IMSI --imei IMEI --operator NAME --smsc NUMBER\n"
    "  --fifo PATH          read control commands from the FIFO PATH (made if missing)\n"
    "                       instead of standard input\n"
    "commands (one per line):\n"
    "  sms FROM TEXT          an incoming SMS (long texts arrive in parts)\n"
    "  flash FROM TEXT        an incoming flash SMS\n"
    "  ucs2 FROM TEXT         an incoming SMS in UCS2\n"
    "  reverse FROM TEXT      a long SMS whose parts arrive last part first\n"
    "  partial PARTS FROM TEXT  only the listed parts arrive, e.g. partial 1,3 +62811 text\n"
    "  report REF NUMBER STATUS  a status report for message reference REF\n"
    "  ussd CODE ANSWER       the network's answer to a USSD code\n"
    "  fail COUNT [CMS] [AFTER]  the next COUNT sends fail with +CMS ERROR (default 500),\n"
    "                         after AFTER more sends went through (a part of a long SMS)\n"
    "  busy COUNT             the SIM answers busy COUNT times\n"
    "  silent on|off          stop or resume answering\n"
    "  delay MS | slow MS     send delay | answer delay\n"
    "  signal RSSI            signal quality 0..31\n"
    "  unplug | replug        the port vanishes | comes back\n"
    "  sent | memory SM|ME|SR  show sent messages | stored messages\n"
    "  quit\n";

// Returns what is left of the line after the words already extracted, without leading spaces. For
// "sms +62811 a  b" it yields "a  b", inner spaces kept.
std::string rest(std::istringstream& in) {
  std::string r;
  std::getline(in, r);
  const size_t b = r.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : r.substr(b);
}

// Returns false only for quit, which makes serve drop any lines still buffered. A mistyped command
// prints a hint and keeps the session going.
bool handle(ModemSimulator& sim, const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd.empty() || cmd[0] == '#') return true;
  if (cmd == "quit" || cmd == "exit") {
    gStop = 1;
    return false;
  }
  if (cmd == "help") {
    std::cout << kUsage;
  } else if (cmd == "sms" || cmd == "flash" || cmd == "ucs2" || cmd == "reverse") {
    std::string from;
    in >> from;
    const std::string text = rest(in);
    IncomingOptions o;
    o.flash = cmd == "flash";
    o.ucs2 = cmd == "ucs2";
    // The number of parts is not known before receiveSms splits the text, so the highest possible
    // numbers are listed too. It skips those above the total: a three-part text arrives as 3, 2,
    // 1.
    if (cmd == "reverse")
      for (int k = 255; k >= 1; --k) o.order.push_back(k);
    const auto slots = sim.receiveSms(from, text, o);
    std::cout << "stored in " << slots.size() << " slot(s)\n";
  } else if (cmd == "partial") {
    std::string parts, from;
    in >> parts >> from;
    IncomingOptions o;
    std::istringstream ps(parts);
    // Part numbers count from 1, so "1,3" holds back part 2 of a three-part text. A word that is
    // not a number becomes 0 and matches no part.
    for (std::string p; std::getline(ps, p, ',');) o.onlyParts.push_back(std::atoi(p.c_str()));
    sim.receiveSms(from, rest(in), o);
  } else if (cmd == "report") {
    int ref = 0, status = 0;
    std::string number;
    in >> ref >> number >> status;
    sim.sendStatusReport(ref, number, status);
  } else if (cmd == "ussd") {
    std::string code;
    in >> code;
    sim.setUssdReply(code, rest(in));
  } else if (cmd == "fail") {
    // Numbers left off the end of the line keep these values, so "fail 2" refuses the next two
    // sends with 500 at once.
    int count = 1, cms = 500, after = 0;
    in >> count >> cms >> after;
    sim.failSends(count, cms, after);
  } else if (cmd == "busy") {
    int n = 1;
    in >> n;
    sim.setSimBusy(n);
  } else if (cmd == "silent") {
    std::string v;
    in >> v;
    // The sense is inverted: silent on means not responding, and any other word resumes the
    // answers.
    sim.setResponding(v != "on");
  } else if (cmd == "delay" || cmd == "slow") {
    long ms = 0;
    in >> ms;
    if (cmd == "delay") sim.setSendDelay(std::chrono::milliseconds(ms));
    else sim.setAnswerDelay(std::chrono::milliseconds(ms));
  } else if (cmd == "signal") {
    int v = 0;
    in >> v;
    sim.setSignal(v);
  } else if (cmd == "unplug") {
    sim.unplug();
    std::cout << "unplugged\n";
  } else if (cmd == "replug") {
    // A replug opens a new pseudo-terminal whose name may differ, so both paths are printed again.
    std::string err;
    if (sim.replug(&err)) std::cout << "modem on " << sim.portPath() << " (" << sim.ptyPath() << ")\n";
    else std::cout << "replug failed: " << err << "\n";
  } else if (cmd == "sent") {
    for (const auto& s : sim.sent())
      std::cout << "ref " << s.reference << " to " << s.number
                << (s.partCount ? " part " + std::to_string(s.partNumber) + "/" + std::to_string(s.partCount) : "")
                << (s.flash ? " flash" : "") << ": " << s.text << "\n";
  } else if (cmd == "memory") {
    std::string m;
    in >> m;
    for (const auto& s : sim.stored(m)) std::cout << m << " " << s.index << " stat " << s.stat << " " << s.pdu << "\n";
  } else {
    std::cout << "unknown command; try help\n";
  }
  std::cout.flush();
  return true;
}

// Reads lines from fd until quit, a signal, or (for stdin) the end of input.
void serve(ModemSimulator& sim, int fd, bool reopenOnEof, const std::string& fifo) {
  // Holds an unfinished line between reads, so a command may arrive in pieces; it runs once its
  // newline comes.
  std::string buf;
  while (!gStop) {
    pollfd p{fd, POLLIN, 0};
    // The timeout makes the loop test gStop again even when a signal lands just before poll starts
    // waiting.
    const int r = ::poll(&p, 1, 200);
    if (r <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      // A FIFO reports end of file once its last writer closes. Opening it anew clears that state,
      // so separate echo commands can each write to it, and poll does not return at once forever.
      if (!reopenOnEof) return;
      ::close(fd);
      fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd < 0) return;
      continue;
    }
    buf.append(chunk, static_cast<size_t>(n));
    for (size_t nl; (nl = buf.find('\n')) != std::string::npos;) {
      const std::string line = buf.substr(0, nl);
      buf.erase(0, nl + 1);
      if (!handle(sim, line)) return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  SimConfig cfg;
  std::string fifo;
  // Minus one stands for no automatic reports, since 0 is itself a valid status.
  int reportStatus = -1;
  long sendDelay = 0, answerDelay = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop does not read it as the next option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--link") cfg.linkPath = value();
    else if (a == "--pin") cfg.pin = value();
    else if (a == "--send-delay") sendDelay = std::atol(value().c_str());
    else if (a == "--answer-delay") answerDelay = std::atol(value().c_str());
    else if (a == "--status-reports") reportStatus = std::atoi(value().c_str());
    else if (a == "--no-sr-memory") cfg.statusReportMemory = false;
    else if (a == "--imsi") cfg.imsi = value();
    else if (a == "--imei") cfg.imei = value();
    else if (a == "--operator") cfg.operatorName = value();
    else if (a == "--smsc") cfg.smsc = value();
    else if (a == "--fifo") fifo = value();
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }
  // Installed before the start, so an interrupt ends in stop() and the symlink does not stay
  // behind.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  ModemSimulator sim(cfg);
  std::string err;
  if (!sim.start(&err)) {
    std::cerr << "tavo-modemsim: " << err << "\n";
    return 1;
  }
  // Set before the path is printed, so a client that waits for that line meets these delays from
  // its first command.
  sim.setSendDelay(std::chrono::milliseconds(sendDelay));
  sim.setAnswerDelay(std::chrono::milliseconds(answerDelay));
  if (reportStatus >= 0) sim.setAutoStatusReport(true, reportStatus);
  std::cout << "modem on " << sim.portPath() << " (" << sim.ptyPath() << ")" << std::endl;

  if (!fifo.empty()) {
    struct stat st{};
    if (::stat(fifo.c_str(), &st) != 0 && ::mkfifo(fifo.c_str(), 0600) != 0) {
      std::perror("mkfifo");
      return 1;
    }
    // Without O_NONBLOCK the open would wait for a writer, and a signal could not end the program
    // cleanly in the meantime.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
      std::perror("open fifo");
      return 1;
    }
    serve(sim, fd, true, fifo);
  } else {
    serve(sim, STDIN_FILENO, false, {});
    // At the end of standard input the modem keeps running until a signal.
    while (!gStop) ::pause();
  }
  sim.stop();
  return 0;
}

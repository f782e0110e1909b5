/*
 * Drives one serial line through a raw, non-blocking descriptor and finds the ports a modem may be
 * on. open() checks the settings, locks the device and configures it; write() and read() then move
 * bytes with poll() against a deadline. The descriptor is the object's only state: -1 means
 * closed, and write() and read() then answer Lost. Port discovery does not use that state: it
 * gathers candidate paths and keeps those that open and answer as a terminal.
 */
#include "modemwrap/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace tavo::gsm {

namespace {

// 0 marks an unsupported rate, and open() must refuse it: termios reads the same value as B0,
// which means hang up.
speed_t speedOf(long baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 3000000: return B3000000;
    case 4000000: return B4000000;
    default: return 0;
  }
}

// poll() takes an int and waits forever on a negative value, so a passed deadline becomes 0 and a
// very long one is capped at 2^30 ms. Fractions are cut: 0.9 ms left counts as 0.
int msLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long>(left.count(), 1 << 30));
}

}  // namespace

SerialPort::~SerialPort() { close(); }

// Settings are checked before the device is touched. Each failure goes through fail(), which
// closes the descriptor and resets it to -1. An earlier connection is dropped first, even when the
// new settings turn out bad.
PortStatus SerialPort::open(const SerialSettings& s, std::string* detail) {
  close();
  auto fail = [&](PortStatus st, const std::string& why) {
    if (detail) *detail = why;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return st;
  };
  const speed_t speed = speedOf(s.baudRate);
  if (speed == 0) return fail(PortStatus::BadSettings, "baud rate " + std::to_string(s.baudRate));
  if (s.dataBits < 5 || s.dataBits > 8) return fail(PortStatus::BadSettings, "data bits");
  const char parity = s.parity.empty() ? 'N' : static_cast<char>(std::toupper(static_cast<unsigned char>(s.parity[0])));
  if (std::string("NOEMS").find(parity) == std::string::npos) return fail(PortStatus::BadSettings, "parity");
  if (s.stopBits != "1" && s.stopBits != "1.5" && s.stopBits != "2")
    return fail(PortStatus::BadSettings, "stop bits");
  if (s.flowControl < 0 || s.flowControl > 2) return fail(PortStatus::BadSettings, "flow control");
  if (s.port.empty()) return fail(PortStatus::NotFound, "no port");

  // O_NONBLOCK keeps the open from waiting for a carrier and lets write() fall back to poll();
  // O_NOCTTY stops the device from becoming the controlling terminal.
  fd_ = ::open(s.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENXIO || e == ENODEV || e == EIO) return fail(PortStatus::NotFound, std::strerror(e));
    if (e == EBUSY) return fail(PortStatus::Busy, std::strerror(e));
    return fail(PortStatus::OpenFailed, std::strerror(e));
  }
  // The lock is advisory, so it keeps out only programs that also use flock(), a second SerialPort
  // among them.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return fail(PortStatus::Busy, "port in use");
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return fail(PortStatus::OpenFailed, std::strerror(errno));
  ::cfmakeraw(&t);
  // tcgetattr() returned whatever the last user left, and cfmakeraw() does not touch all of these
  // flags, so they are cleared before the wanted ones are set.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  switch (parity) {
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'E': t.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is fixed: PARODD makes it 1 (mark), its absence 0 (space).
    case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (s.stopBits != "1") t.c_cflag |= CSTOPB;  // 1.5 with 5 data bits, else 2
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (s.flowControl == 1) t.c_cflag |= CRTSCTS;
  if (s.flowControl == 2) t.c_iflag |= IXON | IXOFF;
  // With both at 0 a read returns at once with what is queued; the waiting is left to poll().
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return fail(PortStatus::BadSettings, std::strerror(errno));
  ::tcflush(fd_, TCIOFLUSH);
  return PortStatus::Ok;
}

void SerialPort::close() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  fd_ = -1;
}

// The timeout covers the whole buffer. After Timeout or Lost some bytes may already be out, and
// the caller is not told how many. Ok means the driver took them all, not that they have left the
// line.
PortStatus SerialPort::write(const std::string& bytes, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return PortStatus::Lost;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return PortStatus::Lost;
    pollfd p{fd_, POLLOUT, 0};
    const int left = msLeft(deadline);
    if (left == 0) return PortStatus::Timeout;
    const int r = ::poll(&p, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return PortStatus::Lost;
    if (r == 0) return PortStatus::Timeout;
  }
  return PortStatus::Ok;
}

// Returns after the first chunk, at most 1024 bytes, so a reply may need several calls; appending
// lets a caller gather it in one string.
PortStatus SerialPort::read(std::string& out, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return PortStatus::Lost;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, msLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return PortStatus::Lost;
    if (r == 0) return PortStatus::Timeout;
    // Input is taken before the error flags are looked at, so bytes that arrived before a hang-up
    // are still delivered.
    if (p.revents & POLLIN) {
      char buf[1024];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
        return PortStatus::Ok;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return PortStatus::Lost;  // 0 or EIO: the other side is gone
    }
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return PortStatus::Lost;
  }
}

std::string SerialPort::drain() {
  std::string out;
  if (fd_ < 0) return out;
  char buf[1024];
  // At most 64 reads of 1024 bytes, 65536 in all, so a device that keeps sending cannot hold the
  // caller here.
  for (int i = 0; i < 64; ++i) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

namespace {

// Name order with the trailing number compared as a number: ttyS2 before ttyS10.
bool naturalLess(const std::string& a, const std::string& b) {
  // Pairs compare by prefix, then number: ttyUSB9 gives ("ttyUSB", 9), below ("ttyUSB", 10). No
  // digits, or more than nine, give -1, which keeps std::stol in range.
  auto split = [](const std::string& s) {
    size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    const std::string digits = s.substr(i);
    return std::make_pair(s.substr(0, i), digits.empty() || digits.size() > 9 ? -1L : std::stol(digits));
  };
  return split(a) < split(b);
}

// Trailing whitespace goes, so a file holding 0 and a newline compares equal to "0"; one that
// cannot be opened gives an empty string.
std::string firstLine(const std::filesystem::path& file) {
  std::string line;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    char buf[64];
    if (std::fgets(buf, sizeof buf, f)) line = buf;
    std::fclose(f);
  }
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

}  // namespace

std::vector<std::string> serialPortCandidates(const std::string& sysRoot, const std::string& devRoot) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates;
  std::error_code ec;
  std::vector<std::string> byId;
  for (const auto& e : fs::directory_iterator(fs::path(devRoot) / "serial" / "by-id", ec)) byId.push_back(e.path().string());
  std::sort(byId.begin(), byId.end());
  candidates.insert(candidates.end(), byId.begin(), byId.end());
  std::vector<std::string> ttys;
  for (const auto& e : fs::directory_iterator(fs::path(sysRoot) / "class" / "tty", ec)) {
    std::error_code ec2;
    if (!fs::exists(e.path() / "device", ec2)) continue;  // virtual consoles, pseudo-terminals
    // A tty without a type file stays in the list.
    if (fs::exists(e.path() / "type", ec2) && firstLine(e.path() / "type") == "0") continue;
    ttys.push_back(e.path().filename().string());
  }
  std::sort(ttys.begin(), ttys.end(), naturalLess);
  for (const auto& t : ttys) candidates.push_back((fs::path(devRoot) / t).string());
  return candidates;
}

std::vector<std::string> listSerialPorts(const std::vector<std::string>& extra) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates = serialPortCandidates();
  std::error_code ec;
  candidates.insert(candidates.end(), extra.begin(), extra.end());
  if (const char* env = std::getenv("TAVO_MODEM_EXTRA_PORTS")) {
    std::string s = env;
    size_t start = 0;
    while (start <= s.size()) {
      const size_t end = s.find(':', start);
      const std::string item = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!item.empty()) candidates.push_back(item);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& c : candidates) {
    const std::string real = fs::weakly_canonical(c, ec).string();
    // Symbolic links resolve to one path, so a by-id name and its tty name count once, and the
    // earlier candidate stays. If resolving fails, the path as written is the key.
    if (!seen.insert(ec ? c : real).second) continue;
    // Only a probe: no lock is tried, so a port that another SerialPort holds can still be listed.
    const int fd = ::open(c.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    termios t{};
    const bool tty = ::tcgetattr(fd, &t) == 0;
    ::close(fd);
    if (tty) out.push_back(c);
  }
  return out;
}

}  // namespace tavo::gsm

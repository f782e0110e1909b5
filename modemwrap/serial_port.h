// Serial port over POSIX termios, with poll() time-outs. Works on pseudo-terminals.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tavo::gsm {

struct SerialSettings {
  std::string port;
  long baudRate = 115200;
  std::string parity = "N";  // N, O, E, M, S
  int dataBits = 8;          // 5..8
  std::string stopBits = "1";  // "1", "1.5", "2"
  int flowControl = 0;       // 0 none, 1 hardware (RTS/CTS), 2 software (XON/XOFF)
};

enum class PortStatus {
  Ok,
  Timeout,
  Lost,          // the device went away (unplugged) or I/O failed
  NotFound,      // no such device
  Busy,          // another program holds it
  OpenFailed,    // permission or other open failure
  BadSettings,   // a setting the port cannot take
};

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  PortStatus open(const SerialSettings& s, std::string* detail = nullptr);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  PortStatus write(const std::string& bytes, std::chrono::milliseconds timeout);
  // Waits up to `timeout` for data and appends what is there to `out`.
  PortStatus read(std::string& out, std::chrono::milliseconds timeout);
  // Discards input that is already waiting (non-blocking); returns it.
  std::string drain();

 private:
  int fd_ = -1;
};

// The serial devices of the system, unopened: the /dev/serial/by-id names first, then every
// tty of <sysRoot>/class/tty backed by a device, in name order (ttyS2 before ttyS10), except
// serial-core ports whose "type" reads 0 (no UART behind them). Pseudo-terminals have no
// device and are not listed.
std::vector<std::string> serialPortCandidates(const std::string& sysRoot = "/sys",
                                              const std::string& devRoot = "/dev");

// Candidate modem ports: serialPortCandidates(), then the extra paths (and those in the
// TAVO_MODEM_EXTRA_PORTS variable, separated by ':'); devices reachable by several names
// appear once; only ports that open are listed.
std::vector<std::string> listSerialPorts(const std::vector<std::string>& extra);

}  // namespace tavo::gsm

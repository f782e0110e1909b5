// The serial ports offered to the port scan, on a made-up sysfs and /dev.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "modemwrap/serial_port.h"

namespace fs = std::filesystem;

namespace {

// ttyS1 drops out for its type 0, tty1 and ptmx for having no device link. ttyS2 comes before
// ttyS10 because the numbers are compared as numbers, not as text.
TEST(SerialPorts, ByIdNamesFirstThenDevicesInNumberOrderWithoutEmptyUartsOrPseudoTerminals) {
  const fs::path root = fs::temp_directory_path() / ("serialports_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path sys = root / "sys", dev = root / "dev";
  fs::create_directories(sys / "devices" / "usb1");
  fs::create_directories(dev / "serial" / "by-id");
  // name, has a device behind it, serial-core type ("" = no type file)
  const struct {
    const char* name;
    bool device;
    const char* type;
  } ttys[] = {{"ttyS0", true, "4"}, {"ttyS1", true, "0"}, {"ttyS10", true, "4"}, {"ttyS2", true, "4\n"},
              {"ttyUSB0", true, ""}, {"ttyACM0", true, ""}, {"tty1", false, ""}, {"ptmx", false, ""}};
  for (const auto& t : ttys) {
    const fs::path d = sys / "class" / "tty" / t.name;
    fs::create_directories(d);
    if (t.device) fs::create_directory_symlink(sys / "devices" / "usb1", d / "device");
    // The type of ttyS2 ends in a newline, as sysfs files do, and must still count as 4.
    if (*t.type) std::ofstream(d / "type") << t.type;
  }
  // The link target is never created, so a candidate is listed by name without having to open.
  // ttyUSB0 is expected twice, by this link and by its own name.
  fs::create_symlink("../../ttyUSB0", dev / "serial" / "by-id" / "usb-Modem_123-if00");
  const std::vector<std::string> expected = {
      (dev / "serial/by-id/usb-Modem_123-if00").string(), (dev / "ttyACM0").string(), (dev / "ttyS0").string(),
      (dev / "ttyS2").string(), (dev / "ttyS10").string(), (dev / "ttyUSB0").string()};
  EXPECT_EQ(tavo::gsm::serialPortCandidates(sys.string(), dev.string()), expected);
  fs::remove_all(root);
}

}  // namespace

// Trace of the AT dialogue with one modem, written to a file in the log folder.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace tavo::gsm {

// The command with PINs, PUKs and passwords replaced by "****".
std::string maskSecrets(std::string_view command);

class AtTrace {
 public:
  void setEnabled(bool on);
  void setFolder(const std::string& folder);
  void setPortName(const std::string& port);
  bool enabled() const { return enabled_; }

  void sent(std::string_view command);
  void received(std::string_view line);
  void note(std::string_view text);
  // Full path of the file written to now ("" when off).
  std::string currentFile() const;

 private:
  void write(char direction, std::string_view text);

  bool enabled_ = false;
  std::string folder_;
  std::string port_;
  std::string openPath_;
  std::ofstream out_;
};

}  // namespace tavo::gsm

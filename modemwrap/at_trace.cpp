/*
 * Writes a time-stamped log of what goes to and comes from the modem, one line per entry. The
 * three public logging calls all end in write, which opens the file on first use and again
 * whenever the wanted path changes. Changing the folder or port, or switching off, only closes the
 * stream, so the next entry picks the new path by itself. Commands and answers pass through
 * maskSecrets first; notes are written as given.
 */
#include "modemwrap/at_trace.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace tavo::gsm {

// Searches an upper-case copy, whose positions match the original, and drops everything after the
// key: at+cpin="1234" becomes at+cpin=****. A query such as AT+CPIN? has no "=" and stays whole.
std::string maskSecrets(std::string_view command) {
  std::string upper;
  for (char c : command) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  for (const char* key : {"+CPIN=", "+CPIN2=", "+CLCK=", "+CPWD=", "^CPIN=", "+CPINR="}) {
    const size_t at = upper.find(key);
    if (at != std::string::npos) {
      const size_t cut = at + std::char_traits<char>::length(key);
      return std::string(command.substr(0, cut)) + "****";
    }
  }
  return std::string(command);
}

void AtTrace::setEnabled(bool on) {
  enabled_ = on;
  if (!on && out_.is_open()) out_.close();
}

void AtTrace::setFolder(const std::string& folder) {
  folder_ = folder;
  if (out_.is_open()) out_.close();
}

void AtTrace::setPortName(const std::string& port) {
  if (port == port_) return;
  port_ = port;
  if (out_.is_open()) out_.close();
}

std::string AtTrace::currentFile() const {
  if (!enabled_) return {};
  std::string name;
  for (char c : port_) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  while (!name.empty() && name.front() == '_') name.erase(name.begin());
  if (name.empty()) name = "none";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
  const std::filesystem::path dir = folder_.empty() ? std::filesystem::path(".") : std::filesystem::path(folder_);
  return (dir / ("modem_" + name + "_" + day + ".log")).string();
}

void AtTrace::sent(std::string_view command) { write('>', maskSecrets(command)); }
void AtTrace::received(std::string_view line) { write('<', maskSecrets(line)); }
void AtTrace::note(std::string_view text) { write('#', text); }

void AtTrace::write(char direction, std::string_view text) {
  if (!enabled_) return;
  const std::string path = currentFile();
  // The day is part of the path, so the first entry after midnight starts a new file. A failed
  // open loses this entry only, as the next one tries again.
  if (path != openPath_ || !out_.is_open()) {
    if (out_.is_open()) out_.close();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    out_.open(path, std::ios::app);
    openPath_ = path;
    if (!out_.is_open()) return;
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d-%m-%Y %H:%M:%S", &tm);
  std::string clean;
  for (char c : text) {
    if (c == '\x1A') clean += "<ctrl-z>";
    else if (c == '\x1B') clean += "<esc>";
    else if (static_cast<unsigned char>(c) < 0x20) clean += ' ';
    else clean.push_back(c);
  }
  // Pads the milliseconds to three digits: 7 is written as 007.
  out_ << stamp << '.' << (ms < 100 ? (ms < 10 ? "00" : "0") : "") << ms << ' ' << direction << ' '
       << clean << '\n';
  out_.flush();
}

}  // namespace tavo::gsm

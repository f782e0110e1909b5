// Where a send stands: before its first part goes out, and after each part the modem took.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tavo::gsm {

struct SendProgress {
  long key = 0;
  int concatReference = -1;  // -1: a single SMS
  size_t parts = 1;
  size_t accepted = 0;       // parts the modem has taken so far
  std::string refs;          // their message references, comma-separated
};
using SendObserver = std::function<void(const SendProgress&)>;

}  // namespace tavo::gsm

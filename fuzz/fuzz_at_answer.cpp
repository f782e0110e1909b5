// Modem answer parsing on hostile input: line splitting, result codes, answer fields,
// message lists and the inbox entries made from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modemwrap/at_parser.h"
#include "modemwrap/modem_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo::gsm;
  const std::string input(reinterpret_cast<const char*>(data), size);
  LineSplitter split;
  // Feed in uneven chunks as a serial port would deliver them.
  for (size_t pos = 0, step = 1; pos < input.size(); pos += step, step = step % 7 + 1)
    split.feed(std::string_view(input).substr(pos, step));
  (void)split.takePrompt();
  std::vector<std::string> lines;
  while (auto l = split.nextLine()) {
    (void)finalResultOf(*l, size % 2);
    (void)isUnsolicited(*l, "+CSQ:");
    (void)unsolicitedWithPdu(*l);
    (void)fieldsAfterPrefix(*l);
    (void)parseCusd(*l);
    (void)parseCsca(*l);
    lines.push_back(std::move(*l));
  }
  (void)plainValue(lines, "+CGMI:");
  int bad = 0;
  std::vector<StoredSlot> slots;
  for (const auto& m : parseMessageList(lines, bad)) slots.push_back(StoredSlot{"SM", m.index, m.pdu});
  (void)parseReadMessage(lines, 1);
  (void)buildInboxEntries(slots, true, nullptr);
  (void)buildInboxEntries(slots, false, nullptr);
  return 0;
}

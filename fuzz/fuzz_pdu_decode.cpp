// PDU decoder on hostile input: as hex of arbitrary bytes and as arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modemwrap/gsm_charset.h"
#include "modemwrap/modem_driver.h"
#include "modemwrap/pdu_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo::gsm;
  const std::vector<uint8_t> bytes(data, data + size);
  const std::string hex = toHex(bytes);
  for (bool mt : {true, false}) {
    const auto r = decodePdu(hex, mt);
    if (r.pdu) {
      (void)formatTimeStamp(r.pdu->serviceCentreTime, ',');
      (void)statusText(r.pdu->status);
    }
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)decodePdu(text, true);
  // The same PDU stored twice and as a concatenation piece goes through the inbox assembly.
  (void)buildInboxEntries({StoredSlot{"SM", 1, hex}, StoredSlot{"SM", 2, hex}}, true, nullptr);
  // Text to submit PDUs never fails on odd UTF-8.
  SubmitOptions opt;
  opt.concatReference = size;
  opt.sixteenBitReference = size % 2;
  if (size < 2000) (void)encodeSubmit("+62811", text, opt);
  return 0;
}

/*
 * Puts a flat interface of numbers, strings and 1-based indexes over one gsm::ModemDriver, which
 * is built on first use. Settings go straight to the driver, while an inbox read or a port scan
 * copies its results into parallel member arrays that the getters then read by index. A caller
 * therefore runs InboxRefresh or GetPORTS first, takes the count, and asks for entries after that.
 * Many operations finish with keepError, which saves the driver's result for getErrorcode and
 * getErrorDescription; plain getters and setters leave the saved error as it was.
 */
#include "modemwrap/ostrelvanide.h"

#include <algorithm>
#include <cctype>

#include "modemwrap/at_parser.h"
#include "modemwrap/driver_errors.h"
#include "modemwrap/modem_driver.h"

namespace tavo {

ostrelvanide::ostrelvanide() = default;
ostrelvanide::~ostrelvanide() = default;

// Builds the driver on demand and hands it the extra ports, which are kept here so that a driver
// created after killSMS gets them again. Other settings live only in the driver and start from its
// defaults in a new one.
gsm::ModemDriver& ostrelvanide::driver() {
  if (!objSMS_) {
    objSMS_ = std::make_unique<gsm::ModemDriver>();
    objSMS_->setExtraPorts(extraPorts_);
  }
  return *objSMS_;
}

// Must run straight after the operation it reports on, since the next driver operation replaces
// the driver's last error.
void ostrelvanide::keepError() { keepError(driver().lastError(), driver().lastErrorText()); }

void ostrelvanide::keepError(int code, const std::string& text) {
  errorCode_ = static_cast<int16_t>(code);
  errorText_ = code == 0 ? std::string() : text;
}

void ostrelvanide::setExtraPorts(std::vector<std::string> ports) {
  extraPorts_ = std::move(ports);
  if (objSMS_) objSMS_->setExtraPorts(extraPorts_);
}

void ostrelvanide::initSMS() { driver(); }

// Starts from a copy of the current settings so that fields without a parameter here keep their
// values. It only stores the settings; opening the port is left to Connect.
void ostrelvanide::Modem_Connection(const std::string& sPort, int32_t lBaudRate, const std::string& sParity,
                                    int16_t lDataBits, const std::string& sStopBits, int16_t lFlowcontrol) {
  gsm::SerialSettings s = driver().serial();
  s.port = sPort;
  s.baudRate = lBaudRate;
  s.parity = sParity;
  s.dataBits = lDataBits;
  s.stopBits = sStopBits;
  s.flowControl = lFlowcontrol;
  driver().setSerial(s);
}

// The timeout is in milliseconds, unlike Set_Timeout, which takes seconds; values below 1 become
// 1.
std::string ostrelvanide::isModem(const std::string& sPort, int32_t lTimeout) {
  return driver().modemTest(sPort, std::chrono::milliseconds(lTimeout < 1 ? 1 : lTimeout));
}

// Destroying the driver also discards its settings, stop check and unfinished long sends, so
// callers must set these up again before further use.
void ostrelvanide::killSMS() {
  objSMS_.reset();
  for (int k = 0; k <= kArraySize; ++k) {
    inboxTimeStamp_[k].clear();
    inboxPhone_[k].clear();
    inboxText_[k].clear();
    inboxSmsc_[k].clear();
    inboxPart_[k].clear();
    inboxSlots_[k].clear();
    portNumber_[k].clear();
    portName_[k].clear();
    portModel_[k].clear();
    portImsi_[k].clear();
    portImei_[k].clear();
  }
  inboxCount_ = 0;
  componentCount_ = 0;
  portCount_ = 0;
}

void ostrelvanide::Set_Timeout(int16_t lValue) { driver().setTimeoutSeconds(lValue); }
void ostrelvanide::Set_SIMPIN(const std::string& sPin) { driver().setSimPin(gsm::trim(sPin)); }

// Accepts the value with or without one pair of surrounding quotes: "1D" in quotes is stored as
// 1D. The size test keeps a lone quote character from counting as both the opening and the closing
// one.
void ostrelvanide::Set_Validity(const std::string& sValidity) {
  std::string v = gsm::trim(sValidity);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = gsm::trim(v.substr(1, v.size() - 2));
  driver().setValidity(v);
}

void ostrelvanide::Set_LongMessage(int32_t lLongMessage) { driver().setLongMessage(lLongMessage >= 1); }
// Takes seconds and passes milliseconds: 2 becomes 2000, and a negative delay becomes 0.
void ostrelvanide::Set_SendDelay(int16_t lDelay) { driver().setSendDelayMs(lDelay < 0 ? 0 : lDelay * 1000); }
void ostrelvanide::Set_SendRetry(int16_t lTry) { driver().setSendRetry(lTry); }

std::string ostrelvanide::getNetWork() { return driver().network(); }
std::string ostrelvanide::getIMEI() { return driver().imei(); }
std::string ostrelvanide::getIMSI() { return driver().imsi(); }
std::string ostrelvanide::getManufacturer() { return driver().manufacturer(); }
std::string ostrelvanide::getModel() { return driver().model(); }
std::string ostrelvanide::getRevision() { return driver().revision(); }
int16_t ostrelvanide::getSignalStrength() { return static_cast<int16_t>(driver().signal()); }
// Converts the reading left by the last getSignalStrength call, so call that first for a current
// value.
int16_t ostrelvanide::getSignalDbm() { return static_cast<int16_t>(driver().signalDbm()); }
int16_t ostrelvanide::getBatteryLevel() { return static_cast<int16_t>(driver().battery()); }

// Normalises the name to upper case, so " sm " is stored as SM, and a blank name selects SM as
// well. The cast to unsigned char is needed because toupper is undefined for negative char values.
void ostrelvanide::setMessageMemory(const std::string& sMemory) {
  std::string m = gsm::trim(sMemory);
  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  driver().setMessageMemory(m.empty() ? "SM" : m);
}

void ostrelvanide::SetInboxConcatenate(int32_t lYes) { driver().setConcatenate(lYes == 1); }

// Empties the text arrays only; InboxRefresh clears the slots and keys itself.
void ostrelvanide::EmptyArrInbox() {
  for (int k = 1; k <= 101; ++k) {
    inboxTimeStamp_[k].clear();
    inboxPhone_[k].clear();
    inboxText_[k].clear();
    inboxSmsc_[k].clear();
    inboxPart_[k].clear();
  }
}

int32_t ostrelvanide::Get_CountSMSInbox() { return inboxCount_; }

// Tests objSMS_ instead of calling driver(), so polling for new messages does not create a driver.
int32_t ostrelvanide::InboxAnnounced() { return objSMS_ ? objSMS_->pendingAnnouncements() : 0; }

// Drops the previous read before asking the modem, so a failed read returns 0 with both counts at
// 0 and the reason in the saved error. A return of 1 means the read worked, even when the inbox is
// empty.
int32_t ostrelvanide::InboxRefresh(const std::string& sMemory, int16_t nFlagRead) {
  EmptyArrInbox();
  for (auto& s : inboxSlots_) s.clear();
  for (auto& s : inboxKey_) s.clear();
  unreadable_.clear();
  setMessageMemory(sMemory);
  // Set before each read here, so this method asks for joined messages whatever
  // SetInboxConcatenate left behind.
  driver().setConcatenate(true);
  inboxCount_ = 0;
  componentCount_ = 0;
  auto read = driver().readInbox(driver().messageMemory(), nFlagRead);
  if (!read) {
    keepError();
    return 0;
  }
  // Holds the full number of entries read, while inboxCount_ stops at kArraySize. When the two
  // differ, InboxCount shows that more messages are waiting than the getters can reach.
  componentCount_ = static_cast<int32_t>(read->size());
  // Messages beyond the arrays stay in the modem for the next read.
  const size_t n = std::min<size_t>(read->size(), kArraySize);
  for (size_t i = 0; i < n; ++i) {
    // Entry 0 of the read goes to index 1, matching the 1-based indexes callers use.
    const size_t k = i + 1;
    auto& e = (*read)[i];
    ++inboxCount_;
    inboxTimeStamp_[k] = e.timeStamp;
    inboxPhone_[k] = e.phone;
    inboxText_[k] = e.text;
    inboxSmsc_[k] = e.smsc;
    inboxPart_[k] = e.partInfo;
    inboxPartRef_[k] = e.partReference;
    inboxSlots_[k] = std::move(e.slots);
    // The key joins memory, index and PDU of the entry's slots, for example SM:3:<pdu>;SM:4:<pdu>;
    // for a message in two parts. Including the PDU makes the key change when the modem reuses an
    // index for a different message.
    std::string key;
    for (const auto& slot : inboxSlots_[k]) key += slot.memory + ":" + std::to_string(slot.index) + ":" + slot.pdu + ";";
    inboxKey_[k] = key;
  }
  unreadable_ = driver().lastUnreadable();
  keepError(0, {});
  return 1;
}

// Clears the memory chosen last by setMessageMemory or InboxRefresh. The slots are forgotten
// before the delete and regardless of its result, while texts and counts stay readable until the
// next refresh.
int16_t ostrelvanide::InboxClear() {
  for (auto& s : inboxSlots_) s.clear();
  driver().deleteAll(driver().messageMemory());
  keepError();
  return errorCode_;
}

int16_t ostrelvanide::InboxDelete(int32_t lIndex) {
  if (lIndex < 1 || lIndex > inboxCount_) {
    keepError(gsm::kDeleteFailed, gsm::errorDescription(gsm::kDeleteFailed) + " (no message " +
                                      std::to_string(lIndex) + " in the last read)");
    return errorCode_;
  }
  // A joined message is deleted with all its stored parts. The slots are cleared only on success,
  // so a failed delete can be repeated with the same index; other entries keep their numbers
  // either way.
  if (driver().deleteSlots(inboxSlots_[static_cast<size_t>(lIndex)])) inboxSlots_[static_cast<size_t>(lIndex)].clear();
  keepError();
  return errorCode_;
}

int16_t ostrelvanide::InboxConcatenate() { return objSMS_ ? -1 : 0; }
int32_t ostrelvanide::InboxCount() { return componentCount_; }

int32_t ostrelvanide::Connect() {
  const bool ok = driver().connect();
  keepError();
  return ok ? 1 : 0;
}

int32_t ostrelvanide::Disconnect() {
  const bool ok = driver().disconnect();
  keepError();
  return ok ? 1 : 0;
}

std::string ostrelvanide::get_SMSC() { return driver().smsc(); }
int16_t ostrelvanide::getErrorcode() { return errorCode_; }
std::string ostrelvanide::getErrorDescription() { return errorText_; }

std::string ostrelvanide::getSMS_TimeStamp(int32_t k) { return validEntry(k) ? inboxTimeStamp_[k] : std::string(); }
std::string ostrelvanide::getSMS_Phone(int32_t k) { return validEntry(k) ? inboxPhone_[k] : std::string(); }
std::string ostrelvanide::getSMS_Text(int32_t k) { return validEntry(k) ? inboxText_[k] : std::string(); }
std::string ostrelvanide::getSMS_SMSC(int32_t k) { return validEntry(k) ? inboxSmsc_[k] : std::string(); }
std::string ostrelvanide::getSMS_PartSMS(int32_t k) { return validEntry(k) ? inboxPart_[k] : std::string(); }
int32_t ostrelvanide::getSMS_PartReference(int32_t k) {
  // A reference counts only for a piece with part information. Checking inboxPart_ also hides a
  // number left from an earlier read, because inboxPartRef_ is not reset between reads.
  return validEntry(k) && !inboxPart_[k].empty() ? inboxPartRef_[k] : -1;
}

std::string ostrelvanide::getSMS_Key(int32_t k) { return validEntry(k) ? inboxKey_[k] : std::string(); }

int32_t ostrelvanide::Get_CountUnreadable() { return static_cast<int32_t>(unreadable_.size()); }

std::string ostrelvanide::getUnreadable_PDU(int32_t k) {
  // Callers count from 1 but the vector starts at 0, so k = 1 reads element 0.
  return k >= 1 && k <= Get_CountUnreadable() ? unreadable_[static_cast<size_t>(k - 1)].pdu : std::string();
}

std::string ostrelvanide::getUnreadable_Memory(int32_t k) {
  return k >= 1 && k <= Get_CountUnreadable() ? unreadable_[static_cast<size_t>(k - 1)].memory : std::string();
}

int32_t ostrelvanide::getUnreadable_Index(int32_t k) {
  return k >= 1 && k <= Get_CountUnreadable() ? unreadable_[static_cast<size_t>(k - 1)].index : 0;
}

int16_t ostrelvanide::UnreadableDelete(int32_t k) {
  if (k < 1 || k > Get_CountUnreadable()) {
    keepError(gsm::kDeleteFailed, gsm::errorDescription(gsm::kDeleteFailed));
    return errorCode_;
  }
  // The entry stays in unreadable_ after the delete, so the remaining indexes do not shift before
  // the next InboxRefresh.
  driver().deleteSlots({unreadable_[static_cast<size_t>(k - 1)]});
  keepError();
  return errorCode_;
}

// Sends without a key, so a long SMS that fails midway is not kept for continuation; SendSMSFor is
// the way to get that. An empty result means failure, with the reason in the saved error.
std::string ostrelvanide::SendSMS(const std::string& sPhoneNumber, const std::string& sText, int32_t bFlashSMS) {
  driver().setLongMessage(true);
  const auto ref = driver().send(sPhoneNumber, sText, bFlashSMS == 1);
  keepError();
  return ref ? *ref : std::string();
}

// Repeating a failed long SMS with the same non-zero key goes on with its next part. The key must
// fit a long, which has 32 bits on Windows.
std::string ostrelvanide::SendSMSFor(int64_t lKey, const std::string& sPhoneNumber, const std::string& sText,
                                     int32_t bFlashSMS, const std::function<void(const gsm::SendProgress&)>& observer) {
  driver().setLongMessage(true);
  const auto ref = driver().send(sPhoneNumber, sText, bFlashSMS == 1, static_cast<long>(lKey), observer);
  keepError();
  return ref ? *ref : std::string();
}

bool ostrelvanide::ResumeSend(int64_t lKey, const std::string& sPhoneNumber, const std::string& sText,
                              int32_t bFlashSMS, int32_t nReference, int32_t nAccepted, const std::string& sRefs) {
  driver().setLongMessage(true);
  // The count is tested first because a negative value cast to size_t would turn into a huge one;
  // zero or less returns false without asking the driver to resume.
  return nAccepted > 0 && driver().resumeSend(static_cast<long>(lKey), sPhoneNumber, sText, bFlashSMS == 1,
                                              nReference, static_cast<size_t>(nAccepted), sRefs);
}

void ostrelvanide::Set_StopCheck(std::function<bool()> stop) { driver().setStopCheck(std::move(stop)); }

void ostrelvanide::DropSend(int64_t lKey) { driver().dropSend(static_cast<long>(lKey)); }

std::vector<int64_t> ostrelvanide::UnfinishedSends() {
  std::vector<int64_t> keys;
  for (long k : driver().unfinishedSends()) keys.push_back(k);
  return keys;
}

void ostrelvanide::setLog(int32_t lYes) { driver().setLog(lYes >= 1); }
void ostrelvanide::setLogPath(const std::string& sFolder) { driver().setLogFolder(sFolder); }

std::string ostrelvanide::setCommand(const std::string& sCommand) {
  const auto answer = driver().rawCommand(sCommand);
  keepError();
  return answer ? *answer : std::string("ERROR");
}

// Scans with fixed settings, 115200 baud 8N1 without flow control and a 3 second timeout, then
// puts the caller's values back. Read entries from 1 to the returned count only, since higher ones
// may hold results of an earlier scan.
int32_t ostrelvanide::GetPORTS() {
  auto& d = driver();
  const gsm::SerialSettings saved = d.serial();
  const int savedTimeout = d.timeoutSeconds();
  portCount_ = 0;
  gsm::SerialSettings scan = saved;
  scan.baudRate = 115200;
  scan.parity = "N";
  scan.dataBits = 8;
  scan.stopBits = "1";
  scan.flowControl = 0;
  d.setSerial(scan);
  d.setTimeoutSeconds(3);
  for (const auto& port : d.listPorts()) {
    if (portCount_ >= kArraySize) break;
    d.setPort(port);
    // The short 500 ms probe skips ports without an answer before the slower connect is tried.
    if (gsm::trim(isModem(port, 500)).empty()) continue;
    if (!d.connect()) continue;
    if (d.ping()) {
      // The count rises only after a successful ping, so found modems fill the arrays without gaps
      // even when ports between them are skipped.
      const size_t k = static_cast<size_t>(++portCount_);
      portNumber_[k] = port;
      portName_[k] = d.manufacturer();
      portModel_[k] = d.model();
      portImsi_[k] = d.imsi();
      portImei_[k] = d.imei();
    }
    d.disconnect();
  }
  // Built from the driver's current settings, not from saved, so the port stays at the last one
  // tried. After a scan that tried three ports, the third remains selected until Modem_Connection
  // names another.
  gsm::SerialSettings restored = d.serial();  // keeps the last port tried
  restored.baudRate = saved.baudRate;
  restored.parity = saved.parity;
  restored.dataBits = saved.dataBits;
  restored.stopBits = saved.stopBits;
  restored.flowControl = saved.flowControl;
  d.setSerial(restored);
  d.setTimeoutSeconds(savedTimeout);
  return portCount_;
}

std::string ostrelvanide::GetPORTS_number(int32_t k) { return validEntry(k) ? portNumber_[k] : std::string(); }
std::string ostrelvanide::GetPORTS_modem_name(int32_t k) { return validEntry(k) ? portName_[k] : std::string(); }
std::string ostrelvanide::GetPORTS_modem_model(int32_t k) { return validEntry(k) ? portModel_[k] : std::string(); }
std::string ostrelvanide::GetPORTS_modem_IMSI(int32_t k) { return validEntry(k) ? portImsi_[k] : std::string(); }
std::string ostrelvanide::GetPORTS_modem_IMEI(int32_t k) { return validEntry(k) ? portImei_[k] : std::string(); }

std::string ostrelvanide::GetUSSD(const std::string& str) {
  const auto answer = driver().ussd(gsm::trim(str));
  keepError();
  // On failure the error text takes the place of the answer, so check getErrorcode to tell them
  // apart.
  return answer ? *answer : errorText_;
}

// A blank number is refused before reaching the modem. The result is only the return value; the
// saved error still belongs to an earlier operation.
bool ostrelvanide::DialCall(const std::string& phoneNumber) {
  if (gsm::trim(phoneNumber).empty()) return false;
  return driver().dial(phoneNumber);
}

bool ostrelvanide::EndCall() { return driver().hangUp(); }

bool ostrelvanide::IsModemConnected() { return driver().ping(); }

// Matches the name without regard to case or surrounding blanks and returns null for a different
// one. Comparing the lengths first keeps the loop's index inside both strings.
std::unique_ptr<ostrelvanide> createComponent(std::string_view progId) {
  constexpr std::string_view kName = "SMS_Wrapper.ostrelvanide";
  const std::string id = gsm::trim(progId);
  if (id.size() != kName.size()) return nullptr;
  for (size_t i = 0; i < id.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(id[i])) != std::tolower(static_cast<unsigned char>(kName[i])))
      return nullptr;
  return std::make_unique<ostrelvanide>();
}

}  // namespace tavo

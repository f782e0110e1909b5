// Modem component "SMS_Wrapper.ostrelvanide": a string-friendly interface in front of the
// GSM modem driver. One object per modem thread; an object is not shared between threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

namespace gsm {
class ModemDriver;
struct StoredSlot;
struct SendProgress;
}  // namespace gsm

class ostrelvanide {
 public:
  static constexpr int kArraySize = 256;

  ostrelvanide();
  virtual ~ostrelvanide();
  ostrelvanide(const ostrelvanide&) = delete;
  ostrelvanide& operator=(const ostrelvanide&) = delete;

  virtual void initSMS();
  virtual void Modem_Connection(const std::string& sPort, int32_t lBaudRate, const std::string& sParity,
                                int16_t lDataBits, const std::string& sStopBits, int16_t lFlowcontrol);
  virtual std::string isModem(const std::string& sPort, int32_t lTimeout);
  virtual void killSMS();
  virtual void Set_Timeout(int16_t lValue);  // seconds
  virtual void Set_SIMPIN(const std::string& sPin);
  virtual void Set_Validity(const std::string& sValidity);
  virtual void Set_LongMessage(int32_t lLongMessage);
  virtual void Set_SendDelay(int16_t lDelay);  // seconds between two parts of a long SMS
  virtual void Set_SendRetry(int16_t lTry);
  virtual std::string getNetWork();
  virtual std::string getIMEI();
  virtual std::string getIMSI();
  virtual std::string getManufacturer();
  virtual std::string getModel();
  virtual std::string getRevision();
  virtual int16_t getSignalStrength();  // percent, 0 when not known
  virtual int16_t getSignalDbm();       // dBm of the last getSignalStrength, 0 when not known
  virtual int16_t getBatteryLevel();
  virtual void setMessageMemory(const std::string& sMemory);
  virtual void SetInboxConcatenate(int32_t lYes);
  virtual void EmptyArrInbox();
  virtual int32_t Get_CountSMSInbox();
  virtual int32_t InboxRefresh(const std::string& sMemory, int16_t nFlagRead);
  virtual int16_t InboxClear();
  // Deletes from the modem every stored piece of entry lIndex (1..count) of the last
  // inbox read; a joined message goes with all its parts.
  virtual int16_t InboxDelete(int32_t lIndex);
  virtual int16_t InboxConcatenate();
  // New SMS and status reports the modem announced since the last InboxRefresh that served
  // them (a quick look without a command; the kept error is left as it is).
  virtual int32_t InboxAnnounced();
  virtual int32_t InboxCount();
  virtual int32_t Connect();
  virtual int32_t Disconnect();
  virtual std::string get_SMSC();
  virtual int16_t getErrorcode();
  virtual std::string getErrorDescription();
  virtual std::string getSMS_TimeStamp(int32_t lIndex);
  virtual std::string getSMS_Phone(int32_t lIndex);
  virtual std::string getSMS_Text(int32_t lIndex);
  virtual std::string getSMS_SMSC(int32_t lIndex);
  virtual std::string getSMS_PartSMS(int32_t lIndex);
  // Concatenation reference of a piece whose other parts are missing; -1 otherwise.
  virtual int32_t getSMS_PartReference(int32_t lIndex);
  // Names entry lIndex of the last inbox read by its memory, slots and PDUs: the same
  // stored message gives the same key at every read.
  virtual std::string getSMS_Key(int32_t lIndex);
  // Stored messages the last inbox read could not decode (1..count).
  virtual int32_t Get_CountUnreadable();
  virtual std::string getUnreadable_PDU(int32_t lIndex);
  virtual std::string getUnreadable_Memory(int32_t lIndex);
  virtual int32_t getUnreadable_Index(int32_t lIndex);
  virtual int16_t UnreadableDelete(int32_t lIndex);
  virtual std::string SendSMS(const std::string& sPhoneNumber, const std::string& sText, int32_t bFlashSMS);
  // SendSMS of the SMS named lKey (an outbox id): a long SMS that failed part-way goes on
  // with its next part at the next call of the same key; observer sees it before its first
  // part and after each part the modem took.
  virtual std::string SendSMSFor(int64_t lKey, const std::string& sPhoneNumber, const std::string& sText,
                                 int32_t bFlashSMS, const std::function<void(const gsm::SendProgress&)>& observer);
  // A long SMS of an earlier run, nAccepted parts out under nReference, goes on at SendSMSFor(lKey).
  virtual bool ResumeSend(int64_t lKey, const std::string& sPhoneNumber, const std::string& sText, int32_t bFlashSMS,
                          int32_t nReference, int32_t nAccepted, const std::string& sRefs);
  virtual void DropSend(int64_t lKey);
  // Asked between the parts of a long SMS: true stops the send there (error 2005).
  virtual void Set_StopCheck(std::function<bool()> stop);
  virtual std::vector<int64_t> UnfinishedSends();
  virtual void setLog(int32_t lYes);
  virtual void setLogPath(const std::string& sFolder);
  virtual std::string setCommand(const std::string& sCommand);
  virtual int32_t GetPORTS();
  virtual std::string GetPORTS_number(int32_t lIndex);
  virtual std::string GetPORTS_modem_name(int32_t lIndex);
  virtual std::string GetPORTS_modem_model(int32_t lIndex);
  virtual std::string GetPORTS_modem_IMSI(int32_t lIndex);
  virtual std::string GetPORTS_modem_IMEI(int32_t lIndex);
  virtual std::string GetUSSD(const std::string& str);
  virtual bool DialCall(const std::string& phoneNumber);
  virtual bool EndCall();
  virtual bool IsModemConnected();

  // Ports tried by GetPORTS besides the serial devices of the system (pseudo-terminals
  // are not listed by the system); the TAVO_MODEM_EXTRA_PORTS variable adds more.
  void setExtraPorts(std::vector<std::string> ports);

 private:
  gsm::ModemDriver& driver();
  void keepError();
  void keepError(int code, const std::string& text);
  static bool validEntry(int32_t k) { return k >= 1 && k <= kArraySize; }

  std::unique_ptr<gsm::ModemDriver> objSMS_;
  std::vector<std::string> extraPorts_;
  int16_t errorCode_ = 0;
  std::string errorText_;

  std::array<std::string, kArraySize + 1> inboxTimeStamp_, inboxPhone_, inboxText_, inboxSmsc_, inboxPart_;
  std::array<int32_t, kArraySize + 1> inboxPartRef_{};
  std::array<std::vector<gsm::StoredSlot>, kArraySize + 1> inboxSlots_;
  std::array<std::string, kArraySize + 1> inboxKey_;
  std::vector<gsm::StoredSlot> unreadable_;
  int32_t inboxCount_ = 0;
  int32_t componentCount_ = 0;

  std::array<std::string, kArraySize + 1> portNumber_, portName_, portModel_, portImsi_, portImei_;
  int32_t portCount_ = 0;
};

// Creates a component by its name; "SMS_Wrapper.ostrelvanide" gives an ostrelvanide,
// any other name nothing.
std::unique_ptr<ostrelvanide> createComponent(std::string_view progId);

}  // namespace tavo

// GSM modem driver: connection, SIM, message memories, PDU sending and reading, USSD.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modemwrap/at_channel.h"
#include "modemwrap/at_trace.h"
#include "modemwrap/pdu_codec.h"
#include "modemwrap/send_progress.h"
#include "modemwrap/serial_port.h"

namespace tavo::gsm {

// One stored PDU in a modem memory; memory empty for a message the modem only announced.
struct StoredSlot {
  std::string memory;
  int index = 0;
  std::string pdu;
};

struct InboxEntry {
  std::string timeStamp;  // "dd/mm/yy,hh:mm:ss"
  std::string phone;
  std::string text;
  std::string smsc;
  std::string partInfo;  // "part/total" for a piece whose other parts are missing
  int partReference = -1;  // concatenation reference of such a piece, else -1
  std::vector<StoredSlot> slots;
};

// Inbox entries of the stored messages as listed: undecodable PDUs are left out (with a
// note), stored outgoing messages are not expected here; pieces of one concatenated
// message are joined when all parts are there and `concatenate` is on, else each piece
// is an entry of its own with its part information.
// Undecodable PDUs go to `unreadable` when given.
std::vector<InboxEntry> buildInboxEntries(const std::vector<StoredSlot>& slots, bool concatenate,
                                          std::vector<std::string>* notes,
                                          std::vector<StoredSlot>* unreadable = nullptr);

class ModemDriver {
 public:
  ModemDriver();
  ~ModemDriver();
  ModemDriver(const ModemDriver&) = delete;
  ModemDriver& operator=(const ModemDriver&) = delete;

  // Settings.
  void setSerial(const SerialSettings& s) { serial_ = s; }
  const SerialSettings& serial() const { return serial_; }
  void setPort(const std::string& port) { serial_.port = port; }
  void setTimeoutSeconds(int s) { timeoutSeconds_ = s < 1 ? 1 : s; }
  int timeoutSeconds() const { return timeoutSeconds_; }
  void setSimPin(const std::string& pin) { pin_ = pin; }
  void setValidity(const std::string& v) { validity_ = v; }
  void setLongMessage(bool on) { longMessage_ = on; }
  // Pause between two parts of a long SMS.
  void setSendDelayMs(int ms) { sendDelayMs_ = ms < 0 ? 0 : ms; }
  void setSendRetry(int tries) { sendRetry_ = tries; }
  void setMessageMemory(const std::string& m) { memory_ = m; }
  const std::string& messageMemory() const { return memory_; }
  void setConcatenate(bool on) { concatenate_ = on; }
  void setLog(bool on) { trace_.setEnabled(on); }
  void setLogFolder(const std::string& f) { trace_.setFolder(f); }
  void setExtraPorts(std::vector<std::string> p) { extraPorts_ = std::move(p); }
  // Asked between the parts of a long SMS (and while waiting for the next): true stops the
  // send there, never inside a part; the parts sent so far are kept for the next send.
  void setStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }

  // Operations; each sets lastError (0 on success).
  bool connect();
  bool disconnect();
  bool isOpen() const { return port_.isOpen(); }
  bool ping();  // AT answered with OK
  std::string modemTest(const std::string& port, std::chrono::milliseconds timeout);
  // Reading "SM" (the first memory of an inbox read) serves every announcement that came
  // before it; reading another memory serves the announcements that name it.
  std::optional<std::vector<InboxEntry>> readInbox(const std::string& memory, int stat);
  // New SMS and status reports the modem announced (or passed on directly) that no inbox
  // read has served yet; reads what the modem said meanwhile without waiting.
  int pendingAnnouncements();
  // Stored PDUs the last readInbox could not decode (left out of its entries).
  const std::vector<StoredSlot>& lastUnreadable() const { return unreadable_; }
  bool deleteSlots(const std::vector<StoredSlot>& slots);
  bool deleteAll(const std::string& memory);
  int storedCount(const std::string& memory);
  // Sends an SMS; the references of its parts, comma-separated. key (non-zero) names the SMS:
  // a long SMS that failed after some parts went out is kept, and a later send of the same
  // key goes on with its next part under the same reference. observer sees the send before
  // its first part goes out and after every part the modem took.
  std::optional<std::string> send(const std::string& number, const std::string& text, bool flash, long key = 0,
                                  const SendObserver& observer = {});
  // Takes up a long SMS of an earlier run: `accepted` parts went out under `concatReference`.
  // False when the SMS does not encode to more parts than that under that reference.
  bool resumeSend(long key, const std::string& number, const std::string& text, bool flash, int concatReference,
                  size_t accepted, const std::string& refs);
  // Forgets the unfinished SMS of key (sent elsewhere, deleted, given up).
  void dropSend(long key) { unfinished_.erase(key); }
  std::vector<long> unfinishedSends() const;
  std::optional<std::string> rawCommand(const std::string& command);
  std::optional<std::string> ussd(const std::string& code);
  bool dial(const std::string& number);
  bool hangUp();

  std::string manufacturer();
  std::string model();
  std::string revision();
  std::string imei();
  std::string imsi();
  std::string network();
  std::string smsc();
  int signal();           // percent of the strongest signal; 0 when not known
  int signalDbm() const;  // dBm of the last signal() read; 0 when not known
  int battery();

  std::vector<std::string> listPorts() const { return listSerialPorts(extraPorts_); }
  int lastError() const { return error_; }
  const std::string& lastErrorText() const { return errorText_; }
  std::string traceFile() const { return trace_.currentFile(); }

 private:
  std::chrono::milliseconds timeout() const { return std::chrono::seconds(timeoutSeconds_); }
  void setError(int code, const std::string& detail = {});
  void clearError() { setError(0); }
  // Runs a command; on failure sets the error (modem errors as `failCode`) and returns nullopt.
  std::optional<AtResponse> run(const std::string& cmd, std::string_view prefix, int failCode,
                                bool dialing = false);
  bool portFailure(const AtResponse& r);
  void errorFromFinal(const FinalResult& f, int failCode);
  bool selectMemory(const std::string& memory);
  void serveAnnouncements(const std::string& memory);
  bool unlockSim(std::chrono::steady_clock::time_point deadline);
  std::optional<std::vector<StoredSlot>> listMemory(const std::string& memory, int stat);
  std::string infoValue(const std::string& cmd, const std::string& prefix);

  SerialSettings serial_;
  int timeoutSeconds_ = 15;
  std::string pin_;
  std::string validity_ = "1D";
  bool longMessage_ = true;
  int sendDelayMs_ = 0;
  int sendRetry_ = 1;
  std::string memory_ = "SM";
  bool concatenate_ = true;
  std::vector<std::string> extraPorts_;

  SerialPort port_;
  AtTrace trace_;
  AtChannel channel_{port_, trace_};
  std::string currentMemory_;
  bool hasStatusMemory_ = false;
  bool lost_ = false;  // the port went away (not closed on purpose)
  int concatRef_ = 0;
  std::chrono::steady_clock::time_point lastSendEnd_{};
  // Long SMS that failed after some of their parts went out, by key: sending one again goes
  // on with its next part, under the same reference, so the recipient can join it.
  struct UnfinishedSend {
    std::string number;
    std::string text;
    bool flash = false;
    SubmitResult encoded;
    size_t nextPart = 0;
    std::string refs;
    int reference = 0;
  };
  SubmitOptions submitOptions(bool flash, int reference) const;
  std::map<long, UnfinishedSend> unfinished_;
  std::vector<StoredSlot> unreadable_;
  int signalRaw_ = 99;
  std::function<bool()> stop_;

  int error_ = 0;
  std::string errorText_;
};

}  // namespace tavo::gsm

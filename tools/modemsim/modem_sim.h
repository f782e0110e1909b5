// A simulated GSM modem on a pseudo-terminal: AT commands in PDU mode, SIM, phone and
// status-report memories, scripted incoming messages, sent messages kept and decoded.
// All public methods are thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "modemwrap/pdu_codec.h"

namespace tavo::modemsim {

struct SimConfig {
  std::string linkPath;  // symlink made to the pty (and moved on replug); empty = none
  std::string manufacturer = "TAVO";
  std::string model = "SIM-GSM 900";
  std::string revision = "1.0.0";
  std::string imei = "356938035643809";
  std::string imsi = "510101234567890";
  std::string operatorName = "TAVO NET";
  std::string smsc = "+6281100000";
  std::string pin;  // the SIM asks for this PIN when not empty
  int simCapacity = 30;
  int phoneCapacity = 100;
  bool statusReportMemory = true;  // status reports go to a separate "SR" memory
  bool storesStatusReports = true;  // false: AT+CNMI refuses to store them; they come as +CDS
  bool echo = true;                 // commands are echoed until ATE0
  int signal = 20;
};

struct SentSms {
  int reference = 0;  // message reference answered in +CMGS
  std::string pdu;    // hex as the modem got it
  bool decoded = false;
  std::string number;
  std::string text;
  bool flash = false;
  bool statusReportRequested = false;
  int relativeValidity = -1;
  int concatReference = -1;  // -1 for a single message
  int partNumber = 0;
  int partCount = 0;
};

struct StoredSms {
  std::string memory;
  int index = 0;
  int stat = 0;  // 0 unread, 1 read
  std::string pdu;
};

struct IncomingOptions {
  std::string memory = "SM";
  bool flash = false;
  bool ucs2 = false;                 // force UCS2
  bool sixteenBitReference = false;  // concatenation with a 16-bit reference
  int reference = -1;                // concatenation reference; -1 picks one
  std::vector<int> order;            // arrival order of the parts (1-based); empty = 1, 2, ...
  std::vector<int> onlyParts;        // parts that arrive at all (1-based); empty = every part
  bool nowTime = true;               // time stamp now, else `time`
  gsm::TimeStamp time;
};

class ModemSimulator {
 public:
  explicit ModemSimulator(SimConfig config = {});
  ~ModemSimulator();
  ModemSimulator(const ModemSimulator&) = delete;
  ModemSimulator& operator=(const ModemSimulator&) = delete;

  bool start(std::string* error = nullptr);
  void stop();
  // The path to open: the symlink when one was asked for, else the pty itself.
  std::string portPath() const;
  std::string ptyPath() const;

  // Incoming messages, split into parts like a phone would; returns the slots used
  // (-1 for a part that found the memory full).
  std::vector<int> receiveSms(const std::string& from, const std::string& textUtf8,
                              const IncomingOptions& options = {});
  int storePdu(const std::string& memory, const std::string& pduHex, int stat = 0);
  std::vector<StoredSms> stored(const std::string& memory) const;
  void clearMemory(const std::string& memory);

  std::vector<SentSms> sent() const;
  bool waitForSent(size_t count, std::chrono::milliseconds timeout) const;
  void clearSent();

  // A status report for every sent message that asks for one, with this status.
  void setAutoStatusReport(bool on, int status = 0);
  void sendStatusReport(int reference, const std::string& recipient, int status);

  void setSendDelay(std::chrono::milliseconds delay);    // before +CMGS is answered
  void setAnswerDelay(std::chrono::milliseconds delay);  // before every answer
  // The next `count` sends answer +CMS ERROR, once `after` more sends have gone through.
  void failSends(int count, int cmsError = 500, int after = 0);
  void failDeletes(int count);                            // the next `count` AT+CMGD answer +CMS ERROR: 500
  void setSimBusy(int times);                             // AT+CPIN? answers SIM busy
  void setResponding(bool on);                            // off: the modem stays silent
  void setUssdReply(const std::string& code, const std::string& answer, int status = 0);
  void setUnsolicitedNoise(bool on);  // unsolicited lines inside every answer
  void setSignal(int rssi);

  void unplug();
  bool replug(std::string* error = nullptr);
  bool plugged() const;

  std::vector<std::string> commands() const;  // command lines received, in order

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace tavo::modemsim

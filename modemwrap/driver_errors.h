// Error numbers of the modem driver. The ranges are read by the modem engine:
// 1..16 connection, 1001..1024 modem answers, 2001.. sending, 3001.. inbox, 4001.. USSD.
#pragma once

#include <string>

namespace tavo::gsm {

enum DriverError : int {
  kNoError = 0,
  kPortOpenFailed = 1,        // connection error
  kPortNotAvailable = 2,      // connection error: missing or unplugged
  kPortWriteFailed = 3,       // connection error
  kBadSerialSettings = 4,
  kNoPortGiven = 5,
  kNoModemAnswer = 6,         // connection error: nothing answers AT
  kPortInUse = 7,
  kPortReadFailed = 13,       // connection error
  kNotConnected = 14,         // connection error
  kModemStoppedAnswering = 15,  // connection error
  kModemError = 1001,         // plain ERROR
  kModemCmeError = 1002,      // +CME ERROR
  kSimPinRequired = 1003,
  kCommandTimeout = 1004,     // counted: four in a row mean a broken connection
  kUnexpectedAnswer = 1005,   // counted
  kSimPinWrong = 1006,
  kSimPukRequired = 1007,
  kSimNotReady = 1008,        // counted
  kNoSim = 1009,
  kPduModeUnsupported = 1010,
  kMemoryNotSelectable = 1011,
  kNoSendPrompt = 1020,       // counted
  kSendFailed = 2001,         // +CMS ERROR on sending
  kInvalidNumber = 2002,
  kTooManyParts = 2003,
  kNoMessageReference = 2004,
  kSendStopped = 2005,        // stopped between two parts (shut-down): the rest goes later
  kInboxReadFailed = 3001,
  kDeleteFailed = 3002,
  kUssdFailed = 4001,
  kUssdNoAnswer = 4002,
};

// Description of an error number ("" for 0).
std::string errorDescription(int code);

}  // namespace tavo::gsm

/*
 * Turns an error number of the driver into a short English sentence, with one case for each
 * enumerator; ModemDriver::setError puts any detail in brackets behind it, so the sentences carry
 * no full stop.
 */
#include "modemwrap/driver_errors.h"

namespace tavo::gsm {

// Takes a plain int, so a number without an enumerator can be passed too and ends in the default
// case.
std::string errorDescription(int code) {
  switch (code) {
    // setError also runs with code 0 and then adds no detail, so the stored text stays empty.
    case kNoError: return "";
    case kPortOpenFailed: return "The serial port could not be opened";
    case kPortNotAvailable: return "The specified serial port is not available";
    case kPortWriteFailed: return "Writing to the serial port failed";
    case kBadSerialSettings: return "The serial port settings are not valid";
    case kNoPortGiven: return "No serial port was given";
    case kNoModemAnswer: return "The modem does not answer";
    case kPortInUse: return "The serial port is in use by another program";
    case kPortReadFailed: return "Reading from the serial port failed";
    case kNotConnected: return "The modem is not connected";
    case kModemStoppedAnswering: return "The modem stopped answering";
    case kModemError: return "The modem answered ERROR";
    // Used for a +CME ERROR whose number has no entry of its own when the caller gave only the
    // general kModemError; the number follows as detail.
    case kModemCmeError: return "The modem reported an error";
    case kSimPinRequired: return "The SIM card needs a PIN";
    case kCommandTimeout: return "The modem did not answer in time";
    case kUnexpectedAnswer: return "The modem gave an unexpected answer";
    case kSimPinWrong: return "The SIM PIN was not accepted";
    case kSimPukRequired: return "The SIM card is blocked and needs its PUK";
    case kSimNotReady: return "The SIM card is not ready";
    case kNoSim: return "No SIM card in the modem";
    case kPduModeUnsupported: return "The modem does not support PDU mode";
    case kMemoryNotSelectable: return "The message memory could not be selected";
    case kNoSendPrompt: return "The modem did not ask for the message";
    case kSendFailed: return "The message could not be sent";
    case kInvalidNumber: return "The phone number is not valid";
    case kTooManyParts: return "The message is too long";
    case kNoMessageReference: return "The network did not confirm the message";
    case kSendStopped: return "Sending was stopped before the next part";
    case kInboxReadFailed: return "The messages could not be read";
    case kDeleteFailed: return "The message could not be deleted";
    case kUssdFailed: return "The USSD request failed";
    case kUssdNoAnswer: return "The network did not answer the USSD request";
    // Keeps the number visible: 8 gives "Unknown error 8".
    default: return "Unknown error " + std::to_string(code);
  }
}

}  // namespace tavo::gsm

// SMS transfer PDUs (3GPP TS 23.040) with the data coding of TS 23.038.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::gsm {

enum class Alphabet { Gsm7, Data8, Ucs2 };

struct TimeStamp {
  int year = 0;  // two digits, 0..99
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int tzQuarters = 0;  // offset from UTC in quarters of an hour
};

// "dd/mm/yy" + separator + "hh:mm:ss"
std::string formatTimeStamp(const TimeStamp& ts, char separator);

struct Concat {
  int reference = 0;
  int total = 0;
  int sequence = 0;
  bool sixteenBit = false;
};

struct UserData {
  std::string text;  // UTF-8
  std::optional<Concat> concat;
  Alphabet alphabet = Alphabet::Gsm7;
  int messageClass = -1;  // -1 none, 0..3
};

enum class PduType { Deliver, StatusReport, Submit };

struct DecodedPdu {
  PduType type = PduType::Deliver;
  std::string smsc;     // "+digits", digits, or empty
  std::string address;  // originator (deliver), recipient (report), destination (submit)
  TimeStamp serviceCentreTime;  // deliver and report
  // Status report
  int messageReference = 0;
  TimeStamp dischargeTime;
  int status = 0;
  // Submit
  bool statusReportRequested = false;
  int validityFormat = 0;  // 0 none, 1 enhanced, 2 relative, 3 absolute
  int relativeValidity = -1;
  UserData userData;
};

struct DecodeResult {
  std::optional<DecodedPdu> pdu;
  std::string error;  // why decoding failed
};

// Decodes a PDU as read from a modem (SMSC part first). `mobileTerminated` selects
// the direction for the message type indicator: true for a modem's received
// messages (DELIVER or STATUS-REPORT), false for messages sent by a terminal (SUBMIT).
DecodeResult decodePdu(std::string_view hex, bool mobileTerminated);

// Relative validity period octet for a text like "1D", "12H", "30M", "2W";
// nullopt when the text is empty or unreadable.
std::optional<int> relativeValidityFromText(std::string_view text);

struct SubmitOptions {
  bool statusReport = true;
  std::optional<int> relativeValidity;  // octet value, none = no validity field
  bool flash = false;                   // message class 0
  bool allowMultipart = true;
  int concatReference = 0;  // reference used when the text needs several parts
  bool sixteenBitReference = false;  // 16-bit reference (one septet or unit less per part)
};

struct SubmitPdu {
  std::string hex;  // with a "00" SMSC part (the modem's stored centre)
  int tpduLength = 0;  // octets without the SMSC part, the AT+CMGS length
};

struct SubmitResult {
  std::vector<SubmitPdu> parts;
  std::string error;       // empty on success
  bool badNumber = false;  // the number is not a dialable number
  bool tooLong = false;    // more parts than a concatenated message allows
};

// One or more SMS-SUBMIT PDUs for a UTF-8 text. 7-bit when every character is in the
// default alphabet or its extension, else UCS2. Long texts are split into 153 septets or
// 67 UTF-16 units per part (152 or 66 with a 16-bit reference; an escape pair or
// surrogate pair is never split); with
// multipart off only the first part is made.
SubmitResult encodeSubmit(std::string_view number, std::string_view textUtf8,
                          const SubmitOptions& opt);

// Normalised dialable number ("+" and digits, "*", "#"), or nullopt.
std::optional<std::string> normaliseNumber(std::string_view number);

// Building blocks, exposed for the simulator and the tests.
std::vector<uint8_t> encodeAddress(std::string_view number);  // length, type, digits
std::vector<uint8_t> encodeTimeStamp(const TimeStamp& ts);
std::vector<uint8_t> encodeSmscAddress(std::string_view number);  // "00" for none

struct DeliverSpec {
  std::string smsc;
  std::string originator;
  TimeStamp time;
  std::string textUtf8;
  bool ucs2 = false;  // force UCS2
  bool flash = false;
  std::optional<Concat> concat;
  bool eightBit = false;  // 8-bit data, bytes of textUtf8 as they are
};
std::string encodeDeliver(const DeliverSpec& spec);

struct StatusReportSpec {
  std::string smsc;
  int messageReference = 0;
  std::string recipient;
  TimeStamp serviceCentreTime;
  TimeStamp dischargeTime;
  int status = 0;
};
std::string encodeStatusReport(const StatusReportSpec& spec);

// Text of a TP-Status value as the inbox gives it after "STATUS REPORT:".
std::string statusText(int status);

}  // namespace tavo::gsm

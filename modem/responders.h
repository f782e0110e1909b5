#pragma once
// The automatic responders and customer parsers as the inbox read calls them. Each
// forwards to its library when that library is built in; otherwise it behaves as with
// its settings switched off (no spam, nothing registered, no answer).
#include <QString>
#include <cstdint>

namespace tavo::kiz::responders {

std::uint8_t CEK_SMS_SPAM(int n);
void PROSES_REG_UNREG(const QString& text, const QString& number, const QString& command, int n);

struct RespondOutcome {
    bool matched = false;       // a keyword rule answered
    bool replyAfter = false;    // the rule asks for auto-reply as well
    bool forwardAfter = false;  // the rule asks for auto-forward as well
};
RespondOutcome AUTO_RESPOND(int n);
void AUTO_REPLY(int n);
void AUTO_FORWARD(int n);

// True when the customer parsers are built in. Tests may act as a build without them.
bool customerParserBuilt();
void setCustomerParserHiddenForTest(bool hidden);
void TM_KERBOSI_UPDATE_NOMOR_SERVER(int n);
void TM_JORB_SANEK_PARSER_SMS_MASUK(const QString& text, int n);

}  // namespace tavo::kiz::responders

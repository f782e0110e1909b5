/*
 * Passes the responder calls of the inbox read on to the reply libraries, converting the modem
 * number to the type each one takes. AUTO_RESPOND also collects what should follow a match, so the
 * caller can decide on AUTO_REPLY and AUTO_FORWARD. The customer parsers do nothing without
 * KIZ_HAVE_BRAMO.
 */
#include "modem/responders.h"

#include <atomic>

#include "autoreply/lomitar.h"
#ifdef KIZ_HAVE_BRAMO
#include "custom/bramo.h"
#endif

namespace tavo::kiz::responders {

std::uint8_t CEK_SMS_SPAM(int n) {
    return tavo::CEK_SMS_SPAM(static_cast<std::uint8_t>(n));
}

void PROSES_REG_UNREG(const QString& text, const QString& number, const QString& command, int n) {
    tavo::PROSES_REG_UNREG(text, number, command, static_cast<long>(n));
}

RespondOutcome AUTO_RESPOND(int n) {
    RespondOutcome o;
    o.matched = tavo::AUTO_RESPOND(static_cast<std::uint8_t>(n)) == 1;
    // Both flags are read after the responder has run, so that a value set during the call is the
    // one returned.
    o.replyAfter = glo::AUTO_REPLY_AFTER_AUTO_RESPOND[n].load() != 0;
    o.forwardAfter = glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[n].load() != 0;
    return o;
}

void AUTO_REPLY(int n) {
    tavo::AUTO_REPLY(static_cast<std::uint8_t>(n));
}

void AUTO_FORWARD(int n) {
    tavo::AUTO_FORWARD(static_cast<std::uint8_t>(n));
}

namespace {
std::atomic<bool> parserHidden{false};
}

// Changes only the answer of customerParserBuilt(); the parser functions themselves still forward
// when called.
void setCustomerParserHiddenForTest(bool hidden) {
    parserHidden = hidden;
}

bool customerParserBuilt() {
#ifdef KIZ_HAVE_BRAMO
    return !parserHidden.load();
#else
    return false;
#endif
}

void TM_KERBOSI_UPDATE_NOMOR_SERVER(int n) {
#ifdef KIZ_HAVE_BRAMO
    tavo::TM_KERBOSI_UPDATE_NOMOR_SERVER(static_cast<std::uint8_t>(n));
#else
    (void)n;
#endif
}

void TM_JORB_SANEK_PARSER_SMS_MASUK(const QString& text, int n) {
#ifdef KIZ_HAVE_BRAMO
    tavo::TM_JORB_SANEK_PARSER_SMS_MASUK(text, static_cast<std::uint8_t>(n));
#else
    (void)text, (void)n;
#endif
}

}  // namespace tavo::kiz::responders

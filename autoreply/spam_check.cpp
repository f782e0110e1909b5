#include "autoreply/answer_common.h"
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "database/rows_message.h"
#include "utility/phone_number.h"

namespace tavo {

namespace {

// The sender is on the spam number list; both sides compared in the stored form.
// A failing select counts as not listed.
bool senderListed(const QString& sender) {
    const QString wanted = ADD_PREFIX_NEGARA(sender);
    if (wanted.isEmpty()) return false;
    const auto s = lomitar::select(QStringLiteral("select no_handphone from spam_seting"));
    if (!s.ok) return false;
    for (const Row& r : s.rows) {
        const QString listed = r.value(0).toString().trimmed();
        if (!listed.isEmpty() && ADD_PREFIX_NEGARA(listed) == wanted) return true;
    }
    return false;
}

bool hasSpamKeyword(const QString& text) {
    if (glo::KATA_KUNCI_SPAM_GLOBAL.get().trimmed().isEmpty()) return false;
    return lomitar::containsSpamKeyword(text, glo::QKATAKUNCISPAM.get());
}

}  // namespace

void PROSES_QUEUE_SMS_SPAM() { glo::QKATAKUNCISPAM.set(lomitar::spamKeywordList(glo::KATA_KUNCI_SPAM_GLOBAL.get())); }

std::uint8_t CEK_SMS_SPAM(std::uint8_t modem) {
    if (!glo::isModem(modem)) return 0;
    const lomitar::CurrentSms sms = lomitar::currentSms(modem);
    bool spam = false;
    if (glo::AKTIFKAN_SMS_SPAM_KONTAK.get() == QLatin1String("Y")) spam = senderListed(sms.sender);
    if (!spam && glo::AKTIFKAN_SMS_SPAM_GLOBAL.get() == QLatin1String("Y")) spam = hasSpamKeyword(sms.text);
    if (!spam) return 0;
    // Only a stored spam row keeps the SMS from the inbox.
    return INSERT_SPAM(modem) ? 1 : 0;
}

}  // namespace tavo

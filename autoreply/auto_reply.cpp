/*
 * Answers the sender of a modem's current SMS with a stored text. AUTO_REPLY first tries the reply
 * kept for that contact, and only when contactReply returns TryGlobal does it go on to the global
 * text. Both paths check the number and apply skip-if-sent before they queue, so a sender gets at
 * most one reply per call.
 */
#include "autoreply/answer_common.h"
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "common/glo_settings.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo {

namespace {

using lomitar::logSqlError;
using lomitar::select;

const QString kHead = QStringLiteral("Auto_Reply Error. ");
const QString kSqlLabel = QStringLiteral("SQL: ");

// Replied and Ended both stop AUTO_REPLY; only TryGlobal lets the global reply run.
enum class ContactStep { Replied, Ended, TryGlobal };

// A failed query ends the run instead of trying the global reply, since it is then unknown whether
// this sender has a text of their own. A missing rule, a missing contact or an invalid number does
// fall through.
ContactStep contactReply(const QString& sender, long channel) {
    const QString sql = QStringLiteral(
        "select r.id_kontak, r.pesan_sms, r.flag_flash_sms from kontak_auto_reply r "
        "join kontak k on k.id_kontak = r.id_kontak where k.no_handphone = ? limit 1");
    const auto rule = select(sql, {sender});
    if (!rule.ok) {
        logSqlError(kHead, rule.error, kSqlLabel, sql);
        return ContactStep::Ended;
    }
    if (rule.rows.empty()) {
        WRITE_LOG(QStringLiteral("Auto Reply Kontak diaktifkan dan dieksekusi. Nomor pengirim ") + sender +
                  QStringLiteral(" tidak terdaftar di Auto Reply Kontak, sehingga tidak dibalas."));
        return ContactStep::TryGlobal;
    }
    const Row& r = rule.rows.front();
    const QString contactSql = QStringLiteral("select no_handphone from kontak where id_kontak = ?");
    const auto contact = select(contactSql, {r.value(0)});
    if (!contact.ok) {
        logSqlError(kHead, contact.error, kSqlLabel, contactSql);
        return ContactStep::Ended;
    }
    if (contact.rows.empty()) {
        WRITE_LOG(QStringLiteral("Nomor pengirim ") + sender +
                  QStringLiteral(" terdaftar di Auto Reply Kontak, namun tidak terdaftar di data Kontak, sehingga "
                                 "tidak dibalas."));
        return ContactStep::TryGlobal;
    }
    const QString number = contact.rows.front().value(0).toString().trimmed();
    if (!VALID_NOMOR_HANDPHONE(number)) return ContactStep::TryGlobal;
    const QString text = r.value(1).toString();
    // A held-back reply ends the run; falling through would send the global text in its place.
    if (lomitar::skipIfSent(QStringLiteral("Auto Reply Kontak"), glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.get(),
                            glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load(), sender, text))
        return ContactStep::Ended;
    // Any number other than 0 asks for a flash SMS; 0, NULL or text that is not a number gives an
    // empty flag.
    const QString flash = r.value(2).toInt() != 0 ? QStringLiteral("Y") : QString();
    // A reply that was not stored is not counted: the global reply gets its turn.
    return lomitar::queueAnswer(number, text, lomitar::PRIORITY_REPLY, channel, flash) ? ContactStep::Replied
                                                                                       : ContactStep::TryGlobal;
}

}  // namespace

void AUTO_REPLY(std::uint8_t modem) {
    if (!glo::isModem(modem)) return;
    const long channel = lomitar::answerChannel(modem, glo::AUTO_REPLY_MODEM_KIRIM.get(),
                                                glo::AUTO_REPLY_MODEM_TERTENTU.load(), glo::MAX_MODEM);
    const QString sender = lomitar::currentSms(modem).sender;

    if (glo::AKTIFKAN_AUTO_REPLY_KONTAK.get() == QLatin1String("Y")) {
        if (contactReply(sender, channel) != ContactStep::TryGlobal) return;
    }
    // The two switches have opposite defaults: the contact reply needs "Y" to run, while the
    // global one runs unless the value is "T". An empty setting therefore leaves only the global
    // reply on.
    if (glo::AKTIFKAN_AUTO_REPLY_GLOBAL.get() == QLatin1String("T")) return;
    if (!VALID_NOMOR_HANDPHONE(sender)) return;
    const QString text = glo::ISI_PESAN_AUTO_REPLY_GLOBAL.get();
    if (text.trimmed().isEmpty()) return;  // nothing to say
    if (lomitar::skipIfSent(QStringLiteral("Auto Reply Global"), glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.get(),
                            glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load(), sender, text))
        return;
    lomitar::queueAnswer(sender, text, lomitar::PRIORITY_REPLY, channel);
}

}  // namespace tavo

/*
 * Forwards the SMS a modem has just read to other numbers by queuing outgoing answers.
 * AUTO_FORWARD fills one Forward with the sender, text, channel and optional header, then tries
 * the contact, group and global rules in that order; a rule that returns true stops the ones after
 * it. The contact and group rules, and the global rule for a group, send through Forward::to,
 * which checks the number, applies skip-if-sent and then queues. The global rule for a single
 * contact does these steps itself, because it may hand the SMS to forwardServer instead.
 */
#include <vector>

#include "autoreply/answer_common.h"
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "database/rows_message.h"
#include "database/lookup_kontak.h"
#include "database/rows_log.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo {

namespace {

using lomitar::logSqlError;
using lomitar::select;

const QString kSqlLabel = QStringLiteral("SQL : ");

// Outcome of one send. Callers mostly treat Queued and Skipped alike as handled, while Failed and
// Invalid leave the SMS open for a lower rule.
enum class Sent { Queued, Skipped, Failed, Invalid };

struct Forward {
    long channel = 0;
    QString sender;
    QString text;      // as received; may get the header
    QString received;  // as received
    QString header;

    // Returns a new string and leaves text and received as they came, so when one rule fails the
    // next composes from the bare message and the header is not added twice.
    QString prefixed(const QString& t) const { return lomitar::prefixWithHeader(header, t); }

    // The order matters: an invalid number never reaches the skip test, and the skip test gets the
    // same composed text that is queued, header included.
    Sent to(const QString& number, const QString& composed, const QString& ikon = QStringLiteral("S")) const {
        const QString n = number.trimmed();
        if (!VALID_NOMOR_HANDPHONE(n)) return Sent::Invalid;
        if (lomitar::skipIfSent(QStringLiteral("Auto Forward"), glo::AUTO_FORWARD_FLAG_SKIP_IF_SENT.get(),
                                glo::AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT.load(), n, composed))
            return Sent::Skipped;
        return lomitar::queueAnswer(n, composed, lomitar::PRIORITY_FORWARD, channel, {}, ikon) ? Sent::Queued
                                                                                               : Sent::Failed;
    }

    // Every member in the database's order; a member held back by skip-if-sent or
    // whose row was not stored is passed over, the others still get the text.
    struct LoopResult {
        int queued = 0;
        int skipped = 0;
    };
    // With four members of which two are queued, one is skipped and one has an invalid number, the
    // result is queued 2 and skipped 1; the fourth shows up in neither count.
    LoopResult toMembers(const Rows& members, const QString& composed) const {
        LoopResult r;
        for (const Row& m : members) {
            switch (to(m.value(0).toString(), composed)) {
            case Sent::Queued: ++r.queued; break;
            case Sent::Skipped: ++r.skipped; break;
            default: break;
            }
        }
        return r;
    }
};

const QString kMembersOfGroup = QStringLiteral(
    "select k.no_handphone from kontak k join kontak_grup kg on kg.id_kontak = k.id_kontak where kg.id_grup = ?");

// Handles the sender's own forward rule. Exactly one of contact, group or keyword form must be
// set: a row with contact 5 and group 7 fits none of the three branches, returns false and leaves
// the SMS to the group rule.
bool contactRule(const Forward& f) {
    const QString head = QStringLiteral("Auto_forward.Auto_Forward_Kontak_Modem Error. ");
    const QString sql = QStringLiteral(
        "select r.id_kontak_forward, r.id_grup_forward, r.fwd_nama_grup from kontak_auto_forward r "
        "join kontak k on k.id_kontak = r.id_kontak where k.no_handphone = ? limit 1");
    const auto rule = select(sql, {f.sender});
    if (!rule.ok) {
        logSqlError(head, rule.error, kSqlLabel, sql);
        return false;
    }
    if (rule.rows.empty()) return false;
    const Row& r = rule.rows.front();
    // A NULL column converts to 0, so 0 stands for "no target" in the tests below.
    const qlonglong toContact = r.value(0).toLongLong();
    const qlonglong toGroup = r.value(1).toLongLong();
    const bool keywordForm = r.value(2).toString().trimmed() == QLatin1String("Y");

    if (toContact != 0 && toGroup == 0 && !keywordForm) {
        const Sent s = f.to(GET_NO_HANDPHONE_KONTAK(toContact), f.prefixed(f.text));
        // Skipped counts as handled, otherwise a text held back here would still go out through
        // the group or global rule.
        return s == Sent::Queued || s == Sent::Skipped;
    }
    if (toContact == 0 && toGroup != 0 && !keywordForm) {
        const auto members = select(kMembersOfGroup, {toGroup});
        if (!members.ok) {
            logSqlError(head, members.error, kSqlLabel, kMembersOfGroup);
            return false;
        }
        const auto r2 = f.toMembers(members.rows, f.prefixed(f.text));
        // An empty group, or one where every send failed or was invalid, gives 0 and lets the next
        // rule try.
        return r2.queued + r2.skipped > 0;
    }
    if (toContact == 0 && toGroup == 0 && keywordForm) {
        // In the keyword form the sender names the group in the SMS itself. Only the message part
        // of the parsed form is forwarded, not the whole text.
        const auto form = lomitar::parseFwdForm(f.received);
        if (!form) return false;
        const auto members = select(QStringLiteral("select k.no_handphone from kontak k "
                                                   "join kontak_grup kg on kg.id_kontak = k.id_kontak "
                                                   "join grup g on g.id_grup = kg.id_grup where g.nama_grup = ?"),
                                    {form->group});
        if (!members.ok || members.rows.empty()) return false;
        // Only members that got the message count: the lower rules still run otherwise.
        return f.toMembers(members.rows, f.prefixed(form->message)).queued > 0;
    }
    return false;
}

// Runs every rule of every group the sender belongs to, not just the first, and returns true when
// at least one of them queued or skipped a text. A number reached by two rules passes through
// Forward::to twice.
bool groupRule(const Forward& f) {
    const QString head = QStringLiteral("Auto_forward.Auto_Forward_Grup_Modem Error. ");
    const QString sql = QStringLiteral(
        "select r.id_kontak_forward, r.id_grup_forward from kontak_auto_forward_grup r "
        "join kontak_grup kg on kg.id_grup = r.id_grup join kontak k on k.id_kontak = kg.id_kontak "
        "where k.no_handphone = ?");
    const auto rules = select(sql, {f.sender});
    if (!rules.ok) {
        logSqlError(head, rules.error, kSqlLabel, sql);
        return false;
    }
    if (rules.rows.empty()) return false;
    const QString composed = f.prefixed(f.text);
    bool handled = false;
    for (const Row& r : rules.rows) {
        const qlonglong toContact = r.value(0).toLongLong();
        const qlonglong toGroup = r.value(1).toLongLong();
        // The contact wins when a row has both targets: contact 5 with group 7 sends to contact 5
        // only, whereas contactRule would ignore such a row.
        if (toContact != 0) {
            const Sent s = f.to(GET_NO_HANDPHONE_KONTAK(toContact), composed);
            if (s == Sent::Queued || s == Sent::Skipped) handled = true;
        } else if (toGroup != 0) {
            const auto members = select(kMembersOfGroup, {toGroup});
            if (!members.ok) {
                logSqlError(head, members.error, kSqlLabel, kMembersOfGroup);
                // One group that cannot be read must not stop the remaining rules.
                continue;
            }
            const auto r2 = f.toMembers(members.rows, composed);
            if (r2.queued + r2.skipped > 0) handled = true;
        }
    }
    return handled;
}

// Forward server of the "afsrv" build: customers' number questions go to the server,
// the server's answers back to the customer who asked about that number.
void forwardServer(const Forward& f, const QString& server) {
    // The sender decides the direction: an SMS from the server is an answer for a customer, any
    // other is a question for the server.
    if (f.sender.trimmed() == server.trimmed()) {
        const QString n = GET_NOMOR_HP_FROM_STRING(f.received);
        if (n.isEmpty()) {
            WRITE_LOG(QStringLiteral("Tailormade. SMS dari server tidak diteruskan ke ") + n +
                      QStringLiteral(". Nomor tujuan tidak valid."));
            WRITE_LOG(QStringLiteral("Tailormade. Konten SMS dari server : ") + f.received);
            return;
        }
        // The number found in the server's answer is the key under which the question was recorded
        // at the end of this function; with no asker recorded the answer is dropped.
        const QString customer = CUSTOM_GET_HISTORY_AUTO_FORWARD(n);
        if (customer.isEmpty() || !VALID_NOMOR_HANDPHONE(customer)) return;
        lomitar::queueAnswer(customer, f.received, lomitar::PRIORITY_FORWARD, f.channel);
        return;
    }
    const QString m = GET_NOMOR_HP_FROM_STRING(f.received);
    // A number starting with 62 is accepted even with other words around it. Any other number must
    // be valid and be the whole trimmed text, so a local number alone passes but "cek" in front of
    // it does not.
    const bool accepted = (VALID_NOMOR_HANDPHONE(m) && f.received.trimmed() == m) || m.startsWith(QLatin1String("62"));
    if (!accepted) {
        WRITE_LOG(QStringLiteral("Tailormade. SMS tidak diteruskan ke Server. Konten nomor HP tidak valid. Konten SMS "
                                 "dari pengirim : ") +
                  f.received);
        return;
    }
    // Questions go to the server only while the setting that contacts must be registered is "Y";
    // the query below then enforces it for this sender.
    if (glo::AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR.get() != QLatin1String("Y")) {
        WRITE_LOG(QStringLiteral("Tailormade. SMS tidak diteruskan ke Server. Konten berisi nomor HP ") + m +
                  QStringLiteral(", namun Seting Kontak harus terdaftar di-OFF-kan. Lihat Seting di menu Tailor-Made."));
        return;
    }
    const QString sql = QStringLiteral("select 1 from kontak where no_handphone = ? limit 1");
    const auto contact = select(sql, {f.sender});
    if (!contact.ok) {
        logSqlError(QStringLiteral("Auto_forward.Auto_Forward_Global_Modem_TM_AutoForwardServer Error. "),
                    contact.error, kSqlLabel, sql);
        return;
    }
    if (contact.rows.empty()) {
        WRITE_LOG(QStringLiteral("Tailormade. SMS tidak diteruskan ke Server. Konten berisi nomor HP ") + m +
                  QStringLiteral(", namun Kontak tidak terdaftar."));
        return;
    }
    // The number asked about (not the whole text), so the server's answer finds its asker.
    CUSTOM_SET_HISTORY_AUTO_FORWARD(f.sender, m);
    // The server gets the SMS as received, without the header, and with icon "A" instead of the
    // "S" that Forward::to uses by default.
    lomitar::queueAnswer(server, f.received, lomitar::PRIORITY_FORWARD, f.channel, {}, QStringLiteral("A"));
}

// "K" selects a single contact as target; any other value means the group. False means nothing was
// queued or held back.
bool globalRule(const Forward& f) {
    if (glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.get().trimmed() == QLatin1String("K")) {
        const QString composed = f.prefixed(f.text);
        const QString target = GET_NO_HANDPHONE_KONTAK(glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK.load()).trimmed();
        if (!VALID_NOMOR_HANDPHONE(target)) return false;
        if (lomitar::skipIfSent(QStringLiteral("Auto Forward"), glo::AUTO_FORWARD_FLAG_SKIP_IF_SENT.get(),
                                glo::AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT.load(), target, composed))
            return true;
        // forwardServer reports no result, so the SMS counts as handled here even when it was
        // dropped there.
        if (glo::ID_TAILORMADE.get().trimmed() == QLatin1String("afsrv")) {
            forwardServer(f, target);
            return true;
        }
        return lomitar::queueAnswer(target, composed, lomitar::PRIORITY_FORWARD, f.channel);
    }
    // The whole group id: ids of 1000 and more are groups too.
    const qlonglong group = glo::AUTO_FORWARD_GLOBAL_KODE_GRUP.load();
    // A group id without members yields no rows, hence 0 below and false.
    const auto members = select(kMembersOfGroup, {group});
    if (!members.ok) {
        logSqlError(QStringLiteral("Auto_forward.Auto_Forward_Global_Modem Error. "), members.error, kSqlLabel,
                    kMembersOfGroup);
        return false;
    }
    const auto r = f.toMembers(members.rows, f.prefixed(f.text));
    return r.queued + r.skipped > 0;
}

}  // namespace

// Entry point for one received SMS. A modem number that isModem refuses is ignored before any
// per-modem data is read.
void AUTO_FORWARD(std::uint8_t modem) {
    if (!glo::isModem(modem)) return;
    Forward f;
    // Worked out once, so every copy of this SMS leaves with the same channel.
    f.channel = lomitar::answerChannel(modem, glo::AUTO_FORWARD_MODEM_KIRIM.get(),
                                       glo::AUTO_FORWARD_MODEM_TERTENTU.load(), glo::MAX_MODEM);
    const lomitar::CurrentSms sms = lomitar::currentSms(modem);
    f.sender = sms.sender;
    f.text = sms.text;
    f.received = sms.text;
    if (glo::AUTO_FORWARD_HEADER.get() == QLatin1String("Y"))
        f.header = lomitar::forwardHeader(f.sender, GET_NAMA_KONTAK(f.sender));

    bool handled = false;
    // Each level runs only when its setting is exactly "Y" and no earlier level handled the SMS.
    // The result of the global rule is not needed, as nothing follows it.
    if (glo::AKTIFKAN_AUTO_FORWARD_KONTAK.get() == QLatin1String("Y")) handled = contactRule(f);
    if (!handled && glo::AKTIFKAN_AUTO_FORWARD_GRUP.get() == QLatin1String("Y")) handled = groupRule(f);
    if (!handled && glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.get() == QLatin1String("Y")) globalRule(f);
}

}  // namespace tavo

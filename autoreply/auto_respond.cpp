#include <optional>

#include "autoreply/answer_common.h"
#include "autoreply/lomitar.h"
#include "autoreply/responder_rules.h"
#include "common/glo_settings.h"
#include "services/ulk.h"
#include "utility/phone_number.h"

namespace tavo {

namespace {

using lomitar::logSqlError;
using lomitar::select;

struct Rule {
    qlonglong id = 0;
    QString balasan;
    QString flagAutoReply;
    QString flagAutoForward;
    QString flagPersis;
    QString flagBalas;
};

const QString kRuleColumns = QStringLiteral(
    "select id_auto_respond, balasan, flag_auto_reply, flag_auto_forward, flag_kata_kunci_persis, flag_balas "
    "from auto_respond ");

Rule ruleFrom(const Row& r) {
    return {r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(),
            r.value(3).toString(),   r.value(4).toString(), r.value(5).toString()};
}

const QString kContext = QStringLiteral("Pesan SMS Masuk : ");

// Exact step: the first rule whose keyword equals the text, taken only when it is exact.
std::optional<Rule> exactRule(const QString& text) {
    const QString sql = kRuleColumns + QStringLiteral("where kata_kunci = ? limit 1");
    const auto s = select(sql, {text});
    if (!s.ok) {
        logSqlError(QStringLiteral("Auto_Respond.Proses_Auto_Respond_Persis Error. "), s.error,
                    QStringLiteral("SQL : "), sql, kContext + text);
        return std::nullopt;
    }
    if (s.rows.empty()) return std::nullopt;
    Rule rule = ruleFrom(s.rows.front());
    if (rule.flagPersis.trimmed() != QLatin1String("Y")) return std::nullopt;
    return rule;
}

// A rule's pattern is a regular expression when it is a list of which one keyword is
// enough: "(a|b)". The others are LIKE patterns ("%a%%b%") and never meet REGEXP.
const QString kRegexpRules = QStringLiteral("kata_kunci_like like '(%' ");

// The REGEXP step one rule at a time, for when the statement over all of them was refused:
// a pattern stored before keywords were quoted must not silence the other rules.
std::optional<Rule> regexpRuleByRule(const QString& text) {
    const auto rules = select(QStringLiteral("select id_auto_respond, kata_kunci_like from auto_respond where ") +
                              kRegexpRules + QStringLiteral("order by level_prioritas desc"));
    if (!rules.ok) return std::nullopt;
    for (const Row& r : rules.rows) {
        const auto m = select(QStringLiteral("select ? regexp ?, '' regexp ?"), {text, r.value(1), r.value(1)});
        if (!m.ok || m.rows.empty() || m.rows.front().value(0).toInt() != 1 || m.rows.front().value(1).toInt() == 1)
            continue;
        const auto rule = select(kRuleColumns + QStringLiteral("where id_auto_respond = ?"), {r.value(0)});
        if (rule.ok && !rule.rows.empty()) return ruleFrom(rule.rows.front());
    }
    return std::nullopt;
}

// Contained steps: LIKE over the rules with a pattern, then REGEXP over the rules whose
// pattern is a regular expression; the highest level wins. A pattern that matches the
// empty text (an exact rule's empty pattern, "%%", "(a||b)") would answer every SMS, so
// such rules never match here.
std::optional<Rule> containedRule(const QString& text) {
    const QString head = QStringLiteral("Auto_Respond.Proses_Auto_Respond_Mengandung Error. ");
    for (const char* op : {"like", "regexp"}) {
        const QString o = QLatin1String(op);
        const bool regexp = o == QLatin1String("regexp");
        const QString sql = kRuleColumns +
                            QStringLiteral("where kata_kunci_like is not null and kata_kunci_like <> '' ") +
                            (regexp ? QStringLiteral("and ") + kRegexpRules : QString()) +
                            QStringLiteral("and not ('' %1 kata_kunci_like) and ? %1 kata_kunci_like "
                                           "order by level_prioritas desc limit 1")
                                .arg(o);
        const auto s = select(sql, {text});
        if (!s.ok) {
            logSqlError(head, s.error, regexp ? QStringLiteral("SQL : ") : QStringLiteral("SQL: "), sql,
                        kContext + text);
            return regexp ? regexpRuleByRule(text) : std::nullopt;
        }
        if (!s.rows.empty()) return ruleFrom(s.rows.front());
    }
    return std::nullopt;
}

// Sender filter of the rule; a failing test refuses.
bool senderAllowed(const Rule& rule, const QString& sender) {
    const QString mode = rule.flagBalas.trimmed();
    QString sql;
    QVariantList values;
    if (mode == QLatin1String("B")) return true;
    if (mode == QLatin1String("A")) {
        sql = QStringLiteral("select 1 from kontak where no_handphone = ? limit 1");
        values = {sender};
    } else if (mode == QLatin1String("K")) {
        sql = QStringLiteral(
            "select 1 from auto_respond_balas_kontak a join kontak k on k.id_kontak = a.kode_kontak "
            "where a.id_auto_respond = ? and k.no_handphone = ? limit 1");
        values = {rule.id, sender};
    } else if (mode == QLatin1String("G")) {
        sql = QStringLiteral(
            "select 1 from auto_respond_balas_grup a join grup g on g.id_grup = a.kode_grup "
            "join kontak_grup kg on kg.id_grup = g.id_grup join kontak k on k.id_kontak = kg.id_kontak "
            "where a.id_auto_respond = ? and k.no_handphone = ? limit 1");
        values = {rule.id, sender};
    } else {
        return false;
    }
    const auto s = select(sql, values);
    if (!s.ok) {
        logSqlError(QStringLiteral("Auto_Respond.Filter_Pengirim Error. "), s.error, QStringLiteral("SQL : "), sql);
        return false;
    }
    return !s.rows.empty() && s.rows.front().value(0).toInt() == 1;
}

}  // namespace

std::uint8_t AUTO_RESPOND(std::uint8_t modem) {
    if (!glo::isModem(modem)) return 0;
    if (glo::AKTIFKAN_AUTO_RESPOND_FIXED.get() == QLatin1String("T")) return 0;
    const long channel = lomitar::answerChannel(modem, glo::AUTO_RESPOND_MODEM_KIRIM.get(),
                                                glo::AUTO_RESPOND_MODEM_TERTENTU.load(), glo::MAX_MODEM);
    const lomitar::CurrentSms sms = lomitar::currentSms(modem);
    const QString text = VIRGIN_STRING(sms.text).left(1600);
    glo::AUTO_REPLY_AFTER_AUTO_RESPOND[modem] = 0;
    glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[modem] = 0;

    std::optional<Rule> rule = exactRule(text);
    if (!rule) rule = containedRule(text);
    if (!rule) return 0;

    if (!senderAllowed(*rule, sms.sender)) {
        const QString rejection = glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.get();
        if (!rejection.trimmed().isEmpty() && VALID_NOMOR_HANDPHONE(sms.sender))
            lomitar::queueAnswer(sms.sender, rejection, lomitar::PRIORITY_RESPOND, channel);
        return 0;
    }
    if (rule->flagAutoReply.trimmed() == QLatin1String("Y")) glo::AUTO_REPLY_AFTER_AUTO_RESPOND[modem] = 1;
    if (rule->flagAutoForward.trimmed() == QLatin1String("Y")) glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[modem] = 1;
    if (!VALID_NOMOR_HANDPHONE(sms.sender)) return 1;
    if (lomitar::skipIfSent(QStringLiteral("Auto Respond"), glo::AUTO_RESPOND_FLAG_SKIP_IF_SENT.get(),
                            glo::AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT.load(), sms.sender, rule->balasan))
        return 1;
    // A lost answer does not count as answered: auto-reply and auto-forward then run as usual.
    if (!lomitar::queueAnswer(sms.sender, rule->balasan, lomitar::PRIORITY_RESPOND, channel)) {
        glo::AUTO_REPLY_AFTER_AUTO_RESPOND[modem] = 0;
        glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[modem] = 0;
        return 0;
    }
    return 1;
}

}  // namespace tavo

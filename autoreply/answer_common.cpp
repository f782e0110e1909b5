/*
 * Gives the answering engines their shared steps: reading a modem's current SMS from the globals,
 * testing for a repeated answer, staging an answer in the outbox, and running and logging SQL.
 * queueAnswer makes no repeat test itself, so skipIfSent has to be asked first where repeats are
 * unwanted.
 */
#include "autoreply/answer_common.h"

#include "autoreply/responder_rules.h"
#include "common/clock.h"
#include "common/glo_modem.h"
#include "database/kespon.h"
#include "database/rows_message.h"
#include "database/rows_quota.h"
#include "utility/vum.h"

namespace tavo::lomitar {

CurrentSms currentSms(long modem) {
    // Guards the array reads below; a bad modem number gives empty texts.
    if (!glo::isModem(modem)) return {};
    // Trimmed before the cut, so leading blanks don't use up the 20 characters.
    return {gloinb::INBOXSMS_NO_HANDPHONE[modem].get().trimmed().left(20),
            gloinb::INBOXSMS_PESAN[modem].get().left(1600)};
}

bool queueAnswer(const QString& number, const QString& text, std::uint8_t priority, long channel,
                 const QString& flash, const QString& ikon) {
    const QString tanggal = outboxDateTime(clock::now());
    // The answer's time limit is one day after now.
    const QString timeLimit = outboxDateTime(clock::now().addDays(1));
    return INSERT_OUTBOX(tanggal, timeLimit, number, text, priority, channel, 0, QStringLiteral("S"), flash, ikon,
                         0, 1) != 0;
}

bool skipIfSent(const QString& label, const QString& skipFlag, std::uint8_t hours, const QString& number,
                const QString& text) {
    if (skipFlag.trimmed() != QLatin1String("Y")) return false;
    // Changed before both uses, so the log also says 1.
    if (hours == 0) hours = 1;
    if (!SKIP_IF_SENT(number, text, hours)) return false;
    WRITE_LOG(label + QStringLiteral(". Nomor pengirim ") + number +
              QStringLiteral(" tidak dibalas, karena sudah terkirim sejak ") + QString::number(hours) +
              QStringLiteral(" jam terakhir."));
    return true;
}

Select select(const QString& sql, const QVariantList& values) {
    Select s;
    s.rows = dbSelect(sql, values, &s.ok, &s.error);
    return s;
}

void logSqlError(const QString& head, const QString& error, const QString& sqlLabel, const QString& sql,
                 const QString& context) {
    WRITE_LOG(head + error);
    if (!context.isEmpty()) WRITE_LOG(context);
    WRITE_LOG(sqlLabel + sql);
}

}  // namespace tavo::lomitar

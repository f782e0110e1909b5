/*
 * Answers two questions from the sent table: whether a text already went to a number lately, and
 * how many SMS parts each modem sent in this clock hour. The first is a plain lookup that answers
 * "not sent" on failure. The second overwrites the shared counters and status flags of the modems,
 * and a failed query leaves the counters of modems with a quota as they were.
 */
#include "database/rows_quota.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/rows_common.h"
#include "database/sms_footer.h"
#include "services/ulk.h"
#include "common/glo_masking.h"
#include "utility/vum.h"

namespace tavo {

std::uint8_t SKIP_IF_SENT(const QString& number, const QString& text, std::uint8_t hours) {
    if (hours == 0) return 0;
    const QDateTime now = clock::now();
    // With hours = 2 at 10:30 the window starts at 08:30.
    const QDateTime from = now.addSecs(-3600LL * hours);
    // A sent row holds the text as it went out: with the footer of the modems or of the
    // masking channel when one is set.
    const QString prepared = rows::prepareOutboxText(number, text, false);
    const QString body = prepared.trimmed().left(1600);
    const QString sql = QStringLiteral(
        "select 1 as rcol1 from sent where no_handphone = ? and pesan_sms in (?, ?, ?) and tanggal >= ? and "
        "tanggal <= ? limit 1");
    bool ok = false;
    QString err;
    // The three texts tried are the prepared one, the one with the modem footer and the one with
    // the masking footer. Their order follows the placeholders.
    const Rows rows = dbSelect(sql,
                               {number.trimmed(), prepared,
                                applyFooter(body, glo::FOOTER_SMS_LINE1.get(), glo::FOOTER_SMS_LINE2.get()),
                                applyFooter(prepared.trimmed(), DECRYPTHEX(glom::MASKING_FOOTER_LINE1.get()),
                                            DECRYPTHEX(glom::MASKING_FOOTER_LINE2.get())),
                                rows::dateTimeText(from), rows::dateTimeText(now)},
                               &ok, &err);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Prosedur Skip_if_Sent Error."));
        WRITE_LOG(err);
        WRITE_LOG(QStringLiteral("SQL code : ") + sql);
        return 0;
    }
    return !rows.empty() && rows.front().value(0).toInt() == 1 ? 1 : 0;
}

void HITUNG_QUOTA_SMS() {
    bool anyQuota = false;
    for (long m = 1; m <= glo::MAX_MODEM; ++m) {
        // A modem without a quota gets its counter cleared here, even when the recount below is
        // skipped.
        if (glo::QUOTA_MODEM[m] == 0) glo::COUNTER_QUOTA_MODEM[m] = 0;
        else anyQuota = true;
    }
    if (!anyQuota || glo::QUOTA_PILIHAN_DITUNDA.get().trimmed() == QLatin1String("D")) return;

    const QDateTime now = clock::now();
    // At 14:37 the window runs from 14:00 up to but not including 15:00, so an SMS sent at 15:00
    // counts for the next hour.
    const QDateTime hourStart(now.date(), QTime(now.time().hour(), 0));
    const QString sql = QStringLiteral(
        "select id_hardware as rcol1, char_length(trim(pesan_sms)) as rcol2 from sent "
        "where tanggal >= ? and tanggal < ? and id_hardware between 1 and ?");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(
        sql, {rows::dateTimeText(hourStart), rows::dateTimeText(hourStart.addSecs(3600)), glo::MAX_MODEM}, &ok, &err);
    if (!ok) {
        WRITE_LOG(err);
        MESSAGEEX_NOWAIT(err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return;
    }
    std::array<long, glo::MODEM_SLOTS> parts{};
    for (const Row& r : rows) {
        const long m = long(r.value(0).toLongLong());
        // Parts are worked out for each SMS and then added up. The check keeps the id within the
        // array.
        if (glo::isModem(m)) parts[m] += QUOTA_PART_COUNT(long(r.value(1).toLongLong()));
    }
    for (long m = 1; m <= glo::MAX_MODEM; ++m) {
        // The mark is cleared first, so one from an earlier hour does not linger. With a quota of
        // 50, 50 parts set it to 2 and 49 leave it at 0.
        glo::STATUS_QUOTA_MODEM[m] = 0;
        glo::COUNTER_QUOTA_MODEM[m] = parts[m];
        const long quota = glo::QUOTA_MODEM[m];
        if (quota > 0 && parts[m] >= quota) glo::STATUS_QUOTA_MODEM[m] = 2;
    }
}

}  // namespace tavo

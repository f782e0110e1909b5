/*
 * Turns raw recipients into outbox rows in two steps: prepareRecipients normalises, checks and
 * deduplicates the numbers, and queueRecipients then inserts its valid list in chunks, one
 * transaction each. For a simultaneous send, queueRecipients asks nextSimultanModem for a channel
 * per row. That rotation lives in a global pointer, so a later send carries on where the last one
 * ended.
 */
#include "compose/queue_sms.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/kespon.h"
#include "utility/vum.h"

namespace tavo::sent {
namespace {

constexpr int ROWS_PER_TRANSACTION = 250;

QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

}  // namespace

QStringList splitNumbers(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("[,;\\s]+"));
    return text.split(sep, Qt::SkipEmptyParts);
}

PreparedRecipients prepareRecipients(const std::vector<Recipient>& raw, bool needOwnText) {
    PreparedRecipients out;
    QSet<QString> seen;
    for (const Recipient& r : raw) {
        const QString typed = r.number.trimmed();
        const QString number = ADD_PREFIX_NEGARA(typed);
        if (typed.isEmpty() || !VALID_NOMOR_HANDPHONE(number)) {
            out.skipped.push_back({r.where, typed, QStringLiteral("nomor tidak valid")});
            continue;
        }
        if (needOwnText && r.text.trimmed().isEmpty()) {
            out.skipped.push_back({r.where, typed, QStringLiteral("pesan kosong")});
            continue;
        }
        // A repeated number is dropped without a skipped entry. Since this follows the other
        // checks, a row refused for its empty text does not claim the number, and the first
        // accepted row decides the text.
        if (seen.contains(number)) continue;
        seen.insert(number);
        out.valid.push_back({number, r.text, r.where});
    }
    return out;
}

long nextSimultanModem() {
    for (int tries = 0; tries < glo::MAX_MODEM; ++tries) {
        long p = glo::POINTER_KIRIM_SMS.load();
        // Keeps next within 1..MAX_MODEM: a pointer of 0 gives 1, and one at MAX_MODEM wraps to 1.
        const long next = p % glo::MAX_MODEM + 1;
        glo::POINTER_KIRIM_SMS = next;
        if (glo::FILTER_MODEM[next].get().trimmed() == QLatin1String("2")) return next;
    }
    return 0;
}

QueueResult queueRecipients(const QueueRequest& request, const std::vector<Recipient>& recipients,
                            QueueProgress& progress) {
    QueueResult result;
    progress.total = long(recipients.size());
    const QString flash = request.flash ? QStringLiteral("Y") : QString();
    size_t i = 0;
    while (i < recipients.size() && !progress.cancel) {
        DbTransaction tx;
        long inChunk = 0;
        // 600 recipients give chunks ending at 250, 500 and 600.
        const size_t chunkEnd = std::min(recipients.size(), i + ROWS_PER_TRANSACTION);
        for (; i < chunkEnd && !progress.cancel; ++i) {
            const Recipient& r = recipients[i];
            long channel = request.channel;
            if (channel == CHANNEL_SIMULTAN) channel = nextSimultanModem();
            const QDateTime now = clock::now();
            const QString text = r.text.isEmpty() ? request.text : r.text;
            if (INSERT_OUTBOX(stamp(now), stamp(now.addDays(1)), r.number, text, 2, channel, request.refId,
                              request.refFlag, flash, request.ikon, 0, 1))
                ++inChunk;
            else
                ++result.failed;
            progress.done = long(i + 1);
        }
        // A cancel in mid-chunk also arrives here, so the rows already inserted are committed. If
        // the commit fails, the chunk's inserts count as failed.
        if (tx.started() && !tx.commit()) {
            WRITE_LOG(QStringLiteral("Kirim_SMS.Queue Error ") + tx.error());
            result.failed += inChunk;
        } else {
            result.queued += inChunk;
        }
    }
    // A cancel set after the last row was handled is not reported as one.
    result.cancelled = i < recipients.size();
    return result;
}

}  // namespace tavo::sent

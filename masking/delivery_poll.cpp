// Delivery poll: asks the provider about one masking sent row at a time.
#include <algorithm>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_masking.h"
#include "masking/engine.h"
#include "utility/vum.h"

namespace tavo::mask {
namespace {

// Asks for the delivery report of one sent row per pass and writes the answer to that row. The
// shared state drives tick: 0 pauses, 1 starts a read, 2 marks it as running, and 4 or 5 lead
// straight back to 1. Transport failures live only in retry_, in memory, until their limit is
// reached; other outcomes go to the sent table, whose columns decide which rows are selected next.
void setState(std::uint8_t s) { glom::STATUS_REQUEST_DELIVERED.store(s); }

}  // namespace

DeliveryPoll::DeliveryPoll(int timeoutMs) : client_(timeoutMs) { setState(1); }

bool DeliveryPoll::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load()) return false;
    switch (glom::STATUS_REQUEST_DELIVERED.load()) {
        case 0:
            // Five ticks in state 0 bring wait_ from 0 to 500 and set state 1; the read itself
            // starts on the tick after that.
            wait_ += 100;
            if (wait_ >= 500) {
                wait_ = 0;
                setState(1);
            }
            break;
        case 1: readingSent(); break;
        case 4:
        case 5: setState(1); break;
        default: break;
    }
    return !glo::FLAG_EXIT_PROGRAM.load();
}

// A row that cannot be answered keeps its delivery date empty but leaves the selection.
void DeliveryPoll::markUnanswered(qlonglong id, long code) {
    glom::ERRORCODE_REQUEST_DELIVERED.store(code);
    const QString sql = QStringLiteral("update sent set errorcode_delivered = ? where id_sent = ?");
    QString err;
    if (!dbExec(sql, {QVariant::fromValue<qlonglong>(code), id}, &err)) {
        WRITE_LOG(QStringLiteral("Masking_Get_Delivered.Update_Sent Error ") + err);
        WRITE_LOG(sql);
    }
    setState(0);
}

qint64 DeliveryPoll::retryPauseMs(int failures) {
    const qint64 minute = 60000;
    // The clamp keeps the shift between 0 and 7. One failure gives 1 minute, four give 8, and
    // eight give 128, which the next line cuts to 120.
    const int doublings = std::clamp(failures - 1, 0, 7);
    return std::min<qint64>(minute << doublings, 120 * minute);
}

// A transport failure says nothing about the SMS: the row stays pollable and is asked again
// after a growing pause; only after MAX_TRANSPORT_FAILURES is the failure written.
void DeliveryPoll::transportFailed(qlonglong id, long code) {
    Retry& r = retry_[id];
    ++r.failures;
    // The twelfth failure is final. The eleven pauses before it add up to 127 + 4 * 120 = 607
    // minutes.
    if (r.failures >= MAX_TRANSPORT_FAILURES) {
        // This ends the life of the entry r refers to, so r must not be used after it.
        retry_.remove(id);
        markUnanswered(id, code);
        return;
    }
    r.due = clock::now().addMSecs(retryPauseMs(r.failures));
    glom::ERRORCODE_REQUEST_DELIVERED.store(code);
    setState(0);
}

void DeliveryPoll::readingSent() {
    setState(2);
    // Rows whose pause has not ended are passed over: one more row than those is enough.
    const QDateTime now = clock::now();
    // A row deleted while it paused would otherwise stay here.
    for (auto it = retry_.begin(); it != retry_.end();)
        it = it->due.addDays(1) < now ? retry_.erase(it) : std::next(it);
    // With three rows pausing the limit becomes 4, so even if the three newest are all pausing,
    // the select still reaches one that can be asked.
    int pausing = 0;
    for (auto it = retry_.cbegin(); it != retry_.cend(); ++it)
        if (it->due > now) ++pausing;
    const QString sql = QStringLiteral(
        "select id_sent, referensi, provider, tanggal from sent where referensi <> '' and tanggal_delivered is null "
        "and provider <> 'M0' and (errorcode_delivered = 0 or errorcode_delivered is null) "
        "order by tanggal desc, id_sent desc limit %1").arg(pausing + 1);
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {}, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("Masking_Get_Delivered.Reading_Sent"), err, sql, 0);
        setState(0);
        return;
    }
    // Points into rows, which must stay unchanged for as long as chosen is used.
    const Row* chosen = nullptr;
    for (const Row& r : rows) {
        const auto it = retry_.constFind(r.value(0).toLongLong());
        if (it == retry_.cend() || it->due <= now) {
            chosen = &r;
            break;
        }
    }
    if (!chosen) {
        setState(0);
        return;
    }
    const qlonglong id = chosen->value(0).toLongLong();
    const QString reference = chosen->value(1).toString().trimmed();
    const QString code = chosen->value(2).toString().trimmed();

    const QString url = reportUrl(code, glom::MASKING_PROVIDER_WEB_ADDRESS.get(), reference);
    if (url.isEmpty()) {
        WRITE_LOG(QStringLiteral("Prosedur Masking_Get_Delivered.Reading_Sent. No ID Provider found in Equates. Provider = ") +
                  code);
        markUnanswered(id, CODE_NO_REQUEST_FORM);
        return;
    }

    const FetchResult page = client_.fetch(url);
    if (!page.answered) {
        const long transport = TRANSPORT_BASE + page.clientError;
        glom::ERRORCODE_REQUEST_BALANCE.store(transport);  // the dispatcher's connection notice reads it
        transportFailed(id, transport);
        return;
    }
    // An answer of any kind ends the run of transport failures, even if the page turns out to be
    // empty.
    retry_.remove(id);
    const QString reply = pageText(page.page);
    if (reply.isEmpty()) {
        markUnanswered(id, CODE_EMPTY_PAGE);
        return;
    }
    const ReportReply r = readReportReply(code, reply);
    if (r.balanceUsedUp) glom::MASKING_BALANCE_CREDIT.set(QStringLiteral("0"));
    glom::ERRORCODE_REQUEST_DELIVERED.store(r.code);
    // Any other code counts as not delivered, yet the row still gets a delivery date below and so
    // is not asked again.
    const bool delivered = r.code == CODE_W2S_SUCCESS;
    setState(delivered ? 4 : 5);

    const QString update =
        QStringLiteral("update sent set ikon = ?, tanggal_delivered = ?, errorcode_delivered = ? where id_sent = ?");
    if (!dbExec(update, {delivered ? QStringLiteral("1") : QStringLiteral("9"), clock::now(),
                         QVariant::fromValue<qlonglong>(r.code), id},
                &err)) {
        WRITE_LOG(QStringLiteral("Masking_Get_Delivered.Update_Sent Error ") + err);
        WRITE_LOG(update);
        // Replaces state 4 or 5, so the row, which is still selectable, is asked again only after
        // the pause instead of on the next passes without one.
        setState(0);
    }
}

}  // namespace tavo::mask

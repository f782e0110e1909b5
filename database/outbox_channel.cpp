/*
 * Moves or deletes all outbox rows of one channel while other sessions may hold some of them
 * locked. Both operations go through one helper that waits briefly for row locks, tries again a
 * limited number of times, and reports Done, Busy or Failed. A move between real modems also
 * suspends their automatic sending through a shared flag, and restores it on success and failure
 * alike.
 */
#include "database/outbox_channel.h"

#include <QThread>
#include <vector>

#include "common/db.h"
#include "common/glo_modem.h"
#include "database/modem_choice.h"
#include "utility/vum.h"

namespace tavo {
namespace {

constexpr const char* kLockTimeout = "1205";

// Runs sql in a transaction with a one-second row-lock wait, up to options.tries times
// while the rows stay locked elsewhere.
OutboxChannelOutcome runLocked(const QString& sql, const QVariantList& values, const OutboxChannelOptions& options) {
    OutboxChannelOutcome out;
    // The wait applies to the whole session, so the old value is read first and put back after the
    // loop for later statements on this connection. Every way out of the loop is a break, which
    // keeps that restoring step in reach.
    const QVariant oldWait = dbScalar(QStringLiteral("select @@session.innodb_lock_wait_timeout"));
    dbExec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    for (int attempt = 1; attempt <= options.tries; ++attempt) {
        if (options.beforeTry) options.beforeTry();
        // Each try has its own transaction, which ends with the loop pass, so no transaction is
        // left open between tries.
        DbTransaction tx;
        if (!tx.started()) {
            out = {OutboxChannelOutcome::Failed, tx.error(), 0};
            break;
        }
        DbQuery q;
        if (q.exec(sql, values)) {
            const long rows = q.numRowsAffected();
            if (tx.commit()) out = {OutboxChannelOutcome::Done, {}, rows};
            else out = {OutboxChannelOutcome::Failed, tx.error(), 0};
            break;
        }
        // Only a lock timeout is worth another try; any other error would leave the loop as
        // Failed. If the last try also times out, the outcome remains Busy with that error.
        if (q.nativeErrorCode() != QLatin1String(kLockTimeout)) {
            out = {OutboxChannelOutcome::Failed, q.error(), 0};
            break;
        }
        out = {OutboxChannelOutcome::Busy, q.error(), 0};
        QThread::yieldCurrentThread();
    }
    if (oldWait.isValid())
        dbExec(QStringLiteral("set session innodb_lock_wait_timeout = ?"), {oldWait.toLongLong()});
    return out;
}

}  // namespace

// Returns 1 or 0 for rows or none and -1 for a failed query, so the result must not be tested as a
// plain boolean.
int outboxChannelHasRows(long channel, QString* error) {
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(QStringLiteral("select 1 as rcol1 from outbox where id_hardware = ? limit 1"), {qlonglong(channel)},
                               &ok, &err);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Outbox.Cek Error ") + err);
        if (error) *error = err;
        return -1;
    }
    return rows.empty() ? 0 : 1;
}

OutboxChannelOutcome moveOutboxChannel(long source, long target, const OutboxChannelOptions& options) {
    const bool automatic = source == MODEM_OTOMATIS || target == MODEM_OTOMATIS;
    // Hold both modems from new rows while the rows change hands (the dispatcher gives
    // rows only to a modem whose value is 1).
    std::vector<std::pair<long, std::uint8_t>> held;
    if (!automatic) {
        for (long side : {source, target}) {
            if (!glo::isModem(side)) continue;
            // Guards against source and target being the same modem. A second entry would save the
            // 3 just written as the old value, and release would leave the modem on hold.
            if (!held.empty() && held.front().first == side) continue;
            held.emplace_back(side, glo::FLAG_AUTO_SEND_OUTBOX_MODEM[side].load());
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[side] = 3;
        }
    }
    const auto release = [&] {
        for (const auto& [modem, value] : held) glo::FLAG_AUTO_SEND_OUTBOX_MODEM[modem] = value;
    };
    OutboxChannelOutcome out =
        runLocked(QStringLiteral("update outbox set id_hardware = ? where id_hardware = ?"), {qlonglong(target), qlonglong(source)},
                  options);
    if (out.kind != OutboxChannelOutcome::Done) {
        if (out.kind == OutboxChannelOutcome::Failed) WRITE_LOG(QStringLiteral("Move_Sms_Outbox_Modem Error ") + out.error);
        release();
        return out;
    }
    // The array calls follow the commit and precede the release, so sending resumes only after
    // they are done. With the automatic channel involved no modem was held, and all arrays are
    // handled, followed by the optional pause.
    if (automatic) {
        KOSONGKAN_ARRAY_MODEM_ALL();
        if (options.automaticPauseMs > 0) QThread::msleep(std::uint32_t(options.automaticPauseMs));
    } else if (glo::isModem(source)) {
        KOSONGKAN_ARRAY_MODEM(source);
    }
    release();
    return out;
}

OutboxChannelOutcome deleteOutboxChannel(long channel, const OutboxChannelOptions& options) {
    OutboxChannelOutcome out =
        runLocked(QStringLiteral("delete from outbox where id_hardware = ?"), {qlonglong(channel)}, options);
    // Busy is returned without a log entry, as it only means the rows stayed locked through all
    // tries.
    if (out.kind == OutboxChannelOutcome::Failed) WRITE_LOG(QStringLiteral("Delete_Sms_Outbox_Modem Error ") + out.error);
    if (out.kind == OutboxChannelOutcome::Done && glo::isModem(channel)) KOSONGKAN_ARRAY_MODEM(channel);
    return out;
}

}  // namespace tavo

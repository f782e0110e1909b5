// Sending one outbox SMS from the modem's slots.
#include <QThread>
#include <algorithm>

#include "common/clock.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "database/send_journal.h"
#include "modem/engine_rows.h"
#include "modem/dispatcher.h"
#include "modem/engine_threads.h"
#include "modem/footer.h"
#include "modem/modem_thread.h"
#include "modem/notifier.h"
#include "modemwrap/send_progress.h"
#include "modemwrap/driver_errors.h"
#include "modemwrap/ostrelvanide.h"
#include "utility/date_numbers.h"
#include "utility/phone_number.h"
#include "utility/vum.h"

namespace tavo::kiz {

// Sends at most one SMS per call. The early checks either leave the id in its slot for a later
// pass or drop it from the slots; after them the row is read, the send is journaled part by part,
// and the outcome is recorded.
void ModemThread::sendStep() {
    const int n = n_;
    if (stopping()) return;
    auto stop = [n] {
        glo::FLAG_BUSY_MCORE[n] = 0;
        glo::REQUEST[n] = 0;
    };
    if (roleOff() || glo::ERROR_KONEKSI[n].load() == 1 || glo::MODEM_NETWORK[n].get().trimmed().isEmpty() ||
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 0) {
        stop();
        return;
    }
    // Returns without stop(): another request holds the modem, and clearing the flags would cancel
    // it.
    if (glo::FLAG_BUSY_MCORE[n].load() != 0 || glo::REQUEST[n].load() != 0) return;
    if (!obj_->IsModemConnected()) {
        markGone();
        stop();
        return;
    }

    // Slot search from the pointer.
    int p = POINTER_ARR_MODEM_OUTBOX(n);
    long id = 0;
    // Visits each of the three slots once, starting at the pointer and wrapping around: from 3 the
    // order is 3, 1, 2.
    for (int i = 0; i < 3 && !glo::FLAG_EXIT_PROGRAM.load(); ++i) {
        id = ARR_MODEM_OUTBOX(n, p);
        if (id != 0) break;
        p = p >= 3 ? 1 : p + 1;
    }
    if (stopping()) return;
    if (id == 0) {
        SET_POINTER_ARR_MODEM_OUTBOX(n, 1);
        glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[n] = 1;
        stop();
        return;
    }
    // The pointer stays on the slot that was found, so an SMS put off by a pause or gap below is
    // the first one tried next time.
    SET_POINTER_ARR_MODEM_OUTBOX(n, static_cast<std::uint8_t>(p));
    glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[n] = 0;
    bool counted = false;
    // The limit counter goes up before the checks that may still hold the SMS back, so those paths
    // must take the count back. The counted flag keeps a second call from subtracting twice.
    auto undo = [&] {
        if (counted) --glo::MODEM_LIMIT_COUNTER_SMS[n];
        counted = false;
    };
    const bool limitOn = glo::MODEM_LIMIT_SEND_AKTIFKAN[n].get().trimmed() == QLatin1String("Y");

    // Send limit window.
    if (limitOn) {
        const QDateTime now = clock::now();
        const long today = dateToNumber(now.date());
        const long t = timeToNumber(now.time());
        // Dates and hours are tested separately, so 1 to 3 June with 08:00 to 17:00 means those
        // hours on each of the three days. With a limit of 100, a counter of 99 still passes and
        // becomes 100; the next SMS is refused.
        if (glo::MODEM_LIMIT_SEND_TANGGAL1[n].load() <= today && today <= glo::MODEM_LIMIT_SEND_TANGGAL2[n].load() &&
            glo::MODEM_LIMIT_SEND_JAM1[n].load() <= t && t <= glo::MODEM_LIMIT_SEND_JAM2[n].load() &&
            glo::MODEM_LIMIT_COUNTER_SMS[n].load() < glo::MODEM_LIMIT_SEND_JUMLAH_SMS[n].load()) {
            ++glo::MODEM_LIMIT_COUNTER_SMS[n];
            counted = true;
        } else {
            // Only the slot is cleared; the outbox row itself is left alone.
            HAPUS_ARRAY_MODEM(n, id);
            stop();
            return;
        }
    }

    // Pause after so many SMS.
    if (glo::MODEM_KIRIM_TUNDA_SMS[n].load() > 0) {
        if (glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n].load() == 1) {
            // The counter runs in hundredths, so a pause of 30 seconds ends at 3000. The pass that
            // ends the pause sends nothing yet; it resets the SMS count and the gap timer, and a
            // later pass goes on.
            if (glo::MODEM_KIRIM_TUNDA_COUNTER[n].load() >= glo::MODEM_KIRIM_TUNDA_DETIK[n].load() * 100) {
                glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n] = 0;
                glo::MODEM_SMS_COUNTER[n] = 0;
                gapTimer_ = 0;
            }
            undo();
            stop();
            return;
        }
        // With a setting of 10, the pause begins when the eleventh SMS comes up, not right after
        // the tenth. The SMS keeps its slot meanwhile.
        if (glo::MODEM_SMS_COUNTER[n].load() >= glo::MODEM_KIRIM_TUNDA_SMS[n].load()) {
            glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n] = 1;
            glo::MODEM_KIRIM_TUNDA_COUNTER[n] = 0;
            undo();
            stop();
            return;
        }
    } else {
        // With the setting off, leftovers of an earlier pause are cleared, so that switching it on
        // again starts counting from 0.
        glo::MODEM_KIRIM_TUNDA_WAIT_IDLE[n] = 0;
        glo::MODEM_SMS_COUNTER[n] = 0;
    }

    // Random gap between two SMS.
    if (glo::TIMER_SMS_SEND_OUTBOX_AWAL.load() != 0 && glo::TIMER_SMS_SEND_OUTBOX_AKHIR.load() != 0) {
        // The gap applies only when both bounds are set. gapTimer_ is in hundredths and must
        // exceed the length: a gap of 5 seconds is over once the timer is above 500.
        if (gapTimer_ <= gapLength_ * 100) {
            glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[n] = 1;
            undo();
            stop();
            return;
        }
    }
    glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[n] = 0;

    // The last id held goes now: the dispatcher refills the slots while it is sent.
    int held = 0;
    // Each occupied slot adds 1, the SMS about to be sent included, so a total of 1 means nothing
    // is left after it.
    for (int s = 1; s <= 3; ++s) held += ARR_MODEM_OUTBOX(n, s) != 0;
    if (held <= 1) requestRefill(n);
    sendTried_ = true;

    glo::REQUEST[n] = glo::REQ_PREPARING;
    glo::FLAG_BUSY_MCORE[n] = glo::BUSY_SENDING;

    OutboxRow row;
    bool found = false;
    readOutboxRow(id, row, found);  // a refused statement is logged and counts as "no row"
    // Drops this id from the slots and starts the gap afresh.
    const auto dropRow = [&] {
        HAPUS_ARRAY_MODEM(n, id);
        undo();
        gapTimer_ = 0;
        gapLength_ = 0;
        stop();
    };
    if (!found) {
        dropRow();
        return;
    }
    // Long SMS left half sent whose rows went elsewhere, were deleted or given up.
    if (const auto held = obj_->UnfinishedSends(); !held.empty()) {
        std::vector<long> others;
        for (auto k : held)
            if (k != id) others.push_back(static_cast<long>(k));
        for (long k : outboxRowsEnded(others)) {
            obj_->DropSend(k);
            const auto e = sendJournal().entry(journal::MODEM, k);
            // The journal entry goes only when it belongs to this modem and is not accepted. An
            // accepted entry still owes its sent row and must survive.
            if (e && !e->accepted && e->idHardware == n) sendJournal().clear(journal::MODEM, k);
        }
    }
    if (const auto e = sendJournal().entry(journal::MODEM, id); e && e->accepted) {
        // Sent already, its sent row still pending: never sent again.
        QString err;
        if (commitAcceptedSend(*e, &err))
            WRITE_LOG(QStringLiteral("Sent SMS recorded after a retry, outbox id ") + QString::number(id));
        dropRow();
        return;
    }
    if (row.blacklist.trimmed() == QLatin1String("Y")) {
        deleteOutbox(id);
        dropRow();
        return;
    }
    if (glo::QUOTA_MODEM[n].load() > 0 && quotaOverLimit(n, row.text) == 1) {
        glo::STATUS_QUOTA_MODEM[n] = 2;
        // Over the quota, the SMS leaves the slots but its outbox row is not deleted, unlike that
        // of a blacklisted number above.
        dropRow();
        return;
    }

    const QString number = ADD_PREFIX_NEGARA(row.number.trimmed()).left(20);
    const QString body = row.text.trimmed().left(1600);
    glo::ID_OUTBOX_MODEM[n] = id;
    glo::REQUEST[n] = glo::REQ_SENDING;
    // The footer is added after the body was cut to 1600 characters, so the cut cannot remove it.
    const QString text = applyFooter(body, glo::FOOTER_SMS_LINE1.get(), glo::FOOTER_SMS_LINE2.get());
    const bool flash = row.flash.trimmed() == QLatin1String("Y");
    const QString flagRef = row.flagReferensi.trimmed();
    // Kept in the journal entry, so that commitAcceptedSend has it even when the sent row is
    // written in a later run.
    const bool writeSent = flagRef != QLatin1String("L");

    // A long SMS this modem had half sent when the program ended goes on under its reference.
    SendJournal& journal = sendJournal();
    const std::optional<SendJournalEntry> before = journal.entry(journal::MODEM, id);
    // The parts already out fit only the same number, text and flash setting. If one of them
    // changed, for instance through a new footer, the SMS is sent whole. With 1 of 3 parts
    // accepted, sending goes on with part 2.
    if (before && before->fromEarlierRun && before->idHardware == n && before->partsAccepted > 0 &&
        before->number == number && before->text == text && before->flash == flash) {
        const auto held = obj_->UnfinishedSends();
        // An SMS the driver still holds as unfinished needs no resume; only one it has lost is
        // rebuilt from the journal.
        if (std::find(held.begin(), held.end(), id) == held.end() &&
            obj_->ResumeSend(id, number.toStdString(), text.toStdString(), flash ? 1 : 0, before->concatReference,
                             before->partsAccepted, before->references.toStdString()))
            WRITE_LOG(QStringLiteral("SMS_Dialog_Modem. Outbox id ") + QString::number(id) +
                      QStringLiteral(" goes on with part ") + QString::number(before->partsAccepted + 1) +
                      QStringLiteral(" of ") + QString::number(before->parts));
    }

    // Cleared so that the code read after the send belongs to this SMS and not to an earlier
    // command.
    glo::ERRORCODE[n].set({});
    glo::ERRORDESCRIPTION[n].set({});
    QThread::currentThread()->setObjectName(QStringLiteral("Mengirim SMS ke ") + number);
    setStatus(QStringLiteral("Sending"));

    // Every attempt is in the journal before its first part goes out, and each part the
    // modem takes is added, so that a kill leaves what went out behind.
    bool attemptWritten = false;
    // SendSMSFor reports its progress through this callback. The first report writes the full
    // entry, later ones only the accepted count and references. It refers to local variables, so
    // it must not be called after sendStep has returned. A journal error is logged and does not
    // stop the send.
    const auto journalStep = [&](const gsm::SendProgress& p) {
        QString err;
        bool ok;
        if (!attemptWritten) {
            SendJournalEntry e;
            e.channel = journal::MODEM;
            e.idOutbox = id;
            e.idHardware = n;
            e.number = number;
            e.text = text;
            e.flash = flash;
            e.concatReference = p.concatReference;
            e.parts = static_cast<int>(p.parts);
            e.partsAccepted = static_cast<int>(p.accepted);
            e.references = QString::fromStdString(p.refs);
            e.writeSent = writeSent;
            // The earlier run left an entry, but this attempt starts with no part accepted, so the
            // recipient may get the SMS twice. The log keeps a trace of that.
            if (before && before->fromEarlierRun && p.accepted == 0)
                WRITE_LOG(QStringLiteral("SMS_Dialog_Modem. Outbox id ") + QString::number(id) +
                          QStringLiteral(" is sent whole again after an attempt whose outcome is unknown."));
            ok = journal.attempt(e, &err);
            attemptWritten = true;
        } else {
            ok = journal.progress(journal::MODEM, id, static_cast<int>(p.accepted), QString::fromStdString(p.refs), &err);
        }
        if (!ok) WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. Send journal"), err, {}, 0);
    };
    const std::string reference =
        obj_->SendSMSFor(id, number.toStdString(), text.toStdString(), flash ? 1 : 0, journalStep);
    keepError();
    QThread::currentThread()->setObjectName(QStringLiteral("Node Modem ") + QString::number(n));
    const int c = errorNumber(glo::ERRORCODE[n].get());

    // On failure the id leaves the slots and the limit count is taken back, so a failed SMS does
    // not use up the send limit.
    if (c != 0) {
        // Parts already out stay in the journal for the next try; else the attempt is over.
        const auto held = obj_->UnfinishedSends();
        if (std::find(held.begin(), held.end(), id) == held.end()) journal.clear(journal::MODEM, id);
        // Checked before the general failure path, so that a shut-down neither raises the send
        // counter of the SMS nor plays the error sound.
        if (obj_->getErrorcode() == gsm::kSendStopped) {
            // Shut-down between two parts: the rest goes at the next start, not counted as a failure.
            WRITE_LOG(QStringLiteral("SMS_Dialog_Modem. Sending outbox id ") + QString::number(id) +
                      QStringLiteral(" stopped by the shut-down; the remaining parts go at the next start."));
            setStatus({});
            HAPUS_ARRAY_MODEM(n, id);
            undo();
            glo::REQUEST[n] = 0;
            glo::FLAG_BUSY_MCORE[n] = 0;
            return;
        }
        WRITE_LOG(QStringLiteral("Gagal kirim sms ke ") + number + QStringLiteral(". ErrCode = ") +
                  QString::number(obj_->getErrorcode()) + QStringLiteral(", ") +
                  QString::fromStdString(obj_->getErrorDescription()));
        if (obj_->getErrorcode() == gsm::kCommandTimeout)
            // The modem took the SMS and never answered: it may have gone out.
            WRITE_LOG(QStringLiteral("SMS_Dialog_Modem. Outbox id ") + QString::number(id) +
                      QStringLiteral(": no answer after the SMS went to the modem; it may have been sent, and the "
                                     "next try may send it twice."));
        setStatus(QStringLiteral("Error"));
        const QString errorSound = soundFile(glo::WAV_ERROR.get());
        if (auto nt = engineNotifier(); nt && !errorSound.isEmpty()) nt->playSound(errorSound);
        raiseSendCounter(id);
        HAPUS_ARRAY_MODEM(n, id);
        undo();
        classify();
        kiz::completeRequest(n, glo::RES_SEND_FAILED);
        glo::REQUEST[n] = 0;
        glo::FLAG_BUSY_MCORE[n] = 0;
        return;
    }

    glo::ERROR_KONEKSI[n] = 0;
    errors_.classify({});
    setStatus({});
    // Reference "I" ties the SMS to an inbox message: icon "R" marks that message as replied, any
    // other as forwarded.
    if (flagRef == QLatin1String("I")) {
        if (row.ikon.trimmed() == QLatin1String("R")) markInboxReplied(row.idReferensi);
        else markInboxForwarded(row.idReferensi);
        glo::FLAG_INBOX_REFRESH = 1;
        kiz::notifyListChanged(kiz::EngineList::Inbox);
    }
    const QString ref = QString::fromStdString(reference);
    QString err;
    // The "accepted, sent row pending" mark comes first: a kill or a database outage from
    // here on records the sent row later and never sends the SMS again.
    if (!journal.accepted(journal::MODEM, id, ref, &err))
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. Send journal"), err, {}, 0);
    // Read again after the accepted mark was set, so that the commit works from the entry with the
    // mark and the final reference.
    const std::optional<SendJournalEntry> done = journal.entry(journal::MODEM, id);
    // A failed commit does not turn the SMS into a failed one: it went out and counts as sent
    // below. The accepted check further up completes the record if the id comes round again.
    if (!done || !commitAcceptedSend(*done, &err)) {
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. Sent SMS not recorded yet, outbox id ") + QString::number(id), err,
                    {}, 0);
    } else if (!err.isEmpty()) {
        WRITE_LOGEX(QStringLiteral("SMS_Dialog_Modem. Send journal"), err, {}, 0);
    }
    // This count triggers the pause above once it reaches MODEM_KIRIM_TUNDA_SMS.
    ++glo::MODEM_SMS_COUNTER[n];
    ++glo::COUNTER_NOTIFIKASI_SMS_OUT;
    gapTimer_ = 0;
    signalTimer_ = 0;  // the modem just answered: no signal check needed before the next SMS
    glo::MODEM_KIRIM_TUNDA_JEDA_OUTBOX[n] = 0;
    // A new gap length is drawn after each SMS sent, so the intervals vary.
    drawGapLength();
    HAPUS_ARRAY_MODEM(n, id);
    // Stored only after a successful send, since until then undo() could still take the count
    // back.
    if (limitOn) storeSetting(QStringLiteral("MDMLMTCOUNT") + QString::number(n),
                              QString::number(glo::MODEM_LIMIT_COUNTER_SMS[n].load()));
    // Read before the reset below, because it decides whether a result is reported.
    const int req = glo::REQUEST[n].load();
    if (req == 1 || req == 2 || req == 3) kiz::completeRequest(n, glo::RES_SENT);
    glo::REQUEST[n] = 0;
    glo::FLAG_BUSY_MCORE[n] = 0;
    glo::ERRORCODE[n].set({});
    glo::ERRORDESCRIPTION[n].set({});
    if (flagRef == QLatin1String("L"))
        MESSAGEEX_NOWAIT(QStringLiteral("Log Aktivitas telah terkirim."), QStringLiteral("Tavo-SMS"), MSG_INFORMATION,
                         QStringLiteral("OK"), 1, 5);
}

}  // namespace tavo::kiz

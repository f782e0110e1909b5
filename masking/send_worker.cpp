// Send thread of slot 1: sends the outbox row handed over by the dispatcher.
#include "common/clock.h"
#include "common/glo_masking.h"
#include "database/send_journal.h"
#include "database/rows_message.h"
#include "masking/engine.h"
#include "masking/labels.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::mask {
namespace {

constexpr long CODE_RECORD_FAILED = -900096;  // accepted, but the sent row could not be written yet

void setState(std::uint8_t s) { glom::STATUS_SENDING_SMS_THREAD[1].store(s); }

// A refused SMS counts as a failed attempt; rows above 3 are no longer picked.
void raiseCounter(long id) { SET_COUNTER_KIRIM_OUTBOX(id); }

// The balance estimate less one, when it is above 0.
void lowerBalance() {
    glom::MASKING_BALANCE_CREDIT.with([](QString& b) {
        const long long n = balanceNumber(b);
        if (n > 0) b = QString::number(n - 1);
    });
}

}  // namespace

QString appendFooter(const QString& text, const QString& line1, const QString& line2) {
    QString t = text;
    QString footer;
    if (!line1.isEmpty() || !line2.isEmpty())
        footer = (QStringLiteral("\r\n") + line1 + QStringLiteral("\r\n") + line2).left(160);
    const int n = static_cast<int>(footer.trimmed().size());
    if (t.size() > 160 - n) t = t.left(160 - n);
    return t + footer;
}

SendWorker::SendWorker(int timeoutMs) : client_(timeoutMs) {
    glom::MASKING_ID_OUTBOX1.store(0);
    status_ = QStringLiteral("Idle...");
    glom::MASKING_WINDOW_THREAD1_STATUS.store(1);
}

SendWorker::~SendWorker() { glom::MASKING_WINDOW_THREAD1_STATUS.store(0); }

void SendWorker::recoverJournal() {
    recovered_ = true;
    SendJournal& journal = sendJournal();
    for (const SendJournalEntry& e : journal.takeUnfinishedOfEarlierRun(journal::MASKING))
        WRITE_LOG(QStringLiteral("Masking_Send_SMS_Thread1. Outbox id ") + QString::number(e.idOutbox) +
                  QStringLiteral(" to ") + e.number +
                  QStringLiteral(" was being sent to the provider when the program ended: it may reach the recipient "
                                 "twice."));
    for (const SendJournalEntry& e : journal.entries(journal::MASKING)) {
        if (!e.accepted) {
            if (e.fromEarlierRun) journal.clear(journal::MASKING, e.idOutbox);  // logged above; may be sent again
            continue;
        }
        QString err;
        if (commitAcceptedSend(e, &err))
            WRITE_LOG(QStringLiteral("Masking_Send_SMS_Thread1. Sent SMS recorded after a restart, outbox id ") +
                      QString::number(e.idOutbox));
        else
            WRITE_LOGEX(QStringLiteral("Masking_Send_SMS_Thread1. Sent SMS not recorded yet, outbox id ") +
                            QString::number(e.idOutbox),
                        err, {}, 0);
    }
}

bool SendWorker::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load() || glom::MASKING_WINDOW_THREAD1_STATUS.load() == 2) return false;
    if (!recovered_) recoverJournal();
    switch (glom::STATUS_SENDING_SMS_THREAD[1].load()) {
        case 0: status_ = QStringLiteral("Idle..."); break;
        case 4: status_ = QStringLiteral("Sent to provider"); break;
        case 1:
            setState(2);
            sendJob();
            break;
        default: break;
    }
    return !glo::FLAG_EXIT_PROGRAM.load();
}

// Every outcome clears the job id and the reference before the state is written.
void SendWorker::endJob(std::uint8_t state) {
    glom::MASKING_ID_OUTBOX1.store(0);
    glom::MASKING_SENDING_SMS_REFERENSI1.set(QStringLiteral("0"));
    setState(state);
}

void SendWorker::finishAccepted() {
    glom::MASKING_JUMLAH_SMS_TERKIRIM.fetch_add(1);
    lowerBalance();
    endJob(4);
}

void SendWorker::sendJob() {
    const long id = glom::MASKING_ID_OUTBOX1.load();
    if (id <= 0) {
        setState(0);
        return;
    }

    // Accepted earlier (by this run or one that ended) but not yet recorded: record it, never
    // send it again.
    if (const auto e = sendJournal().entry(journal::MASKING, id); e && e->accepted) {
        QString err;
        if (commitAcceptedSend(*e, &err)) {
            glom::ERRORCODE_SENDING_SMS_THREAD[1].store(0);
            endJob(4);  // counted when it was accepted
        } else {
            WRITE_LOGEX(QStringLiteral("Masking_Send_SMS_Thread1. Sent SMS not recorded yet, outbox id ") +
                            QString::number(id),
                        err, {}, 0);
            glom::ERRORCODE_SENDING_SMS_THREAD[1].store(CODE_RECORD_FAILED);
            endJob(5);
        }
        return;
    }

    const QString sql = QStringLiteral("select no_handphone, pesan_sms from outbox where id_outbox = ?");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {QVariant::fromValue<qlonglong>(id)}, &ok, &err);
    if (!ok) WRITE_LOGEX(QStringLiteral("Masking_Send_SMS.Get_Outbox"), err, sql, 0);
    const QString number = ok && !rows.empty() ? rows.front().value(0).toString().trimmed() : QString();
    QString text = ok && !rows.empty() ? rows.front().value(1).toString().trimmed() : QString();
    if (number.isEmpty() || text.isEmpty()) {
        endJob(0);  // the row, if it is still there, is picked again
        return;
    }

    const QString label = glom::MASKING_PROVIDER.get().trimmed();
    const QString code = providerCode(label);
    if (!hasSendForm(label) || code.isEmpty()) {
        // Every waiting row meets this until the account is set: logged once per label,
        // and the row counts the attempt so that it is not handed out for ever.
        if (!noFormLogged_ || noFormLabel_ != label)
            WRITE_LOG(QStringLiteral("Masking_Send_SMS_Thread1.Hapus_Outbox_Insert_Sent NO CODE. Provider = ") + label);
        noFormLogged_ = true;
        noFormLabel_ = label;
        status_ = QStringLiteral("Error dari provider ") + QString::number(CODE_NO_REQUEST_FORM);
        glom::ERRORCODE_SENDING_SMS_THREAD[1].store(CODE_NO_REQUEST_FORM);
        raiseCounter(id);
        endJob(5);
        return;
    }
    noFormLogged_ = false;

    text = appendFooter(text, DECRYPTHEX(glom::MASKING_FOOTER_LINE1.get()), DECRYPTHEX(glom::MASKING_FOOTER_LINE2.get()));
    const QString url = sendUrl(label, glom::MASKING_PROVIDER_WEB_ADDRESS.get(), glom::MASKING_USER.get(),
                                glom::MASKING_PASSWORD.get(), number, text);
    status_ = QStringLiteral("Passing and Fetching Web...");

    // The attempt is in the journal before the request: a kill while it runs is logged at
    // the next start as a possible duplicate.
    SendJournalEntry attempt;
    attempt.channel = journal::MASKING;
    attempt.idOutbox = id;
    attempt.idHardware = glom::ID_HARDWARE_MASKING;
    attempt.number = number;
    attempt.text = text;
    attempt.code = code;
    attempt.started = clock::now();
    QString journalError;
    if (!sendJournal().attempt(attempt, &journalError))
        WRITE_LOGEX(QStringLiteral("Masking_Send_SMS_Thread1. Send journal"), journalError, {}, 0);
    // The request ended without an acceptance: the row may be sent afresh.
    const auto endAttempt = [id] { sendJournal().clear(journal::MASKING, id); };

    FetchResult page;
    for (;;) {
        page = client_.fetch(url);
        if (page.answered) break;
        const long transport = TRANSPORT_BASE + page.clientError;
        glom::ERRORCODE_SENDING_SMS_THREAD[1].store(transport);
        status_ = QStringLiteral("Error dari network library. Trying %1time(s)\n%2 %3")
                      .arg(retry_)
                      .arg(transport)
                      .arg(page.errorText);
        if (retry_ <= 1 && !glo::FLAG_EXIT_PROGRAM.load()) {
            ++retry_;
            continue;
        }
        retry_ = 0;
        WRITE_LOG(QStringLiteral("Masking_Send_SMS_Thread1 network error %1 %2 %3")
                      .arg(transport)
                      .arg(page.errorText, redactUrl(url)));
        endAttempt();
        endJob(5);  // the row stays and is picked again
        return;
    }

    const QString reply = pageText(page.page);
    if (reply.isEmpty()) {
        endAttempt();
        glom::ERRORCODE_SENDING_SMS_THREAD[1].store(CODE_EMPTY_PAGE);
        status_ = QStringLiteral("Error dari provider ") + QString::number(CODE_EMPTY_PAGE);
        raiseCounter(id);
        endJob(5);
        return;
    }
    const SendReply r = readSendReply(label, reply);
    if (r.code != 0) {
        endAttempt();
        status_ = QStringLiteral("Error dari provider ") + QString::number(r.code);
        glom::ERRORCODE_SENDING_SMS_THREAD[1].store(r.code);
        raiseCounter(id);
        endJob(5);
        return;
    }
    status_ = replyFamily(label) == Family::Web2Sms ? QStringLiteral("sukses") : QStringLiteral("sukses terkirim ke provider");

    glom::ERRORCODE_SENDING_SMS_THREAD[1].store(0);
    glom::MASKING_SENDING_SMS_REFERENSI1.set(r.reference);
    // The "accepted, sent row pending" mark with the provider's reference comes first: from
    // here on the SMS is recorded later (at the latest at the next start), never sent again.
    if (!sendJournal().accepted(journal::MASKING, id, r.reference, &journalError))
        WRITE_LOGEX(QStringLiteral("Masking_Send_SMS_Thread1. Send journal"), journalError, {}, 0);
    std::optional<SendJournalEntry> done = sendJournal().entry(journal::MASKING, id);
    if (!done) {  // the journal could not be written: the entry as it would stand
        done = attempt;
        done->accepted = true;
        done->partsAccepted = 1;
        done->references = r.reference;
    }
    QString recordError;
    if (!commitAcceptedSend(*done, &recordError)) {
        WRITE_LOGEX(QStringLiteral("Masking_Send_SMS_Thread1. Sent SMS not recorded yet, outbox id ") +
                        QString::number(id),
                    recordError, {}, 0);
        glom::ERRORCODE_SENDING_SMS_THREAD[1].store(CODE_RECORD_FAILED);
        glom::MASKING_JUMLAH_SMS_TERKIRIM.fetch_add(1);
        lowerBalance();
        endJob(5);
        return;
    }
    finishAccepted();
}

}  // namespace tavo::mask

// Masking dispatcher: balance requests, the hand-over of outbox rows to the send
// thread every 2 s, and the tray notices every 10 s.
#include "common/db.h"
#include "common/glo_masking.h"
#include "masking/engine.h"
#include "utility/vum.h"

namespace tavo::mask {
namespace {

// Each tick may start a balance request, hand one outbox row to the send thread and show notices.
// The three counters grow by 100 per tick and are compared with their limits before that. Work is
// handed over through shared globals, with the data stored first and state 1 last. readingOutbox
// also leaves rowsWaiting_ behind, which decides whether the notices about the connection and the
// balance are shown.
const QString kTitle = QStringLiteral("SMS MASKING");

void copyAccount() {
    glom::MASKING_PROVIDER_TMP.set(glom::MASKING_PROVIDER.get());
    glom::MASKING_USER_TMP.set(glom::MASKING_USER.get());
    glom::MASKING_PASSWORD_TMP.set(glom::MASKING_PASSWORD.get());
}

}  // namespace

Dispatcher::Dispatcher(BalanceLauncher launcher, MaskingNotifier notifier)
    : launcher_(std::move(launcher)), notifier_(std::move(notifier)) {
    // The request raised at the end of this constructor reads the _TMP values, so they are filled
    // first.
    if (accountComplete(savedAccount())) copyAccount();
    glom::MASKING_BALANCE_CREDIT.set(QStringLiteral("-1"));
    glom::STATUS_SENDING_SMS_THREAD[1].store(0);
    for (int i = 1; i <= glom::MAX_SEND_SLOT; ++i) glom::ERRORCODE_SENDING_SMS_THREAD[i].store(0);
    glom::STATUS_REQUEST_BALANCE.store(1);  // a balance request at start, complete account or not
}

void Dispatcher::notify(const QString& text, const QString& kind) const {
    if (notifier_) notifier_(kTitle, text, kind);
}

bool Dispatcher::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load()) return false;

    const Account saved = savedAccount();
    // 6000 is reached after 60 ticks. The counter restarts only when the raise succeeds; while
    // another request is pending, it is tried again on each tick.
    if (balanceCounter_ >= 6000 && accountComplete(saved) && raiseBalanceRequest(saved)) balanceCounter_ = 0;
    // Taking the wish clears it, so the account and the pending state are tested first. If another
    // raiser gets in between, the raise fails and the wish is put back.
    if (accountComplete(saved) && !balanceRequestPending() && takeSavedAccountBalanceWish() &&
        !raiseBalanceRequest(saved))
        requestSavedAccountBalance();
    std::uint8_t raised = 1;
    // Swapping 1 for 2 in one step claims the request, so it is launched once; state 2 still
    // counts as pending and refuses new raises.
    if (glom::STATUS_REQUEST_BALANCE.compare_exchange_strong(raised, 2) && launcher_)
        launcher_(glom::MASKING_PROVIDER_TMP.get(), glom::MASKING_USER_TMP.get(), glom::MASKING_PASSWORD_TMP.get());

    if (outboxCounter_ >= 200) {
        // The 100 added at the end of this same tick counts towards the next round, so this runs
        // on every second tick.
        outboxCounter_ = 0;
        if (glom::FLAG_AUTO_SEND_OUTBOX_MASKING.load() == 1) readingOutbox();
    }

    if (noticeCounter_ >= 1000) {
        noticeCounter_ = 0;
        // Reads and clears in one step, so an SMS counted meanwhile goes into the next notice
        // instead of being lost.
        const long sent = glom::MASKING_JUMLAH_SMS_TERKIRIM.exchange(0);
        if (sent > 0) notify(QString::number(sent) + QStringLiteral(" SMS terkirim."), QStringLiteral("2"));
        const bool waiting = rowsWaiting_ && glom::FLAG_AUTO_SEND_OUTBOX_MASKING.load() == 1;
        if (balanceNumber(glom::MASKING_BALANCE_CREDIT.get()) > 0) {
            const long code = glom::ERRORCODE_REQUEST_BALANCE.load();
            if ((code == -8053 || code == -8059) && waiting)
                notify(QStringLiteral("Komputer tidak terhubung ke internet.\r\nSMS tidak dapat dikirim."),
                       QStringLiteral("error"));
        } else if (waiting) {
            notify(QStringLiteral("Saldo Token SMS NOL.\r\nLakukan TopUp."), QStringLiteral("error"));
        }
    }

    balanceCounter_ += 100;
    outboxCounter_ += 100;
    noticeCounter_ += 100;
    return !glo::FLAG_EXIT_PROGRAM.load();
}

void Dispatcher::readingOutbox() {
    // Cleared first, so a return before a row is found silences the waiting notices.
    rowsWaiting_ = false;
    if (glom::STATUS_REQUEST_BALANCE.load() == 2) return;

    // A refusal is shown once per job.
    const std::uint8_t sendState = glom::STATUS_SENDING_SMS_THREAD[1].load();
    if (sendState == 4) noAccountShown_ = false;
    // State 5 stays until the next job, and refusalShown_ is reset only when one is handed over.
    if (sendState == 5 && !refusalShown_) {
        refusalShown_ = true;
        const long code = glom::ERRORCODE_SENDING_SMS_THREAD[1].load();
        const QString label = glom::MASKING_PROVIDER.get().trimmed();
        if (code == CODE_NO_REQUEST_FORM) {
            // Unlike refusalShown_, this outlasts a job: three jobs refused for the same label
            // give one notice, and a changed label gives another.
            if (!noAccountShown_ || noAccountLabel_ != label)
                notify(tr2(QStringLiteral("Kirim SMS Gagal.\r\nAkun SMS Masking belum diisi atau provider tidak dapat "
                                          "mengirim SMS."),
                           QStringLiteral("Sending failed.\r\nNo SMS Masking account, or its provider cannot send "
                                          "SMS.")),
                       QStringLiteral("error"));
            noAccountShown_ = true;
            noAccountLabel_ = label;
        } else if (code != 0) {
            const QString text = GET_STRING_ERROR_MASKING(code, glom::MASKING_PROVIDER.get());
            if (!text.isEmpty()) notify(QStringLiteral("Kirim SMS Gagal.\r\n") + text, QStringLiteral("error"));
        }
    }

    // The row last handed over is left out as long as its id stands here, so it is not picked a
    // second time.
    const long current = glom::MASKING_ID_OUTBOX1.load();
    QString sql = QStringLiteral("select id_outbox from outbox where outbox.id_hardware = ? "
                                 "and (outbox.counter_kirim is null or outbox.counter_kirim <= 3) ");
    QVariantList values{QVariant::fromValue<qlonglong>(glom::ID_HARDWARE_MASKING)};
    if (current != 0) {
        sql += QStringLiteral("and id_outbox <> ? ");
        values << QVariant::fromValue<qlonglong>(current);
    }
    sql += QStringLiteral("and outbox.id_outbox not in (select id_outbox from outbox_2delete) "
                          "order by outbox.prioritas desc, outbox.id_outbox limit 1");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, values, &ok, &err);
    if (!ok) {
        WRITE_LOGEX(QStringLiteral("SMS_DIALOG_MASKING.Reading_Outbox"), err, sql, 0);
        return;
    }
    lastSelect_ = sql;
    if (rows.empty() || glo::FLAG_EXIT_PROGRAM.load()) return;

    // Nothing is handed over at a zero balance, but the rows count as waiting, which brings up the
    // top-up notice.
    if (balanceNumber(glom::MASKING_BALANCE_CREDIT.get()) == 0) {
        rowsWaiting_ = true;
        return;
    }
    // Read again, because the state may have changed since sendState was taken above. 1 or 2 means
    // the slot still has a job.
    const std::uint8_t state = glom::STATUS_SENDING_SMS_THREAD[1].load();
    if (state == 1 || state == 2) return;
    // The id must be in place before state 1 announces the job.
    glom::MASKING_ID_OUTBOX1.store(static_cast<long>(rows.front().value(0).toLongLong()));
    glom::STATUS_SENDING_SMS_THREAD[1].store(1);
    refusalShown_ = false;
    rowsWaiting_ = true;
    lastSelect_ = QStringLiteral("running Thread 1");
}

}  // namespace tavo::mask

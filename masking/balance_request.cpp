// One balance request: the label's balance form, tried at most three times.
#include "common/clock.h"
#include "common/glo_masking.h"
#include "masking/engine.h"
#include "utility/vum.h"

namespace tavo::mask {
namespace {

// Fetches the label's balance page and leaves the outcome in shared globals. State 2 marks the
// request as running, and each way out goes through finish. It writes the code and the time before
// the closing state, so a reader that sees 4 or 5 finds both in place.
void finish(std::uint8_t state, long code) {
    glom::ERRORCODE_REQUEST_BALANCE.store(code);
    glom::MASKING_BALANCE_CREDIT_GET_DATE.set(clock::now());
    glom::STATUS_REQUEST_BALANCE.store(state);
}

}  // namespace

void runBalanceRequest(const QString& label, const QString& user, const QString& password, int timeoutMs) {
    glom::STATUS_REQUEST_BALANCE.store(2);
    const QString url = balanceUrl(label, user, password);
    if (url.isEmpty()) {
        finish(5, CODE_NO_REQUEST_FORM);
        return;
    }
    HttpClient client(timeoutMs);
    int retry = 0;
    FetchResult page;
    for (;;) {
        page = client.fetch(url);
        if (page.answered) break;
        const long code = TRANSPORT_BASE + page.clientError;
        glom::ERRORCODE_REQUEST_BALANCE.store(code);
        // The first two failures, with retry at 0 and 1, go round again; the third, with retry at
        // 2, ends the request. A program exit stops further attempts.
        if (retry <= 1 && !glo::FLAG_EXIT_PROGRAM.load()) {
            ++retry;
            continue;
        }
        WRITE_LOG(QStringLiteral("Masking_Get_Balance network error %1 %2 %3").arg(code).arg(page.errorText, redactUrl(url)));
        finish(5, code);
        return;
    }
    const QString reply = pageText(page.page);
    if (reply.isEmpty()) {
        finish(5, CODE_EMPTY_PAGE);
        return;
    }
    const BalanceReply r = readBalanceReply(label, reply);
    if (!r.read) {
        finish(5, CODE_NO_REQUEST_FORM);
        return;
    }
    if (r.code != 0) {
        finish(5, r.code);
        return;
    }
    // Set before state 4 is published. The failing paths leave the previous balance as it was.
    glom::MASKING_BALANCE_CREDIT.set(r.balance);
    finish(4, 0);
}

}  // namespace tavo::mask

namespace tavo {
void MASKING_GET_BALANCE(const QString& label, const QString& user, const QString& password) {
    mask::runBalanceRequest(label.trimmed(), user.trimmed(), password.trimmed());
}
}  // namespace tavo

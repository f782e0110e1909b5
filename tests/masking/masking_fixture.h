/*
 * Brings the process-wide masking state to a known start and directs traffic to a local provider.
 * Call the reset first: it also resets the gateway addresses, so it would undo an earlier
 * pointAllAt. The account is set last, since the reset clears it.
 */
#pragma once
// Masking test helpers: the stand-in provider and the masking globals reset.
#include <QString>

#include "common/glo_masking.h"
#include "masking/mask.h"
#include "tools/fakeprovider/fake_provider.h"

namespace tavo::test {

inline void resetMaskingGlobals() {
    glo::FLAG_EXIT_PROGRAM.store(0);
    // A text global missing from this list would carry its value into the next test of the
    // process.
    for (glo::Text* t : {&glom::MASKING_PROVIDER, &glom::MASKING_USER, &glom::MASKING_PASSWORD,
                         &glom::MASKING_PROVIDER_WEB_ADDRESS, &glom::MASKING_PROVIDER_TMP, &glom::MASKING_USER_TMP,
                         &glom::MASKING_PASSWORD_TMP, &glom::UNKNOWN_ERRORSTRING_MASKING, &glom::MASKING_FOOTER_LINE1,
                         &glom::MASKING_FOOTER_LINE2})
        t->set({});
    // -1 marks a balance not yet known; an accepted SMS leaves it at -1.
    glom::MASKING_BALANCE_CREDIT.set(QStringLiteral("-1"));
    glom::MASKING_SENDING_SMS_REFERENSI1.set(QStringLiteral("0"));
    glom::STATUS_REQUEST_BALANCE.store(0);
    glom::ERRORCODE_REQUEST_BALANCE.store(0);
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(0);
    glom::MASKING_ID_OUTBOX1.store(0);
    for (auto& s : glom::STATUS_SENDING_SMS_THREAD) s.store(0);
    for (auto& c : glom::ERRORCODE_SENDING_SMS_THREAD) c.store(0);
    glom::MASKING_WINDOW_THREAD1_STATUS.store(0);
    glom::MASKING_JUMLAH_SMS_TERKIRIM.store(0);
    glom::STATUS_REQUEST_DELIVERED.store(0);
    glom::ERRORCODE_REQUEST_DELIVERED.store(0);
    mask::resetGatewayAddresses();
}

// Every gateway and the account's web address point at the stand-in provider.
inline void pointAllAt(const QString& base) {
    using mask::Gateway;
    for (Gateway g : {Gateway::Web2Sms, Gateway::Web2Sms2, Gateway::Quorvane, Gateway::Masking, Gateway::Belitrox,
                      Gateway::Fandurel, Gateway::Haspendo})
        mask::setGatewayAddress(g, base);
    // sendUrl takes its base address as an argument, not from the gateway table, so the account's
    // address must be redirected too.
    glom::MASKING_PROVIDER_WEB_ADDRESS.set(base);
}

inline void setAccount(const QString& label, const QString& user, const QString& password) {
    glom::MASKING_PROVIDER.set(label);
    glom::MASKING_USER.set(user);
    glom::MASKING_PASSWORD.set(password);
}

}  // namespace tavo::test

/*
 * Builds the fixed lists that pair a provider label with its base address, puts them into a combo
 * and turns a chosen label back into its address. The addresses are looked up on each call, so a
 * list holds what the lookup gave when it was built.
 */
#include "masking/windows/provider_list.h"

#include <QComboBox>

#include "masking/labels.h"
#include "masking/mask.h"
#include "utility/vum.h"

namespace tavo::mask {

QVector<ProviderRow> accountProviders() {
    return {{LABEL_WEB2SMS, gatewayAddress(Gateway::Web2Sms)}, {LABEL_WEB2SMS2, gatewayAddress(Gateway::Web2Sms2)}};
}

QVector<ProviderRow> loginProviders() {
    const QString masking = gatewayAddress(Gateway::Masking);
    return {{LABEL_QUORVANE, gatewayAddress(Gateway::Quorvane)},
            {LABEL_WEB2SMS2, gatewayAddress(Gateway::Web2Sms2)},
            {LABEL_BELITROX, gatewayAddress(Gateway::Belitrox)},
            {LABEL_FANDUREL, gatewayAddress(Gateway::Fandurel)},
            {LABEL_SKOMIRA, masking},
            {LABEL_WEB2SMS, gatewayAddress(Gateway::Web2Sms)},
            {LABEL_TERVOLIN, masking},
            {LABEL_HASPENDO, gatewayAddress(Gateway::Haspendo)},
            {LABEL_RUXALIND, masking}};
}

QVector<ProviderRow> confirmProviders() { return {{LABEL_QUORVANE, gatewayAddress(Gateway::Quorvane)}}; }

// Appends to what the combo already holds, so filling it twice doubles the entries.
void fillProviderCombo(QComboBox* combo, const QVector<ProviderRow>& rows) {
    for (const ProviderRow& r : rows) combo->addItem(r.label, r.address);
}

// The comparison is exact and case-sensitive, and the first match wins.
QString addressOfChosenLabel(const QVector<ProviderRow>& rows, const QString& label) {
    for (const ProviderRow& r : rows)
        if (r.label == label) return r.address;
    MESSAGEEX(GL(QStringLiteral("Masking"), QStringLiteral("AlamatTidakDitemukan"),
                 QStringLiteral("Alamat web provider masking tidak ditemukan.")),
              QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    return {};
}

// 7 becomes "00007" and then "0007"; 12345 becomes "000012345" and then "2345".
QString confirmationCode(int drawn) { return (QStringLiteral("0000") + QString::number(drawn)).right(4); }

}  // namespace tavo::mask

// The account values as they are kept in the settings table.
#include <QRegularExpression>

#include "database/settings_store.h"
#include "masking/mask.h"
#include "services/ulk.h"

namespace tavo {

QString MASKING_PASSWORD_TO_STORE(const QString& password) { return ENCRYPTHEX(password.trimmed()); }

QString MASKING_PASSWORD_FROM_STORE(const QString& stored) {
    static const QRegularExpression cipherText(QStringLiteral("^(?:[0-9A-F]{16})+$"));
    const QString s = stored.trimmed();
    if (!cipherText.match(s).hasMatch()) return s;
    return DECRYPTHEX(s);
}

void MASKING_LOAD_GATEWAYS() {
    using mask::Gateway;
    for (Gateway g : {Gateway::Web2Sms, Gateway::Web2Sms2, Gateway::Quorvane, Gateway::Masking, Gateway::Belitrox,
                      Gateway::Fandurel, Gateway::Haspendo}) {
        const QString v = GET_KONFIGURASI_TAVO(mask::gatewaySettingKey(g)).trimmed();
        if (!v.isEmpty()) mask::setGatewayAddress(g, v);
    }
}

}  // namespace tavo

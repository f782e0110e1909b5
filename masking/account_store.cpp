// The account values as they are kept in the settings table.
#include "database/settings_store.h"
#include "masking/mask.h"
#include "services/ulk.h"

namespace tavo {


void MASKING_LOAD_GATEWAYS() {
    using mask::Gateway;
    for (Gateway g : {Gateway::Web2Sms, Gateway::Web2Sms2, Gateway::Quorvane, Gateway::Masking, Gateway::Belitrox,
                      Gateway::Fandurel, Gateway::Haspendo}) {
        const QString v = GET_KONFIGURASI_TAVO(mask::gatewaySettingKey(g)).trimmed();
        if (!v.isEmpty()) mask::setGatewayAddress(g, v);
    }
}

}  // namespace tavo

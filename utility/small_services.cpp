/*
 * Clears the shared compose fields and answers two questions about the machine, the server one by
 * a trial login.
 */
#include "utility/small_services.h"

#include <QSysInfo>

#include "common/db.h"
#include "common/glo_compose.h"

namespace tavo {

void CLEAR_GLO_TEMP_SMS() {
    for (auto& number : glo::TEMPSMS_NO_HANDPHONE) number.set(QString());
    glo::TEMPSMS_NO_HANDPHONE_AKHIR.set(QString());
    glo::TEMPSMS_PESAN.set(QString());
    glo::TEMPSMS_NAMA_KONTAK.set(QString());
    glo::TEMPSMS_ID = 0;
    glo::TEMPSMS_ID_GRUP = 0;
    glo::TEMPSMS_ID_KONTAK = 0;
    glo::TEMPSMS_FLAG_FLASH = 0;
    glo::TEMPSMS_FROM = 0;
}

long ISRUNNING_SERVICE_TAVO_SMS() {
    DbParams p = dbParams();
    // Without a database name the login tests the server alone.
    p.database.clear();
    return dbLoginWorks(p, 2) ? SERVICE_RUNNING : SERVICE_STOPPED;
}

std::uint8_t ISWINDOWS64BIT() {
    // Matches names such as x86_64 and arm64.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 1 : 0;
}

}  // namespace tavo

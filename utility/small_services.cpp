#include "utility/small_services.h"

#include <QSqlDatabase>
#include <QSysInfo>
#include <atomic>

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
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tavo-service-state-%1").arg(counter.fetch_add(1));
    const DbParams p = dbParams();
    bool up = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2")};
        if (p.host.isEmpty() && !p.socket.isEmpty()) options << QStringLiteral("UNIX_SOCKET=") + p.socket;
        if (!p.host.isEmpty()) db.setHostName(p.host);
        if (p.port > 0) db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(options.join(';'));
        up = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return up ? SERVICE_RUNNING : SERVICE_STOPPED;
}

std::uint8_t ISWINDOWS64BIT() {
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 1 : 0;
}

}  // namespace tavo

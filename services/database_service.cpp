#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>
#include <mutex>

#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::mutex serverMutex;
std::unique_ptr<PrivateServer> server;

QString randomPassword() {
    static const char* alnum = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 24; ++i) s += QChar(alnum[QRandomGenerator::system()->bounded(56)]);
    return s;
}

}  // namespace

bool usesPrivateServer() {
    IniFile ini(programIniPath());
    return ini.value("database", "host").isEmpty() && ini.value("database", "socket").isEmpty();
}

bool START_DATABASE_SERVICE(QString* error) {
    QString dummy;
    if (!error) error = &dummy;
    if (usesPrivateServer()) {
        IniFile ini(programIniPath());
        ini.setPrivate(true);
        QString user = ini.value("database", "user");
        if (user.isEmpty()) ini.setValue("database", "user", user = QStringLiteral("tavo"));
        QString password = DECRYPTHEX(ini.value("database", "password"));
        if (password.isEmpty()) {
            password = randomPassword();
            if (!ini.setValue("database", "password", ENCRYPTHEX(password))) {
                *error = QStringLiteral("cannot write ") + programIniPath();
                return false;
            }
        }
        std::lock_guard lock(serverMutex);
        if (!server) server = std::make_unique<PrivateServer>(QFileInfo(myIniPath()).absolutePath());
        if (!server->start(user, password, error)) {
            WRITE_LOG(QStringLiteral("Start_Database_Service Error ") + *error);
            return false;
        }
    }
    GET_OWNERSTRING();
    // The program's database exists from the first start on.
    DbParams p = dbParams();
    const QString name = p.database;
    p.database.clear();
    setDbParams(p);
    QString err;
    const bool ok = dbExec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE "
                                          "utf8mb4_general_ci")
                               .arg(QString(name).remove('`')),
                           {}, &err);
    p.database = name;
    setDbParams(p);
    closeThreadDb();
    if (!ok) {
        *error = err.isEmpty() ? lastDbError() : err;
        WRITE_LOG(QStringLiteral("Start_Database_Service Error ") + *error);
        return false;
    }
    return true;
}

bool START_OWN_DATABASE_SERVICE(QString* error) {
    PrivateServer(QFileInfo(myIniPath()).absolutePath()).useFreePortUnlessRunning();
    return START_DATABASE_SERVICE(error);
}

void STOP_DATABASE_SERVICE() {
    std::lock_guard lock(serverMutex);
    if (server) server->stop();
    server.reset();
}

}  // namespace tavo

/*
 * Reads and writes single values in user.ini of the settings folder; the three accessors share one
 * lock and open the file anew on each call, so threads of this process take turns.
 */
#include "importexport/user_registry.h"

#include <QDir>
#include <QMutex>

#include "common/ini_file.h"
#include "services/ulk.h"

namespace tavo::vadrel {
namespace {
QMutex fileLock;
}

QString userRegistryPath() { return configFolder() + QStringLiteral("/user.ini"); }

QString userRegistryValue(const QString& key, const QString& name, const QString& fallback) {
    QMutexLocker lock(&fileLock);
    return IniFile(userRegistryPath()).value(key, name, fallback);
}

bool hasUserRegistryValue(const QString& key, const QString& name) {
    QMutexLocker lock(&fileLock);
    return IniFile(userRegistryPath()).contains(key, name);
}

bool setUserRegistryValue(const QString& key, const QString& name, const QString& value) {
    QMutexLocker lock(&fileLock);
    // The folder may be absent at the first write; mkpath() also succeeds when it already exists.
    QDir().mkpath(configFolder());
    return IniFile(userRegistryPath()).setValue(key, name, value);
}

}  // namespace tavo::vadrel

/*
 * Works out where the program keeps its data, settings, caches and resources, and publishes the
 * results in the glo globals. The folder functions compute their answer from the environment at
 * each call, while code that reads the globals sees what the last setup stored. setUpFolders()
 * runs the steps in the order they depend on each other.
 */
#include <sys/utsname.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include "common/clock.h"
#include "common/glo_paths.h"
#include "services/ulk.h"

namespace tavo {
namespace {

QString envFolder(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString homeBase() { return envFolder("TAVO_SMS_HOME"); }

// An unset and an empty variable are treated alike. With XDG_DATA_HOME=/srv/d the result is
// /srv/d/Tavo-SMS.
QString xdg(const char* var, const QString& fallbackUnderHome) {
    QString base = envFolder(var);
    if (base.isEmpty()) base = QDir::homePath() + '/' + fallbackUnderHome;
    return base + QStringLiteral("/Tavo-SMS");
}

QString osReleaseValue(const QString& key) {
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The '=' belongs to the match, so a key is not confused with a longer one that starts
        // with it.
        if (line.startsWith(key + '=')) {
            QString v = line.mid(key.size() + 1).trimmed();
            // Drops the first and last character of a quoted value; the size test leaves a lone
            // quote as it is.
            if (v.size() >= 2 && (v.startsWith('"') || v.startsWith('\''))) v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// Pairs a global path with its file name, so that one loop can both set the paths and move old
// files.
struct CacheName {
    Guarded<QString>* global;
    const char* file;
};

const CacheName kCaches[] = {
    {&glo::KONTAK_LIST_TPS, "kontak.dat"}, {&glo::GRUP_LIST_TPS, "grup.dat"},
    {&glo::INBOX_LIST_TPS, "inbox.dat"},   {&glo::SENT_LIST_TPS, "sent.dat"},
    {&glo::SENT_JADWAL_LIST_TPS, "sentjadwal.dat"}, {&glo::DRAFT_LIST_TPS, "draft.dat"},
    {&glo::OUTBOX_LIST_TPS, "outbox.dat"}, {&glo::SPAM_LIST_TPS, "spam.dat"},
    {&glo::BLACKLIST_LIST_TPS, "blacklist.dat"},
};

void removeCache(const QString& path) {
    if (path.isEmpty()) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

// TAVO_SMS_HOME gathers data, config and cache under one folder: /srv/t gives /srv/t/data here.
// Without it the XDG folders apply.
QString dataFolder() {
    const QString home = homeBase();
    return home.isEmpty() ? xdg("XDG_DATA_HOME", QStringLiteral(".local/share")) : home + QStringLiteral("/data");
}

QString configFolder() {
    const QString home = homeBase();
    return home.isEmpty() ? xdg("XDG_CONFIG_HOME", QStringLiteral(".config")) : home + QStringLiteral("/config");
}

QString programFolder() {
    const QString env = envFolder("TAVO_SMS_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
    // applicationDirPath() needs an application object. The installed folder is accepted only when
    // it has a Lang folder; otherwise the source tree's resources are used.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavo-sms");
        if (QFileInfo::exists(installed + QStringLiteral("/Lang"))) return QDir::cleanPath(installed);
    }
    return QStringLiteral(TAVO_SOURCE_ROOT "/resources");
}

QString programIniPath() { return configFolder() + QStringLiteral("/tavo-sms.INI"); }

VERSI_WINDOWS_RECORD VERSI_WINDOWS() {
    VERSI_WINDOWS_RECORD r;
    struct utsname u {};
    if (uname(&u) == 0) {
        // A release of "6.1.0-18-amd64" gives VERSION 6 and BUILD 1. value() yields an empty
        // string for an absent part, which becomes 0.
        const QStringList parts = QString::fromLatin1(u.release).split('.');
        r.VERSION = parts.value(0).toLong();
        r.BUILD = parts.value(1).toLong();
    }
    QString name = osReleaseValue(QStringLiteral("PRETTY_NAME"));
    if (name.isEmpty()) name = QStringLiteral("Linux");
    r.NAME = name.left(50);
    r.EDITION = osReleaseValue(QStringLiteral("VERSION_ID")).left(30);
    r.SERVICE_PACK = 0;
    r.EQUATE = 0;
    return r;
}

void GET_EQUATE_WINDOWS_OS() {
    const VERSI_WINDOWS_RECORD r = VERSI_WINDOWS();
    glo::WINDOWS_EQUATE = r.EQUATE;
    glo::WINDOWS_VERSION = r.VERSION;
    glo::WINDOWS_BUILD = r.BUILD;
    glo::WINDOWS_NAME.set(r.NAME);
    glo::WINDOWS_EDITION.set(r.EDITION);
    glo::WINDOWS_SERVICE_PACK = r.SERVICE_PACK;
}

void INISIALISASI_FILENAME_AND_PATH() {
    const QString data = dataFolder();
    QDir().mkpath(data);
    // Applied on each call, so a folder that already existed with wider rights is narrowed to its
    // owner too.
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    glo::ROOT_USER_PUBLIC.set(data);
    const QString config = configFolder();
    QDir().mkpath(config);
    glo::ROOT_USER_CONFIG.set(config);
    glo::IS64BIT = sizeof(void*) == 8 ? 1 : 0;
    // Caches of an older layout were kept beside the per-user cache folder.
    const QString home = homeBase();
    glo::ROOT_USER_APPDATA.set(home.isEmpty() ? xdg("XDG_CACHE_HOME", QStringLiteral(".cache"))
                                              : home + QStringLiteral("/cache"));
    glo::ROOT_PROGRAM.set(programFolder());
}

void SETPATH_TO_APPDATA() {
    const QString pub = glo::ROOT_USER_PUBLIC.get();
    const QString old = glo::ROOT_USER_APPDATA.get();
    // Besides setting each path, this moves a cache from the old folder. When both files exist the
    // new one stays and the old one is deleted.
    for (const CacheName& c : kCaches) {
        const QString path = pub + '/' + QLatin1String(c.file);
        c.global->set(path);
        const QString oldPath = old.isEmpty() ? QString() : old + '/' + QLatin1String(c.file);
        if (oldPath.isEmpty() || !QFileInfo::exists(oldPath)) continue;
        if (!QFileInfo::exists(path)) QFile::copy(oldPath, path);
        QFile::remove(oldPath);
    }
    QDir().mkpath(pub + QStringLiteral("/Log"));
    // The date is taken at this call, so the log keeps that day's name past midnight until the
    // paths are set again.
    glo::LOG.set(pub + QStringLiteral("/Log/") + clock::now().date().toString(QStringLiteral("yyyy-MM-dd")) +
                 QStringLiteral(".txt"));
}

void setUpFolders() {
    GET_EQUATE_WINDOWS_OS();
    INISIALISASI_FILENAME_AND_PATH();
    // The order matters: the keys are loaded from the config folder set one line above, and
    // SETPATH_TO_APPDATA() builds on the data and cache folders set there.
    setCipherKeys(loadCipherKeys(glo::ROOT_USER_CONFIG.get()));
    SETPATH_TO_APPDATA();
}

// The group and blacklist caches are left in place. Before SETPATH_TO_APPDATA() has run the paths
// are empty and nothing is removed.
void REMOVE_FILE_BUFFER() {
    for (Guarded<QString>* g : {&glo::KONTAK_LIST_TPS, &glo::INBOX_LIST_TPS, &glo::SENT_LIST_TPS,
                                &glo::SENT_JADWAL_LIST_TPS, &glo::DRAFT_LIST_TPS, &glo::OUTBOX_LIST_TPS,
                                &glo::SPAM_LIST_TPS})
        removeCache(g->get());
}

}  // namespace tavo

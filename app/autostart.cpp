/*
 * Turns starting with the desktop session on or off by writing or deleting one desktop entry;
 * runAtStartupEnabled judges by its presence, so the setter and the query share
 * autostartEntryPath.
 */
#include "app/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavo {

QString autostartEntryPath() {
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/tavo-sms.desktop");
}

QString autostartEntryText(const QString& executable) {
    QString exec = executable;
    if (exec.contains(' ')) exec = '"' + exec + '"';
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tavo-SMS\n"
                          "Exec=%1 autorun\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

bool setRunAtStartup(bool on, const QString& executable) {
    const QString path = autostartEntryPath();
    // Switching off when there is no entry already counts as success.
    if (!on) return !QFileInfo::exists(path) || QFile::remove(path);
    QString exe = executable;
    if (exe.isEmpty() && QCoreApplication::instance()) exe = QCoreApplication::applicationFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The entry is replaced only at commit, so a failed write leaves an earlier one intact; the
    // open needs the folder made above.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.write(autostartEntryText(exe).toUtf8());
    return f.commit();
}

bool runAtStartupEnabled() { return QFileInfo::exists(autostartEntryPath()); }

}  // namespace tavo

/*
 * The entry file on disk is the only state here: each call works out its path again, then reads,
 * writes or removes it. syncRunAtStartup compares the Exec line in the file with the one
 * setRunAtStartup would write now, and writes only when they differ. Both lines come from
 * autostartEntryText, so they stay comparable when the template changes.
 */
#include "shell/autostart.h"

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
    // Quotes keep a path with a blank in one argument: /opt/my app/tavo gives Exec="/opt/my
    // app/tavo" autorun.
    if (exec.contains(' ')) exec = '"' + exec + '"';
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tavo-SMS\n"
                          "Exec=%1 autorun\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

namespace {

QString programFile(const QString& executable) {
    if (!executable.isEmpty() || !QCoreApplication::instance()) return executable;
    return QCoreApplication::applicationFilePath();
}

}  // namespace

bool setRunAtStartup(bool on, const QString& executable) {
    const QString path = autostartEntryPath();
    // A missing entry counts as removed, so switching off twice succeeds.
    if (!on) return !QFileInfo::exists(path) || QFile::remove(path);
    const QString exe = programFile(executable);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the entry only in commit(), so a failed write leaves the old one whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.write(autostartEntryText(exe).toUtf8());
    return f.commit();
}

bool runAtStartupEnabled() { return QFileInfo::exists(autostartEntryPath()); }

bool autostartEntryRunsProgram(const QString& executable) {
    QFile f(autostartEntryPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString wanted = autostartEntryText(programFile(executable)).section(QLatin1Char('\n'), 3, 3);  // "Exec=..."
    for (const QByteArray& line : f.readAll().split('\n'))
        if (QString::fromUtf8(line).trimmed() == wanted) return true;
    return false;
}

bool syncRunAtStartup(bool wanted, const QString& executable) {
    if (!wanted) return setRunAtStartup(false);
    return autostartEntryRunsProgram(executable) || setRunAtStartup(true, executable);
}

}  // namespace tavo

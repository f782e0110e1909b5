/*
 * Carries out the start-up work that depends on how the program was installed, with its progress
 * kept in install.ini. CEK_INSTALL_STATE runs its steps in order; the first-start and time-out
 * steps mark themselves done in that file, while the clean-up of the program folder looks at the
 * disk on each call. CEK_VERSI_PROGRAM works on its own and acts only when the recorded version
 * differs.
 */
#include "app/install_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "database/settings_store.h"
#include "services/ulk.h"

namespace tavo {
namespace {

const QString kSection = QStringLiteral("Tavo-SMS");

// Removes plain and hidden files but no subfolders, so a later rmdir of the folder fails if it has
// any.
void removeFiles(const QString& folder) {
    QDir d(folder);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden)) d.remove(f);
}

}  // namespace

QString installStatePath() { return configFolder() + QStringLiteral("/install.ini"); }

QString installValue(const QString& name) { return IniFile(installStatePath()).value(kSection, name); }

void setInstallValue(const QString& name, const QString& value) {
    IniFile(installStatePath()).setValue(kSection, name, value);
}

// In mariadbd --defaults-file="/x/my.ini" the "=" is at 24, so reading starts at 26, past the
// opening quote, and stops at the quote at 35: /x/my.ini. A text ending in "=" or without a
// closing quote gives an empty path.
QString myIniFromImagePath(const QString& imagePath) {
    const qsizetype eq = imagePath.indexOf('=');
    const qsizetype start = eq + 2;  // without "=", from the second character
    if (start > imagePath.size()) return {};
    const qsizetype quote = imagePath.indexOf('"', start);
    if (quote < 0) return {};
    return imagePath.mid(start, quote - start).left(254);
}

void CEK_INSTALL_STATE(const QString& programFolder) {
    // 1. First start after the installer.
    if (installValue(QStringLiteral("AppFirstRun")).trimmed() == QLatin1String("Y")) {
        // The mark changes before the buffer files are removed, so the step is not repeated at the
        // next start even if it was cut short.
        setInstallValue(QStringLiteral("AppFirstRun"), QStringLiteral("T"));
        REMOVE_FILE_BUFFER();
    }
    // 2. my.ini of the database server through its command line; the private server's
    //    own command line when the installer left none.
    QString imagePath = installValue(QStringLiteral("ImagePath"));
    // This fallback is not stored; it has the "=" and quote that myIniFromImagePath looks for.
    if (imagePath.isEmpty())
        imagePath = QStringLiteral("mariadbd --defaults-file=\"") + myIniPath() + QStringLiteral("\"");
    const QString myIni = myIniFromImagePath(imagePath);
    // 3. Time-outs, once. They go into the server's section: at the end of the file they
    //    would land in [client], where the client tools refuse them.
    if (installValue(QStringLiteral("add_wait_timeout")) != QLatin1String("Y") && !myIni.isEmpty() &&
        QFileInfo::exists(myIni)) {
        IniFile ini(myIni);
        ini.setValue(QStringLiteral("mysqld"), QStringLiteral("wait_timeout"), QStringLiteral("86399"));
        ini.setValue(QStringLiteral("mysqld"), QStringLiteral("interactive_timeout"), QStringLiteral("86399"));
        ini.setValue(QStringLiteral("mysqld"), QStringLiteral("connect_timeout"), QStringLiteral("30"));
        // Marked only inside this block: while my.ini cannot be found, the step is tried again at
        // each start.
        setInstallValue(QStringLiteral("add_wait_timeout"), QStringLiteral("Y"));
    }
    // 4. Data folder, set once.
    if (installValue(QStringLiteral("AppDataDir")).trimmed().isEmpty())
        setInstallValue(QStringLiteral("AppDataDir"), dataFolder());
    // 5. Leftovers of older installations in the program folder.
    const QDir p(programFolder);
    // An empty name would make QDir stand for the working directory, and the deletions below would
    // happen there.
    if (programFolder.isEmpty() || !p.exists()) return;
    for (const QString& f : {QStringLiteral(".htacl"), QStringLiteral(".htaclu")})
        if (p.exists(f)) QFile::remove(p.filePath(f));
    // The folder is emptied only when the known library is in it. rmdir removes empty folders
    // only, so a COM folder with other contents stays.
    if (QFileInfo::exists(p.filePath(QStringLiteral("COM/vendorsms.dll")))) removeFiles(p.filePath(QStringLiteral("COM")));
    if (p.exists(QStringLiteral("COM"))) QDir(programFolder).rmdir(QStringLiteral("COM"));
    if (QFileInfo::exists(p.filePath(QStringLiteral("Program_Files/Tavo-SMS/kurat.dll"))))
        removeFiles(p.filePath(QStringLiteral("Program_Files/Tavo-SMS")));
    if (p.exists(QStringLiteral("Program_Files/Tavo-SMS"))) {
        // The inner folder goes first, since the outer one can be removed only when empty.
        QDir(programFolder).rmdir(QStringLiteral("Program_Files/Tavo-SMS"));
        QDir(programFolder).rmdir(QStringLiteral("Program_Files"));
    }
    if (QFileInfo::exists(p.filePath(QStringLiteral("program-files/kurat.dll"))))
        removeFiles(p.filePath(QStringLiteral("program-files")));
    if (p.exists(QStringLiteral("program-files"))) QDir(programFolder).rmdir(QStringLiteral("program-files"));
    if (p.exists(QStringLiteral("setup.iss"))) QFile::remove(p.filePath(QStringLiteral("setup.iss")));
}

void CEK_VERSI_PROGRAM() {
    if (installValue(QStringLiteral("AppVersion")) == PROGRAM_VERSION) return;
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("VERSI"), PROGRAM_VERSION);
    // Written last, so an interruption before it makes the next start record the version again.
    setInstallValue(QStringLiteral("AppVersion"), PROGRAM_VERSION);
}

}  // namespace tavo

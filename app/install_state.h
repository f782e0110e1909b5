#pragma once
// Install-level values (kept in "install.ini" of the settings folder in place of the
// registry, same value names), the database server's time-outs in my.ini, leftovers of
// older installations, and the version record.
#include <QString>

namespace tavo {

inline const QString PROGRAM_VERSION = QStringLiteral("2.7.0.2700");

// The file holding "AppFirstRun", "AppDataDir", "AppVersion", "add_wait_timeout" and
// "ImagePath" (section "Tavo-SMS").
QString installStatePath();
QString installValue(const QString& name);
void setInstallValue(const QString& name, const QString& value);

// my.ini path from the service command line in "ImagePath": from two characters after
// the first "=" up to the next double quote; at most 254 characters.
QString myIniFromImagePath(const QString& imagePath);

// First group: first start, my.ini time-outs, data folder, leftovers in the program folder.
void CEK_INSTALL_STATE(const QString& programFolder);
// Version record: "VERSI" and "AppVersion" when "AppVersion" differs from this version.
void CEK_VERSI_PROGRAM();

}  // namespace tavo

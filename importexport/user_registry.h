#pragma once
// Per-user values kept in "user.ini" of the settings folder in place of the registry under
// the current user: the section is the key ("Tavo", "Tavo-SMS"), the names stay as they are.
#include <QString>

namespace tavo::vadrel {

inline const QString REG_KEY_TAVO = QStringLiteral("Tavo");
inline const QString REG_KEY_TAVO_SMS = QStringLiteral("Tavo-SMS");

QString userRegistryPath();
// The value, or fallback when it was never written.
QString userRegistryValue(const QString& key, const QString& name, const QString& fallback = {});
bool hasUserRegistryValue(const QString& key, const QString& name);
// False when the file cannot be written.
bool setUserRegistryValue(const QString& key, const QString& name, const QString& value);

}  // namespace tavo::vadrel

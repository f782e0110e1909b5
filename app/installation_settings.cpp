/*
 * Reads the [installation] section into a plain structure and, in a second step, publishes it to
 * the globals, so the reading can be used with another INI path without touching them.
 */
#include "app/installation_settings.h"

#include "common/glo_masking.h"
#include "common/glo_settings.h"
#include "common/ini_file.h"
#include "services/ulk.h"

namespace tavo {

INSTALLATION_SETTINGS readInstallationSettings(const QString& iniPath) {
    const IniFile ini(iniPath);
    const QString section = QStringLiteral("installation");
    INSTALLATION_SETTINGS s;
    s.ID_TAILORMADE = ini.value(section, QStringLiteral("id_tailormade")).trimmed();
    s.ID_INSTALASI = ini.value(section, QStringLiteral("id_instalasi")).trimmed();
    // Only a single "y" or "Y", spaces aside, gives "Y"; a missing key or "yes" gives "T".
    s.LOG_COMPLETE = ini.value(section, QStringLiteral("log_complete")).trimmed().toUpper() == QLatin1String("Y")
                         ? QStringLiteral("Y")
                         : QStringLiteral("T");
    const QString line1 = ini.value(section, QStringLiteral("footer_line1"));
    const QString line2 = ini.value(section, QStringLiteral("footer_line2"));
    // A missing footer line is not deciphered and its field stays empty.
    if (!line1.isEmpty()) s.FOOTER_LINE1 = DECRYPTHEX(line1);
    if (!line2.isEmpty()) s.FOOTER_LINE2 = DECRYPTHEX(line2);
    return s;
}

void loadInstallationSettings() {
    const INSTALLATION_SETTINGS s = readInstallationSettings(programIniPath());
    glo::ID_TAILORMADE.set(s.ID_TAILORMADE);
    glo::ID_INSTALASI.set(s.ID_INSTALASI);
    glo::LOG_COMPLETE.set(s.LOG_COMPLETE);
    glo::FOOTER_SMS_LINE1.set(s.FOOTER_LINE1);
    glo::FOOTER_SMS_LINE2.set(s.FOOTER_LINE2);
    // Masking keeps its own copy of the footer, so both pairs must be set together.
    glom::MASKING_FOOTER_LINE1.set(s.FOOTER_LINE1);
    glom::MASKING_FOOTER_LINE2.set(s.FOOTER_LINE2);
}

}  // namespace tavo

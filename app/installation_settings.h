#pragma once
// Settings of the installation that no window writes: section [installation] of
// tavo-sms.INI (customer build id, installation id, modem AT trace, SMS footer).
#include <QString>

namespace tavo {

struct INSTALLATION_SETTINGS {
    QString ID_TAILORMADE;        // "id_tailormade": customer build id, empty in an ordinary installation
    QString ID_INSTALASI;         // "id_instalasi": sent in the daily report of the "pxu" build
    QString LOG_COMPLETE;         // "log_complete": "Y" keeps the modems' AT trace, otherwise "T"
    QString FOOTER_LINE1;         // "footer_line1"/"footer_line2": hex cipher text, deciphered here
    QString FOOTER_LINE2;
};

INSTALLATION_SETTINGS readInstallationSettings(const QString& iniPath);
// Reads the program INI and fills the globals (the footer ends every modem and masking SMS).
void loadInstallationSettings();

}  // namespace tavo

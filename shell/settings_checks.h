#pragma once
// The checks the program settings dialog runs before it writes anything.
#include <QString>
#include <array>

namespace tavo {

struct SettingsCheckInput {
    QString lockPassword, lockConfirm;
    std::array<long, 3> birthdayTimes{};  // time numbers, 0 = no time
    QString birthdayMessage;
    long birthdayModem = 0;
    QString deleteProtection;  // "Y" / "T"
    QString deletePassword, deleteConfirm;  // typed; both empty keep the stored one
    bool storedDeletePassword = false;
    std::array<long, 8> quotas{};
    QString buildId;
    QString serverNumber;
};

// 0 when every check passes, else the number (1..6) of the first that fails.
int failedSettingsCheck(const SettingsCheckInput& in);
// The message of a check in the running language; empty for another language value.
QString settingsCheckMessage(int check);
// Runs the checks; shows the first failure's message. True: refused.
bool refuseSettings(const SettingsCheckInput& in);

}  // namespace tavo

#pragma once
// The settings the program keeps in globals: one rule per key of konfigurasi_tavo (its
// form, cut, default and global). The load at start and saveSetting use the same rules,
// so a key a window saves runs at once with the value a restart would load.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavo {

struct SettingsContext {
    QString programPath;           // folder of the shipped files (sounds, language files)
    bool resetRoundRobin = false;  // started with "/reset" or "/resetrr"
    int hour = 0;                  // current hour, 0..23
    QString defaultServerNumber;   // taken when "HPPXU1" is blank
};
// The context of this process, used by saveSetting (the program sets it at start; until
// then the program path is glo::PROGRAM_PATH).
void setSettingsContext(const SettingsContext& context);
SettingsContext settingsContext();

enum class SettingForm {
    Text,        // cut to width; a blank value takes the default when there is one
    Flag,        // one character, "Y"/"T" (or a one-letter code); blank takes the default
    Number,      // decimal text of a whole number, anything else 0; 0 takes the default
    Byte,        // the low eight bits of the number; 0 takes the default
    Decimal,     // 64-bit decimal (record ids)
    DayNumber,   // a date as its day number, read as Number
    TimeNumber,  // a time of day as its time number, read as Number
    Derived,     // read together with other keys or the context (see the load)
};

struct SettingRuleInfo {
    QString key;            // per-modem keys: the name without the slot number
    bool perModem = false;  // "KEY1".."KEY16"
    SettingForm form = SettingForm::Text;
    int width = 0;          // texts: the cut
    QString fallback;       // the default as text; empty: none
    bool atStart = true;    // read by the load at start
    bool enciphered = false;
};
// The rules in the order of the load.
std::vector<SettingRuleInfo> settingRules();

using SettingGetter = std::function<QString(const QString& key)>;
// The load: sets the global of every key read at start, asking get for each key in the
// load's order (a key the load does not need is not asked).
void loadSettings(const SettingGetter& get, const SettingsContext& context);

// Stores value under key (UPDATE_KONFIGURASI_TAVO, which enciphers the passwords) and sets
// the key's global from the store exactly as the load does. False when the write failed;
// the global keeps its value then. A key without a rule is only written.
bool saveSetting(const QString& key, const QString& value);
// Sets the key's global from the store (for keys a window reads when it opens).
void reloadSetting(const QString& key);
// The global of key as text (numbers in decimal); empty for a key without a rule.
QString settingGlobalText(const QString& key);
bool isSettingKey(const QString& key);

// Conversions of stored texts, as the load applies them.
long settingNumber(const QString& text);        // decimal text, anything else 0
std::uint8_t settingByte(const QString& text);  // low eight bits of the number
bool settingBlank(const QString& text);         // empty or blanks only

}  // namespace tavo

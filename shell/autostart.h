#pragma once
// Start with the desktop session: an XDG autostart entry that runs the program with
// "autorun" (so a start after a normal shut-down ends by itself).
#include <QString>

namespace tavo {

// "$XDG_CONFIG_HOME/autostart/tavo-sms.desktop" (~/.config when unset).
QString autostartEntryPath();
// The entry's text for the program at executable.
QString autostartEntryText(const QString& executable);
// Writes (on) or removes (off) the entry; false when the file could not be written or removed.
bool setRunAtStartup(bool on, const QString& executable = {});
bool runAtStartupEnabled();
// True when the entry exists and starts the program at executable (the running one when empty).
bool autostartEntryRunsProgram(const QString& executable = {});
// Brings the entry in line with the setting: written when wanted and missing or starting
// another program, removed when not wanted. False when that failed.
bool syncRunAtStartup(bool wanted, const QString& executable = {});

}  // namespace tavo

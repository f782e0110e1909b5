/*
 * Starts desktop programs and opens folders or files for the menus. The tools go through runTool,
 * which takes the first installed candidate from desktopToolCommand and starts it detached; paths
 * go through openFolder as file URLs. Both use the functions in starters when these are set, and
 * answer a failed start with a message and false. The device manager tries deviceManagerHook
 * first.
 */
#include "services/desktop_tools.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "common/glo_paths.h"
#include "common/guarded.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Starters {
    std::function<bool(const QString&, const QStringList&)> startProgram;
    std::function<bool(const QUrl&)> openUrl;
};
Guarded<Starters> starters;
Guarded<std::function<bool()>> deviceManagerHook;

struct Candidate {
    const char* program;
    QStringList arguments;
};

// The order is the preference, as desktopToolCommand stops at the first program it finds. An empty
// list means that the tool has no counterpart, which runTool turns into the message.
std::vector<Candidate> candidatesFor(DesktopTool tool) {
    switch (tool) {
        case DesktopTool::RegionAndLanguage:
            return {{"gnome-control-center", {QStringLiteral("region")}},
                    {"systemsettings", {QStringLiteral("kcm_regionandlang")}},
                    {"systemsettings5", {QStringLiteral("kcm_regionandlang")}}};
        case DesktopTool::PhoneAndModem:
        case DesktopTool::DeviceManager:
            return {};
        case DesktopTool::Notepad:
            return {{"gnome-text-editor", {}}, {"gedit", {}}, {"kwrite", {}}, {"kate", {}},
                    {"mousepad", {}},          {"xed", {}},   {"pluma", {}}};
        case DesktopTool::Calculator:
            return {{"gnome-calculator", {}}, {"kcalc", {}}, {"galculator", {}}, {"mate-calc", {}},
                    {"qalculate-gtk", {}}};
        case DesktopTool::TaskManager:
            return {{"gnome-system-monitor", {}}, {"plasma-systemmonitor", {}}, {"ksysguard", {}},
                    {"xfce4-taskmanager", {}},    {"mate-system-monitor", {}}};
    }
    return {};
}

void sayNotAvailable() {
    MESSAGEEX_NOWAIT(tr2(QStringLiteral("Alat ini tidak tersedia di sistem ini."),
                         QStringLiteral("This tool is not available on this system.")),
                     QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
}

bool runTool(DesktopTool tool) {
    const ToolCommand cmd = desktopToolCommand(tool);
    if (cmd.program.isEmpty()) {
        sayNotAvailable();
        return false;
    }
    // A copy of the function is called, so replacing the starters meanwhile does not disturb it. A
    // replacement is reached only after the program was found in PATH.
    const auto start = starters.get().startProgram;
    const bool ok = start ? start(cmd.program, cmd.arguments) : QProcess::startDetached(cmd.program, cmd.arguments);
    if (!ok) sayNotAvailable();
    return ok;
}

bool openFolder(const QString& folder) {
    // A blank path ends here without a message; fromLocalFile would make an empty URL of it.
    if (folder.trimmed().isEmpty()) return false;
    const QUrl url = folderUrl(folder);
    const auto open = starters.get().openUrl;
    const bool ok = open ? open(url) : QDesktopServices::openUrl(url);
    if (!ok) sayNotAvailable();
    return ok;
}

}  // namespace

ToolCommand desktopToolCommand(DesktopTool tool) {
    for (const Candidate& c : candidatesFor(tool)) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
        if (!path.isEmpty()) return {path, c.arguments};
    }
    return {};
}

// fromLocalFile takes the text as a path, so a # or ? in a name is not read as the start of a
// fragment or query.
QUrl folderUrl(const QString& folder) { return QUrl::fromLocalFile(folder.trimmed()); }

bool RUN_REGION_AND_LANGUAGE() { return runTool(DesktopTool::RegionAndLanguage); }
bool RUN_PHONE_AND_MODEM() { return runTool(DesktopTool::PhoneAndModem); }
bool RUN_DEVICE_MANAGER() {
    // The hook's result is passed on as it is. Without a hook runTool finds no candidates for this
    // tool and shows the message.
    if (const auto open = deviceManagerHook.get()) return open();
    return runTool(DesktopTool::DeviceManager);
}

void setDeviceManagerHook(std::function<bool()> open) { deviceManagerHook.set(std::move(open)); }
bool RUN_NOTEPAD() { return runTool(DesktopTool::Notepad); }
bool RUN_KALKULATOR() { return runTool(DesktopTool::Calculator); }
bool RUN_TASKMANAGER() { return runTool(DesktopTool::TaskManager); }
bool RUN_FOLDER_APPDATA() { return openFolder(glo::ROOT_USER_APPDATA.get()); }
bool RUN_EXPLORER_FOLDER(const QString& folder) { return openFolder(folder); }
bool RUN_FILE_DESKTOP(const QString& file) { return openFolder(file); }

void setDesktopToolStarters(std::function<bool(const QString&, const QStringList&)> startProgram,
                            std::function<bool(const QUrl&)> openUrl) {
    // Both are replaced together: an empty function brings the real one back for its part even
    // when the other is set.
    starters.set({std::move(startProgram), std::move(openUrl)});
}

}  // namespace tavo

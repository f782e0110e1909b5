#pragma once
// Tools of the desktop that stand for the Windows tools the menus open: each is
// started as a program with an argument list, never through a shell.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tavo {

// RUN_PHONE_AND_MODEM has no counterpart on Linux; RUN_DEVICE_MANAGER opens the program's
// own list of serial ports once the program installed it (setDeviceManagerHook).
enum class DesktopTool { RegionAndLanguage, PhoneAndModem, DeviceManager, Notepad, Calculator, TaskManager };

struct ToolCommand {
    QString program;  // "" when this system has no such tool
    QStringList arguments;
};

// The first installed program that stands for tool (looked up in PATH).
ToolCommand desktopToolCommand(DesktopTool tool);
// Address that opens folder (trimmed) in the file manager.
QUrl folderUrl(const QString& folder);

// Each starts its tool without waiting; false (and a message saying the tool is not
// there) when the system has none or it cannot be started.
bool RUN_REGION_AND_LANGUAGE();
bool RUN_PHONE_AND_MODEM();
bool RUN_DEVICE_MANAGER();
bool RUN_NOTEPAD();
bool RUN_KALKULATOR();
bool RUN_TASKMANAGER();
// glo::ROOT_USER_APPDATA / folder in the file manager.
bool RUN_FOLDER_APPDATA();
bool RUN_EXPLORER_FOLDER(const QString& folder);
// Opens file with the program the desktop gives its type.
bool RUN_FILE_DESKTOP(const QString& file);

// The window RUN_DEVICE_MANAGER opens; an empty function: none (the tool is missing).
void setDeviceManagerHook(std::function<bool()> open);

// Tests: replace how programs are started and folders opened (empty functions: the real ones).
void setDesktopToolStarters(std::function<bool(const QString&, const QStringList&)> startProgram,
                            std::function<bool(const QUrl&)> openUrl);

}  // namespace tavo

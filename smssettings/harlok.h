#pragma once
// SMS settings and modem status: the scheduled-SMS and template editors, the number
// prefixes and operators, the modem status windows with their commands and the texts
// of the modem error codes. Windows open on the GUI thread (queued from other threads).
#include <QString>
#include <cstdint>

class QWidget;

namespace tavo {

void HARLOK_INIT();
void HARLOK_KILL();

// Window kinds of the open-window registry.
inline constexpr std::uint8_t KIND_SETING_PREFIX = 43;
inline constexpr std::uint8_t KIND_SMS_TERJADWAL = 47;
inline constexpr std::uint8_t KIND_DIALOG_TEMPLATE = 48;
inline constexpr std::uint8_t KIND_STATUS_MODEM = 97;

// Scheduled SMS editor: action "1" changes the row with that id, "0" makes a new one.
void UPDATE_SMS_TERJADWAL(const QString& action, const QString& idSentJadwal);
// Template editor: mode "1" changes the template with that id, "0" makes a new one.
void UPDATE_DIALOG_TEMPLATE(const QString& mode, const QString& idTemplate);
// The library's empty main window.
void MAIN_SETING_SMS();
// Number prefixes and operators; "1" registers the window (one at a time).
void SETING_PREFIX(const QString& flag = QStringLiteral("1"));

// Text of a modem's last error: "Error Modem n\r\n\r\n" and the code's message.
QString GET_ERRORCODE(long modem, long code);

// Modem status windows; "1" registers the window (kind 97, one status window at a time).
void STATUS_MODEM_OLD(const QString& flag = QStringLiteral("1"));
void STATUS_MODEM_VELMOR_16(const QString& flag = QStringLiteral("1"));
void STATUS_MODEM_VELMOR_32(const QString& flag = QStringLiteral("1"));
void STATUS_MODEM_VELMOR_64(const QString& flag = QStringLiteral("1"));
void STATUS_MODEM_VELMOR_256(const QString& flag = QStringLiteral("1"));
void STATUS_MODEM_TORVASK_8(const QString& flag = QStringLiteral("1"));

// The serial ports of this machine in a window (stands for the system's device manager).
QWidget* DEVICE_MANAGER();

// Registers the windows of this library in the window table (HARLOK_INIT does it).
void registerHarlokWindows();

}  // namespace tavo

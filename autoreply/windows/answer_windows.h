#pragma once
// Settings windows of the automatic answers: keyword rules with their form, group
// picker and import, the keyword rules' global settings, auto-reply, auto-forward,
// spam, registration by SMS and the forward server. Every window opens on the GUI
// thread; forms and pickers are modal and return when closed.
#include <QString>
#include <cstdint>

class QWidget;

namespace tavo {

// Library lifetime: registers the windows with the window table.
void LOMITARWIN_INIT();
void LOMITARWIN_KILL();

// Keyword rules (window kind 19; flag "1": one window, raised when open).
void SETING_AUTO_RESPOND(const QString& flag);
// The same window with the sender-filter and keyword-kind columns (kind 19 too).
void SETING_AUTO_RESPOND_OLD(const QString& flag);
// Modal: the rejection reply, the channel and the skip limits of every keyword rule.
void SETING_AUTO_RESPOND_GLOBAL();
// Modal: mode 0 a new rule, 1 the rule of that id.
void UPDATE_SETING_AUTO_RESPOND(std::uint8_t mode, long id);
// Modal: keyword rules imported from a workbook.
void IMPORT_AUTO_RESPOND_EXCEL();
// Modal group picker: the chosen group's id, 0 when none.
long CARI_GRUP();

// "Seting Pendaftaran Otomatis (REG)" (kind 132).
void SETING_REG(const QString& flag);
// The forward server's contact and switches (kind 139).
void SETING_TM_AF_SERVER(const QString& flag);

// "Seting SMS SPAM" (kind 25).
void SETING_SMS_SPAM(const QString& flag);
// The contact picker of the spam numbers: the chosen contact's id, 0 when none.
long CARI_KONTAK_SMS_SPAM();

// "Seting Auto-Reply" (kind 12).
void SETING_AUTO_REPLY(const QString& flag);

// "Seting Auto-Forward" (kind 13) and its modal rule lists (sender id, 0 when none).
void SETING_AUTO_FORWARD(const QString& flag);
long DAFTAR_SETING_AUTO_FORWARD_KONTAK();
long DAFTAR_SETING_AUTO_FORWARD_GRUP();

namespace lomitar {
// Registers the windows of this library with the window table (LOMITARWIN_INIT).
void registerAnswerWindows();
}  // namespace lomitar

}  // namespace tavo

#pragma once
// What the modem status windows show of a modem and what their commands do to it,
// apart from the widgets: tested through the per-modem globals.
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace tavo::harlok {

enum class TileColour { Gray, Green, Red };

struct TileView {
    TileColour colour = TileColour::Gray;
    QString info;   // two lines at most
    QString state;  // state word, quota text, "klik untuk info" or empty
    QString port;
    bool portWhite = false;
};

// The tile of modem n after one refresh; prev is what the tile showed (a busy code
// outside the table keeps its state text). quotaTexts: the eight-tile member's texts.
TileView refreshTile(int n, const TileView& prev, bool quotaTexts, const QDateTime& now);

// The error code a tile goes by: 0 for an empty code, else its numeric value.
long tileErrorCode(int n);

// Hourly quota texts of modem n: the older window's ("1.200 dari 2.000 (-45 menit)",
// "Tidak ada batasan") and the eight-tile member's ("Q 3/5 (-45 mt)", "SEND 3/5").
// keep: the text shown, returned for a quota state without a text of its own.
QString oldQuotaText(int n, const QDateTime& now, const QString& keep);
QString tileQuotaText(int n, const QDateTime& now, const QString& keep);

// --- Commands ----------------------------------------------------------------------
enum class SwitchResult { SwitchedOn, SwitchedOff, NoPort, Busy, NoModem };
// Ctrl + click: switches modem n on (role back from the remembered one, "0" giving "2";
// refused without a port) or off (ignored while its thread is busy); stores "FILMODEMn".
SwitchResult switchModem(int n);
// Empties the port of modem n and its setting ("PORT", "PORT5"); false while it is on.
bool clearModemPort(int n);
// The settings key of modem n's port.
QString portKey(int n);

// Switching every modem off and on again. The roles switched off are kept in one list for
// the whole process until they are switched on again: a second "all off" keeps the list.
bool allOffHeld();
// All off: remember the roles (unless a list is held) before the first modem.
void beginAllOff();
void allOffStep(int n);  // one modem off
// All on: one modem back to its remembered role; endAllOn clears the list.
void allOnStep(int n);
void endAllOn();
// Both at once, without pauses (tests).
void switchAllOff();
void switchAllOn();
// Tests: how a modem thread is started (empty: START_THREAD_MODEM).
void setModemStarter(std::function<void(int)> start);
// Tests: forget the held list.
void resetAllOffList();

// The messages of the commands (caption "Info").
QString noPortMessage();
QString portWhileOnMessage();
QString balanceWhileOffMessage();
QString shortcutMessage();
void showInfo(const QString& message);

}  // namespace tavo::harlok

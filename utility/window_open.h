#pragma once
// Windows opened by their code or name. Menus, the task panel, the tray and other windows
// call openWindow; a library registers the opener of each of its windows once, from its
// INIT. A window with a code exists at most once: opening it again brings the open one to
// the front. A window with code 0 opens a new copy each time.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tavo {

// Builds the window for its text arguments and returns it (shown or not; openWindow shows
// it, deletes it on close and registers it under its code). nullptr: nothing was opened
// (a modal box already ran, or the arguments were refused).
using WindowOpener = std::function<QWidget*(const QStringList& args)>;

// The real opener of a window; it wins over a stand-in of the same name, whatever the
// order of registration. A second registration of the name replaces the first.
void registerWindow(std::uint8_t code, const QString& name, WindowOpener opener);
// A modal window that answers with a number (a password prompt, the print window); it runs
// on the GUI thread and returns when closed.
using ModalOpener = std::function<long(const QStringList& args)>;
void registerModalWindow(std::uint8_t code, const QString& name, ModalOpener opener);
// A stand-in for a window not built yet: opening it only says so (caption "Tavo-SMS").
void registerPendingWindow(std::uint8_t code, const QString& name);

// Opens a window by its name or code on the GUI thread (queued from other threads).
// callerCaption: the caption of the menu item or button, shown by a stand-in.
// True when a window was opened, raised, or (from another thread) queued to open;
// false for an unknown window (logged), a stand-in, or an opener that opened nothing.
bool openWindow(const QString& name, const QStringList& args = {}, const QString& callerCaption = {});
bool openWindow(std::uint8_t code, const QStringList& args = {}, const QString& callerCaption = {});

// Runs a modal window and gives its answer; nothing (after the stand-in's message) for a
// stand-in, and nothing for an unknown name or a call off the GUI thread (logged).
std::optional<long> runModalWindow(const QString& name, const QStringList& args = {},
                                   const QString& callerCaption = {});

struct WindowTableRow {
    std::uint8_t code = 0;
    QString name;
    bool pending = true;  // no real opener registered
};
// The table in registration order; empty name/0 code when unknown.
std::vector<WindowTableRow> windowTable();
std::uint8_t windowCode(const QString& name);
QString windowName(std::uint8_t code);
bool isPendingWindow(const QString& name);
// Registered with a real opener (not unknown, not a stand-in).
bool isWindowAvailable(const QString& name);

// The stand-in's message for a caller's caption.
QString pendingWindowMessage(const QString& callerCaption);

}  // namespace tavo

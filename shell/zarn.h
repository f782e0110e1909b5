#pragma once
// Program shell: the orderly shut-down, the program settings and their prompts, the about
// box and its picture window, and keyboard navigation for data-entry windows (shell/key_nav.h).
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace tavo {

// What the shut-down waits for: the threads the main program started. Each join
// returns once the threads have ended or the time-out has passed (false then).
struct ShutdownJoins {
    std::function<bool(std::chrono::milliseconds timeout)> modemThreads;
    std::function<bool(std::chrono::milliseconds timeout)> workers;
};
void setShutdownJoins(ShutdownJoins joins);

struct ShutdownTimeouts {
    std::chrono::milliseconds modems{15000};
    std::chrono::milliseconds workers{15000};
};

// Orderly shut-down, synchronous: every modem role "0" and its request dropped, every
// modem thread joined, "SHUTDOWNNORMAL" = "1" stored, FLAG_EXIT_PROGRAM set, every
// other thread joined. Returns when all that is done; a second call while one runs
// waits for it. Without joins it waits 2 s for the modem threads instead.
// Returns false when a join timed out or the setting could not be stored.
bool SHUTDOWN_PROGRAM(const ShutdownTimeouts& timeouts = {});

// Modal prompts for the delete-SMS password, on the GUI thread: 1 when the right password
// was entered, 0 when the window was closed otherwise or the program ends.
std::uint8_t PASSWORD_HAPUS_SMS();
std::uint8_t PASSWORD_HAPUS_SMS_RUBAH_SETING();
// Modal window that empties the birthday marks (today's contacts or all) and runs the
// birthday job at once.
void RESET_SMS_ULTAH();
// The about box (window 98), or the open one brought to the front.
void ABOUT_PROGRAM(const QString& flag = QStringLiteral("1"));
// The modal window that picks the about and splash pictures.
void GANTI_LOGO_GAMBAR(QWidget* parent = nullptr);

void ZARN_INIT();
void ZARN_KILL();

}  // namespace tavo

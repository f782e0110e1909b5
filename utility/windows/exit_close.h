#pragma once
// The exit rule every window follows: it closes once glo::FLAG_EXIT_PROGRAM is set.
class QWidget;

namespace tavo {

// Checks the flag every periodMs on a timer owned by window and closes window when set,
// delayMs after seeing it.
void closeOnExitFlag(QWidget* window, int periodMs = 1000, int delayMs = 0);

}  // namespace tavo

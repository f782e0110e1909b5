#pragma once
// Base of the library's windows: registered under its kind while open, deleted on
// close, closed when the program exits.
#include <QWidget>
#include <cstdint>
#include <functional>

namespace tavo::sent {

class SentWindow : public QWidget {
public:
    SentWindow(std::uint8_t kind, const QString& title, QWidget* parent = nullptr);
    // Shows the window and puts it in front.
    void present();
};

// Runs fn on the GUI thread: at once when called there, else queued.
bool onGuiThread();
void postToGui(std::function<void()> fn);

}  // namespace tavo::sent

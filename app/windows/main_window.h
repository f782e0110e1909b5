#pragma once
// The main window: pages of the lists, status bar with the modem status words, the
// tray icon and the timer that closes the window once the program exits.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <mutex>
#include <vector>

class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QTreeWidget;

class QMouseEvent;

namespace tavo {

class MainWindow : public QMainWindow {
public:
    // shutdownRequest: starts the orderly shut-down (from the tray menu, the close box
    // without a tray, or a termination signal); the window closes once it is done.
    explicit MainWindow(std::function<void()> shutdownRequest, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Open step: first tick after one second, flags for the other threads.
    void openStep();
    // Lets the window close (after the shut-down) and closes it.
    void permitClose();

    // A balloon notice for the tray icon, shown by the next tick (any thread).
    static void requestBalloon(const QString& title, const QString& text);

    QTabWidget* sheet() const { return sheet_; }
    QString statusText() const;
    int timerInterval() const;
    bool trayShown() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPages();
    void buildTray();
    void tick();
    void refreshStatusBar();
    void showBalloons();

    std::function<void()> shutdownRequest_;
    QTabWidget* sheet_ = nullptr;
    QLabel* modemStatus_ = nullptr;
    QTimer* timer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool closePermitted_ = false;
    bool closing_ = false;
};

// The splash shown while the window sets itself up; closes after 3 s or on a click.
class SplashWindow : public QWidget {
public:
    SplashWindow();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// Text of the status bar's modem part: "M<n>: <word>" for each modem not switched off.
QString modemStatusText();

}  // namespace tavo

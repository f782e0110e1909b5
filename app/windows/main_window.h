#pragma once
// The main window: pages of the lists, status bar with the modem status words, the
// tray icon and the timer that closes the window once the program exits.
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/windows/list_look.h"

class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QTreeWidget;

class QMouseEvent;

namespace tavo {

class ListPage;
class ListRefresh;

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
    // The page of a list, and any page of the sheet by its name ("TAB_INBOX").
    ListPage* listPage(ListKind kind) const { return lists_[static_cast<size_t>(kind)]; }
    QWidget* page(const QString& name) const;
    // The refresh walk of the tick, and its visible-page number.
    void refreshLists();
    int visibleTab() const;
    // Re-fills a drop list of the contact form (rows 9 to 11 of the walk: DROP_PROPINSI, ...).
    void setDropListRefill(std::function<void(int)> refill) { dropListRefill_ = std::move(refill); }
    // Headers of the contact list's ten own fields from their captions.
    void labelContactFields();
    QString statusText() const;
    int timerInterval() const;
    bool trayShown() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPages();
    void rereadList(ListKind kind);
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
    std::array<ListPage*, LIST_COUNT> lists_{};
    std::unique_ptr<ListRefresh> refresh_;
    std::function<void(int)> dropListRefill_;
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

// Text of the status bar's modem part: "M<n>: <word>" for each modem not switched off,
// with the signal of modems 1 to 8 beside it ("M1: Ready 23").
QString modemStatusText();
// Signal text of a modem: the signal as a whole number, "??" for 0.
QString modemSignalText(int modem);
// Lowest id of a list's day filter ("(INBLISTTPS:id_inbox >= 120)" gives 120; none 0).
qint64 dayFilterMinId(const QString& filter);

}  // namespace tavo

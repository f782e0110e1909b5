#pragma once
// "Status Modem": one tile per modem, refreshed every two seconds; the tiles are also the
// modems' switches (click commands and a menu). One class for the whole family.
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "smssettings/modem_status.h"
#include "smssettings/windows/settings_window.h"

class QMenu;
class QAction;
class QTimer;
class QScrollArea;

namespace tavo::harlok {

struct StatusFamily {
    const char* name;   // window name in the window table
    const char* title;  // window title
    int rows;
    int columns;
    QSize tileSize;  // pixels
    int stateY;      // top of the state text in the tile
    int pauseMs;     // pause before each modem when all modems are switched
    bool quotaTexts;
};
const StatusFamily& familyVelmor16();
const StatusFamily& familyVelmor32();
const StatusFamily& familyVelmor64();
const StatusFamily& familyVelmor256();
const StatusFamily& familyTorvask8();

class StatusWindow;

// One tile: its picture and three texts, focusable; clicks and keys go to the window.
class ModemTile : public QWidget {
public:
    ModemTile(StatusWindow* window, int modem, const StatusFamily& family, QWidget* parent);
    int modem() const { return modem_; }
    const TileView& view() const { return view_; }
    // Writes only what changed; true when something did.
    bool setView(const TileView& v);
    int repaints() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    StatusWindow* window_;
    int modem_;
    const StatusFamily& family_;
    TileView view_;
    int repaints_ = 0;
};

class StatusWindow : public SettingsWindow {
public:
    explicit StatusWindow(const StatusFamily& family, QWidget* parent = nullptr);
    ~StatusWindow() override;

    const StatusFamily& family() const { return family_; }
    ModemTile* tile(int modem) const;
    int tileCount() const { return int(tiles_.size()); }
    // One refresh of every tile (the timer's work); stops early on close or exit.
    void refreshTiles();
    // The clock the quota texts count with (tests move it).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The four clicks.
    void leftClick(int modem);
    void rightClick(int modem, const QPoint& globalPos);
    void ctrlClick(int modem);
    void ctrlShiftClick(int modem);
    // A menu command by its item name ("modem", "cek_pulsa", ...).
    void runCommand(const QString& item, int modem);
    // The menu as it would open for modem (texts set), for tests and the keyboard.
    QMenu* prepareMenu(int modem);
    bool allSwitchRunning() const { return allRunning_; }
    // Moves the focus in the grid.
    void moveFocus(int modem, int dRow, int dColumn);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void tick();
    void runAllSwitch();
    void allSwitchStep();

    const StatusFamily& family_;
    std::vector<ModemTile*> tiles_;
    QTimer* timer_ = nullptr;
    QMenu* menu_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool closing_ = false;
    bool refreshing_ = false;
    std::function<QDateTime()> now_;
    // All-modems switch in progress.
    bool allRunning_ = false;
    bool allOn_ = false;
    int allNext_ = 0;
    QTimer* allTimer_ = nullptr;
};

}  // namespace tavo::harlok

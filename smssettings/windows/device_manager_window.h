#pragma once
// "Device manager": the serial ports of this machine and the modem set to each.
#include <QPointer>
#include <thread>

#include "smssettings/windows/settings_window.h"

class QTreeWidget;
class QPushButton;

namespace tavo::harlok {

class DeviceManagerWindow : public SettingsWindow {
public:
    explicit DeviceManagerWindow(QWidget* parent = nullptr);
    ~DeviceManagerWindow() override;

    QTreeWidget* portList() const { return list_; }
    QPushButton* refreshButton() const { return refresh_; }
    // True while the ports are being listed.
    bool listing() const { return listing_; }
    // Lists the ports on a worker thread; a second call while it runs does nothing.
    void refresh();

private:
    void show(const QStringList& ports);

    QTreeWidget* list_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLabel* state_ = nullptr;
    bool listing_ = false;
    std::thread worker_;  // joined when the window goes
};

}  // namespace tavo::harlok

#pragma once
// "Status Modem" (older form): a panel per modem 1 to 8, refreshed every three seconds.
#include <QDateTime>
#include <array>
#include <functional>

#include "smssettings/windows/settings_window.h"

class QProgressBar;
class QPushButton;
class QTimer;

namespace tavo::harlok {

class StatusOldWindow : public SettingsWindow {
public:
    static constexpr int PANELS = 8;
    explicit StatusOldWindow(QWidget* parent = nullptr);

    void refreshPanels();
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    QString statusText(int n) const { return status_[n]; }
    QString quotaText(int n) const { return quota_[n]; }
    QString operatorText(int n) const { return operator_[n]; }
    QString numberText(int n) const { return number_[n]; }
    QString signalText(int n) const;
    int slotsShown(int n) const;
    // 0 none, 1 the switched-off picture, 2 the switched-on picture.
    int pictureShown(int n) const { return picture_[n]; }
    int pictureChanges(int n) const { return pictureChanges_[n]; }
    QPushButton* settingButton(int n) const { return setting_[n]; }
    QPushButton* closeButton() const { return close_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void tick();
    void show(int n);

    std::function<QDateTime()> now_;
    std::array<QString, PANELS + 1> status_, number_, operator_, quota_;
    std::array<int, PANELS + 1> picture_{};
    std::array<int, PANELS + 1> pictureChanges_{};
    std::array<QLabel*, PANELS + 1> image_{}, signal_{}, statusLabel_{}, numberLabel_{}, operatorLabel_{}, quotaLabel_{};
    std::array<QProgressBar*, PANELS + 1> bar_{};
    std::array<QPushButton*, PANELS + 1> setting_{};
    QPushButton* close_ = nullptr;
    QTimer* timer_ = nullptr;
    bool closing_ = false;
};

}  // namespace tavo::harlok

#pragma once
// "Template": one SMS template made or changed.
#include "smssettings/windows/settings_window.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavo::harlok {

class TemplateWindow : public SettingsWindow {
public:
    // mode 1 changes the template with that id, 0 makes a new one; others save nothing.
    TemplateWindow(int mode, qint64 id, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* textField() const { return text_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void applyLabels() override;

private:
    void load();
    void save();

    int mode_;
    qint64 id_;
    QLabel* titleLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace tavo::harlok

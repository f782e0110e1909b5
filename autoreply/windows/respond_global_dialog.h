#pragma once
// The keyword rules' global settings: the rejection reply, the channel of the answers
// and the guard against sending the same answer again. Modal; writes on Save only.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavo {
class PlaceholderMenu;
}

namespace tavo::lomitar {

class RespondGlobalDialog : public QDialog {
public:
    explicit RespondGlobalDialog(QWidget* parent = nullptr);

    QPlainTextEdit* replyBox() const { return reply_; }
    QRadioButton* sameModemRadio() const { return same_; }
    QRadioButton* fixedModemRadio() const { return fixed_; }
    QComboBox* channelBox() const { return channelBox_; }
    QLabel* hintLabel() const { return hint_; }
    QCheckBox* skipBox() const { return skip_; }
    QSpinBox* hoursBox() const { return hours_; }
    QPushButton* saveButton() const { return save_; }
    PlaceholderMenu* placeholders() const { return menu_; }
    long channel() const { return channel_; }
    // Presses " &Simpan": true when every key was written.
    bool save();

private:
    void channelChosen(const QString& text);

    long channel_ = 0;
    QPlainTextEdit* reply_ = nullptr;
    QRadioButton* same_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QComboBox* channelBox_ = nullptr;
    QLabel* hint_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QSpinBox* hours_ = nullptr;
    QPushButton* save_ = nullptr;
    PlaceholderMenu* menu_ = nullptr;
};

}  // namespace tavo::lomitar

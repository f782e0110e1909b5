#pragma once
// The modal prompt for the delete-SMS password: before a deletion of SMS (kind 88) and
// before the protection settings are changed (kind 89).
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

class DeletePasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { DeleteSms, ChangeSettings };
    explicit DeletePasswordDialog(Purpose purpose, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return password_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* promptLabel() const { return prompt_; }
    // 1 once the right password was entered, else 0.
    std::uint8_t result8() const { return result_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void confirm();
    void applyLanguage();

    Purpose purpose_;
    std::uint8_t result_ = 0;
    QLabel* image_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Both prompts in the window table (runModalWindow by name).
void registerPasswordPrompts();

}  // namespace tavo

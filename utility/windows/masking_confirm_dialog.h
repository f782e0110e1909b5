#pragma once
// Confirmation before a paid masking SMS is sent: the user retypes a random number.
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

class MaskingConfirmDialog : public QDialog {
public:
    explicit MaskingConfirmDialog(QWidget* parent = nullptr);
    int shownNumber() const { return number_; }
    QLineEdit* entry() const { return entry_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void newNumber();
    void onContinue();

    int number_ = 0;
    QLabel* numberLabel_;
    QLineEdit* entry_;
    QPushButton* continue_;
    QPushButton* cancel_;
};

// 1 to send, 0 not to send (modal, on the GUI thread).
std::uint8_t KONFIRMASI_KIRIM_SMS_MASKING();

}  // namespace tavo

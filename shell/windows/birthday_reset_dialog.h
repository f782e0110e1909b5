#pragma once
// "Reset SMS Ulang Tahun": empties the birthday marks of today's contacts or of all
// contacts and runs the birthday job at once.
#include <QDialog>

class QLabel;
class QPushButton;

namespace tavo {

class BirthdayResetDialog : public QDialog {
    Q_OBJECT
public:
    explicit BirthdayResetDialog(QWidget* parent = nullptr);

    QPushButton* todayButton() const { return today_; }
    QPushButton* allButton() const { return all_; }
    QLabel* firstLine() const { return lines_[0]; }

    // Runs one reset; true when it succeeded (the window then closes).
    bool reset(bool todayOnly);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLanguage(bool english);

    QLabel* lines_[3] = {};
    QPushButton* today_ = nullptr;
    QPushButton* all_ = nullptr;
    bool english_ = false;
    bool switched_ = false;  // the language was switched while open
};

}  // namespace tavo

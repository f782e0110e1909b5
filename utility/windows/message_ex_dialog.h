#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace tavo {

// The message box window: kind picture, text, one or two buttons, optional time-out
// counted down in the title. result(): 1 or 2 for the button, 0 otherwise.
class MessageExDialog : public QDialog {
    Q_OBJECT
public:
    MessageExDialog(const QString& message, const QString& caption, long kind, const QString& buttons,
                    std::uint8_t defaultButton, long timeout, QWidget* parent = nullptr);

    std::uint8_t answer() const { return answer_; }
    QPushButton* button1() const { return button1_; }
    QPushButton* button2() const { return button2_; }
    QLabel* textLabel() const { return text_; }
    // One second of the box's timer (public so tests can step it).
    void tick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void press(std::uint8_t which);

    QString caption_;
    long timeout_ = 0;
    long counter_ = 0;
    std::uint8_t default_ = 0;
    std::uint8_t answer_ = 0;
    QLabel* text_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tavo

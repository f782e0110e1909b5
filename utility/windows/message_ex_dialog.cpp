/*
 * Shows a message with one or two buttons and keeps the choice both in answer_ and in the dialog
 * result. A one-second timer started in the constructor drives tick(), which counts down the
 * optional time-out in the title and also polls the program's exit flag. Either of these closes
 * the box with 0, while a button closes it through press() with 1 or 2.
 */
#include "utility/windows/message_ex_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/glo.h"

namespace tavo {

MessageExDialog::MessageExDialog(const QString& message, const QString& caption, long kind, const QString& buttons,
                                 std::uint8_t defaultButton, long timeout, QWidget* parent)
    : QDialog(parent), caption_(caption), timeout_(timeout), default_(defaultButton) {
    setObjectName(QStringLiteral("MessageEX"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose, false);

    QStyle::StandardPixmap pix = QStyle::SP_MessageBoxInformation;
    if (kind == 2) pix = QStyle::SP_MessageBoxQuestion;
    if (kind == 3) pix = QStyle::SP_MessageBoxWarning;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(style()->standardIcon(pix).pixmap(64, 64));
    // Records the kind the picture stands for: 2 and 3 are kept and every other value becomes 1,
    // in step with the choice of pixmap above.
    picture->setProperty("kind", QVariant::fromValue<qlonglong>(kind == 2 || kind == 3 ? kind : 1));

    text_ = new QLabel(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QString text1 = QStringLiteral("Okay");
    QString text2;
    if (!buttons.isEmpty()) {
        // Splits at the first bar: "Ya|Tidak" gives "Ya" and "Tidak". Without a bar the whole
        // string is the first caption, and each caption is cut to 20 characters.
        const int bar = buttons.indexOf('|');
        text1 = (bar < 0 ? buttons : buttons.left(bar)).left(20);
        if (bar >= 0) text2 = buttons.mid(bar + 1).left(20);
    }
    button1_ = new QPushButton(text1, this);
    button1_->setObjectName(QStringLiteral("button1"));
    button2_ = new QPushButton(text2, this);
    button2_->setObjectName(QStringLiteral("button2"));
    // The second button is created even when unused, so button2_ is valid in either case; without
    // a bar it is just hidden.
    button2_->setVisible(buttons.contains('|'));
    connect(button1_, &QPushButton::clicked, this, [this] { press(1); });
    connect(button2_, &QPushButton::clicked, this, [this] { press(2); });

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button1_);
    row->addWidget(button2_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(row);

    if (default_ == 1) button1_->setDefault(true);
    if (default_ == 2) button2_->setDefault(true);
    counter_ = timeout_;
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MessageExDialog::tick);
    timer_->start();
}

// Gives the keyboard focus to the default button once the base class has handled the show. With a
// value other than 1 or 2 the focus is left to Qt.
void MessageExDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (default_ == 1) button1_->setFocus();
    if (default_ == 2) button2_->setFocus();
}

void MessageExDialog::tick() {
    // Stopped while the tick is handled. The branches that close the box return with it stopped,
    // and only the path that keeps the box open starts it again.
    timer_->stop();
    if (timeout_ != 0) {
        // With a time-out of 3 the ticks show 3, 2 and 1 and the fourth one closes the box, so it
        // stays about four seconds. A time-out of 0 means no limit.
        if (counter_ != 0) {
            setWindowTitle(caption_.trimmed() + QStringLiteral(" | timeout ") + QString::number(counter_));
            --counter_;
        } else {
            answer_ = 0;
            done(0);
            return;
        }
    }
    // Checked with or without a time-out, so a box that would wait forever still goes away at the
    // next tick after the flag is set.
    if (glo::FLAG_EXIT_PROGRAM.load()) {
        answer_ = 0;
        done(0);
        return;
    }
    timer_->start();
}

void MessageExDialog::press(std::uint8_t which) {
    // Set before done(), which ends exec() and emits finished(), so that whoever reacts to those
    // already reads the right answer.
    answer_ = which;
    done(which);
}

}  // namespace tavo

/*
 * Builds a modal question that lets a paid SMS go ahead only when the user has copied a random
 * number by hand. newNumber() draws the number and shows it, and onContinue() compares the typed
 * text with it, closing the dialog on a match and drawing another number otherwise. The free
 * function at the end runs the dialog and turns its result into 1 or 0.
 */
#include "utility/windows/masking_confirm_dialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "utility/vum.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"

namespace tavo {

MaskingConfirmDialog::MaskingConfirmDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Konfirmasi Pengiriman SMS"));
    new FocusBox(this);
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"Anda hendak mengirim SMS Masking.",
                             "SMS Masking merupakan SMS berbayar dan dikirim menggunakan internet.",
                             "Jika yakin, ketik nomor dibawah ini, lalu tekan tombol Lanjutkan."})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    numberLabel_ = new QLabel(this);
    QFont f = numberLabel_->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    numberLabel_->setFont(f);
    numberLabel_->setAccessibleName(QStringLiteral("Nomor konfirmasi"));
    layout->addWidget(numberLabel_);
    entry_ = new QLineEdit(this);
    entry_->setMaxLength(10);
    entry_->setAccessibleName(QStringLiteral("Ketik nomor"));
    layout->addWidget(entry_);
    auto* buttons = new QHBoxLayout;
    continue_ = new QPushButton(QStringLiteral(" &Lanjutkan"), this);
    continue_->setAccessibleName(QStringLiteral("Lanjutkan"));
    cancel_ = new QPushButton(QStringLiteral("Batal"), this);
    cancel_->setAccessibleName(QStringLiteral("Batal"));
    continue_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    buttons->addStretch();
    buttons->addWidget(continue_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(continue_, &QPushButton::clicked, this, &MaskingConfirmDialog::onContinue);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the entry moves on to the next control.
    connect(entry_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    closeOnExitFlag(this);
    // Has to follow the creation of numberLabel_, because newNumber() writes into that label.
    newNumber();
    entry_->setFocus();
}

void MaskingConfirmDialog::newNumber() {
    // The upper bound is exclusive, so the number runs from 1 to 10000 and fits easily in the ten
    // characters of the entry.
    number_ = int(QRandomGenerator::global()->bounded(1, 10001));
    numberLabel_->setText(QString::number(number_));
}

void MaskingConfirmDialog::onContinue() {
    // The comparison is between texts: " 42 " matches 42 because outer blanks are trimmed, but
    // "042" does not, and neither does an empty entry.
    if (entry_->text().trimmed() == QString::number(number_)) {
        accept();
        return;
    }
    MESSAGEEX(QStringLiteral("Nomor tidak sama.\r\nUlangi sekali lagi."), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    // A failed try also replaces the number, so the user has to read the label again.
    newNumber();
    entry_->clear();
    entry_->setFocus();
}

std::uint8_t KONFIRMASI_KIRIM_SMS_MASKING() {
    MaskingConfirmDialog d;
    // Batal, Escape and the window's close button all end as Rejected and so give 0.
    return d.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace tavo

/*
 * Asks for the lock password and reports 1 when it was accepted, 0 when the dialog was left in
 * another way. onOk() hands the typed text to lockPasswordMatches() and closes the dialog only on
 * a match. The last function registers this dialog and the modem one under their window kinds,
 * with small adapters that turn a list of string arguments into a call and the outcome into a
 * number.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "utility/lock_password.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {

PasswordDialog::PasswordDialog(bool lockMode, QWidget* parent) : QDialog(parent) {
    ADD_THREAD_RECORD(WINDOW_KIND_GET_PASSWORD, this);
    new FocusBox(this);
    if (lockMode) {
        // The rest of the program is locked: this one must stay in reach above it.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Blocks input to the program's other windows while this one is open. Like the window flag
        // it belongs before the dialog is shown, since a change of modality on a visible window
        // has no effect until it is hidden and shown again.
        setWindowModality(Qt::ApplicationModal);
    }
    setWindowTitle(tr2(QStringLiteral("Proteksi"), QStringLiteral("Password Protection")));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    auto* prompt = new QLabel(tr2(QStringLiteral("Ketik password untuk mengakses."), QStringLiteral("Type password to access.")), this);
    fields->addWidget(prompt);
    entry_ = new QLineEdit(this);
    entry_->setMaxLength(20);
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setAccessibleName(QStringLiteral("Password"));
    // Links the prompt to the entry, so accessibility tools can present it as the label of that
    // field.
    prompt->setBuddy(entry_);
    fields->addWidget(entry_);
    row->addLayout(fields, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral(" &OK"), this);
    ok_->setAccessibleName(QStringLiteral("OK"));
    ok_->setDefault(true);  // Enter in the entry presses it
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &PasswordDialog::onOk);
    closeOnExitFlag(this);
    entry_->setFocus();
}

void PasswordDialog::onOk() {
    if (lockPasswordMatches(entry_->text(), LockPasswordBlanks::Both)) {
        accept();
        return;
    }
    MESSAGEEX(tr2(QStringLiteral("Password salah!"), QStringLiteral("Wrong Password!")), QStringLiteral("Tavo-SMS"),
              MSG_EXCLAMATION);
    // The dialog stays open after a wrong password with the old text selected, so the next key
    // typed replaces it.
    entry_->selectAll();
    entry_->setFocus();
}

std::uint8_t GET_PASSWORD(std::uint8_t lockMode) {
    // A window without a parent that lives on the stack and is gone when the function returns.
    // exec() makes it modal even when lockMode is 0; lock mode adds staying on top.
    PasswordDialog d(lockMode != 0);
    return d.exec() == QDialog::Accepted ? 1 : 0;
}

void registerSmallDialogs() {
    registerModalWindow(WINDOW_KIND_GET_PASSWORD, QStringLiteral("GET_PASSWORD"), [](const QStringList& args) -> long {
        // value(0) gives an empty string for an empty list and toInt() gives 0 for text that is no
        // number, so a missing or unreadable argument opens the dialog without lock mode.
        return GET_PASSWORD(std::uint8_t(args.value(0).trimmed().toInt()));
    });
    registerModalWindow(WINDOW_KIND_GET_TANGGAL_JAM_MODEM, QStringLiteral("GET_TANGGAL_JAM_MODEM"),
                        [](const QStringList& args) -> long {
                            // Only whether a modem was returned reaches the caller: 1 for a
                            // non-empty MODEM, 0 for an empty one.
                            return GET_TANGGAL_JAM_MODEM(args.value(0)).MODEM.isEmpty() ? 0 : 1;
                        });
}

}  // namespace tavo

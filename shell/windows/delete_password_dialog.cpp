/*
 * Asks for the password that guards SMS deletion, and reports 1 for a match or 0 for a wrong or
 * cancelled entry. One dialog class serves both purposes; the purpose selects the object name,
 * icon and texts. The two PASSWORD_ functions go through runPrompt, which records the window, runs
 * it modally and reads the result. registerPasswordPrompts offers the same functions by name,
 * which is how the settings dialog reaches its prompt.
 */
#include "shell/windows/delete_password_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/windows/focus_box.h"
#include "shell/delete_password.h"
#include "shell/key_nav.h"
#include "shell/zarn.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"

namespace tavo {

DeletePasswordDialog::DeletePasswordDialog(Purpose purpose, QWidget* parent) : QDialog(parent), purpose_(purpose) {
    setObjectName(purpose == Purpose::DeleteSms ? QStringLiteral("PASSWORD_HAPUS_SMS")
                                                : QStringLiteral("PASSWORD_HAPUS_SMS_RUBAH_SETING"));
    setModal(true);
    auto* outer = new QHBoxLayout(this);
    image_ = new QLabel(this);
    const auto icon = purpose == Purpose::DeleteSms ? QStyle::SP_TrashIcon : QStyle::SP_MessageBoxWarning;
    image_->setPixmap(style()->standardIcon(icon).pixmap(48, 48));
    outer->addWidget(image_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    prompt_ = new QLabel(this);
    password_ = new QLineEdit(this);
    // The same limit as the delete-password entries of the settings dialog, so a password set
    // there can be typed here in full.
    password_->setMaxLength(20);
    password_->setMinimumWidth(password_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    password_->setEchoMode(QLineEdit::Password);
    prompt_->setBuddy(password_);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setAccessibleName(QStringLiteral("OK"));
    // Enter in the password field presses OK.
    ok_->setDefault(true);
    column->addWidget(prompt_);
    column->addWidget(password_);
    column->addWidget(ok_, 0, Qt::AlignRight);
    outer->addLayout(column);
    applyLanguage();
    connect(ok_, &QPushButton::clicked, this, &DeletePasswordDialog::confirm);
    new FocusBox(this);
    auto* keyNav = new KeyNavClass(this);
    keyNav->Init(0);

    closeOnExitFlag(this);
}

void DeletePasswordDialog::applyLanguage() {
    // A language value other than BAHASA_INGGRIS gives the Indonesian texts.
    const bool english = glo::BAHASA.get() == glo::BAHASA_INGGRIS;
    const bool del = purpose_ == Purpose::DeleteSms;
    setWindowTitle(del ? (english ? QStringLiteral("Password Protection") : QStringLiteral("Proteksi Hapus SMS"))
                       : (english ? QStringLiteral("Type password...") : QStringLiteral("Inputkan password...")));
    prompt_->setText(del ? (english ? QStringLiteral("Type the password to delete SMS.")
                                    : QStringLiteral("Ketik password untuk menghapus SMS."))
                         : (english ? QStringLiteral("Type the password to change settings.")
                                    : QStringLiteral("Ketikkan password untuk merubah seting Proteksi Hapus SMS.")));
    password_->setAccessibleName(prompt_->text());
}

// The language is read again at each activation, so a change made in another window shows when the
// user comes back. The typed password is left alone.
void DeletePasswordDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) applyLanguage();
    QDialog::changeEvent(event);
}

// A wrong password keeps the dialog open with result_ still 0, so the user can try again or close
// it.
void DeletePasswordDialog::confirm() {
    if (!deletePasswordMatches(password_->text(), glo::PASSWORD_HAPUS_SMS.get())) {
        MESSAGEEX(QStringLiteral("Password salah!"), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
        return;
    }
    // Set before accept ends the modal loop, because runPrompt reads it right after exec returns.
    result_ = 1;
    accept();
}

namespace {

// Closing the dialog without a match needs no special case: result_ starts at 0. The answer is
// read while the local dialog still exists.
std::uint8_t runPrompt(DeletePasswordDialog::Purpose purpose, std::uint8_t kind) {
    DeletePasswordDialog dialog(purpose);
    const long id = ADD_THREAD_RECORD(kind, &dialog);
    dialog.exec();
    HAPUS_THREAD_RECORD(id);
    return dialog.result8();
}

}  // namespace

std::uint8_t PASSWORD_HAPUS_SMS() { return runPrompt(DeletePasswordDialog::Purpose::DeleteSms, 88); }

std::uint8_t PASSWORD_HAPUS_SMS_RUBAH_SETING() {
    return runPrompt(DeletePasswordDialog::Purpose::ChangeSettings, 89);
}

// The window table works with long results, so the 0 or 1 is widened.
// SettingsDialog::unlockProtection looks up the second name and goes on when the answer is 1.
void registerPasswordPrompts() {
    registerModalWindow(88, QStringLiteral("PASSWORD_HAPUS_SMS"), [](const QStringList&) { return long(PASSWORD_HAPUS_SMS()); });
    registerModalWindow(89, QStringLiteral("PASSWORD_HAPUS_SMS_RUBAH_SETING"),
                        [](const QStringList&) { return long(PASSWORD_HAPUS_SMS_RUBAH_SETING()); });
}

}  // namespace tavo

// The login dialog (asks for an account and returns it), the send confirmation dialog and
// the library's empty main window.
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "common/glo_masking.h"
#include "masking/mask.h"
#include "masking/windows/provider_list.h"
#include "utility/vum.h"
#include "database/windows/focus_box.h"
#include "utility/windows/exit_close.h"

namespace tavo {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

QString t(const char* key, const char* text) {
    return GL(QStringLiteral("Masking"), QLatin1String(key), QString::fromUtf8(text));
}

// The label takes its parent from the form, so the form must already be in the dialog's layout.
// Both dialogs therefore call addLayout before their first addField.
void addField(QFormLayout* form, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, form->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(caption.trimmed());
    form->addRow(label, field);
}

// Enter moves to the next field, and presses a focused button.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, so QDialog does not also act on Enter by pressing a default
    // button. Everything else returns false and takes its normal way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // Buttons have to be tested first: a QPushButton is a QWidget too, and the branch below
        // would just move the focus on instead of clicking.
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            button->click();
            return true;
        }
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
};

// Asks for provider, user and password, starting from a given label and user with the password
// left blank. The account is handed over through result, which login() fills once the three fields
// have text.
class LoginDialog : public QDialog {
public:
    LoginDialog(const QString& label, const QString& user) {
        setObjectName(QStringLiteral("MASKING_LOGIN"));
        setWindowTitle(t("JudulLogin", "Login Akun Masking"));
        new FocusBox(this);
        closeOnExitFlag(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(t("PerluLogin", "Diperlukan login untuk mengakses akun SMS Masking."), this));
        auto* form = new QFormLayout;
        layout->addLayout(form);
        provider_ = new QComboBox(this);
        user_ = new QLineEdit(this);
        user_->setMaxLength(30);
        password_ = new QLineEdit(this);
        password_->setMaxLength(30);
        password_->setEchoMode(QLineEdit::Password);
        addField(form, t("Provider", "Provider :"), provider_);
        addField(form, t("NamaUser", "Nama User :"), user_);
        addField(form, t("Password", "Password :"), password_);
        auto* buttons = new QHBoxLayout;
        auto* login = new QPushButton(t("Login", " &Login"), this);
        auto* leave = new QPushButton(t("Keluar", " &Keluar"), this);
        // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
        // With this off, Enter is left to the EnterMovesOn filter.
        login->setAutoDefault(false);
        leave->setAutoDefault(false);
        buttons->addStretch();
        buttons->addWidget(login);
        buttons->addWidget(leave);
        layout->addLayout(buttons);

        rows_ = mask::loginProviders();
        mask::fillProviderCombo(provider_, rows_);
        provider_->setCurrentIndex(provider_->findText(label));
        // Relies on the combo box holding the rows in the order of rows_, so that index 2 means
        // rows_[2]. A label that is not found gives index -1 and an empty address.
        address_ = provider_->currentIndex() >= 0 ? rows_[provider_->currentIndex()].address : QString();
        user_->setText(user);

        auto* enter = new EnterMovesOn(this);
        // Enter is handled just for the widgets in this list, so a new field must be added here as
        // well. One filter object serves them all and is freed with the dialog.
        for (QWidget* w : std::initializer_list<QWidget*>{provider_, user_, password_, login, leave})
            w->installEventFilter(enter);
        // activated is emitted for a choice by the user, not for the setCurrentIndex above, which
        // is why the first address is set separately.
        connect(provider_, &QComboBox::activated, this,
                [this](int i) { address_ = mask::addressOfChosenLabel(rows_, provider_->itemText(i)); });
        connect(login, &QPushButton::clicked, this, &LoginDialog::login);
        connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Stays as default-built unless login() succeeds; MASKING_LOGIN reads it after exec() has
    // returned.
    mask::LoginResult result;

private:
    void login() {
        if (provider_->currentText().isEmpty() || user_->text().isEmpty() || password_->text().isEmpty()) {
            MESSAGEEX(t("LoginKosong", "Provider, nama user dan password harap diisi."), kCaption, 0);
            return;
        }
        // Filled before accept(), so it is complete by the time exec() returns to the caller.
        result = {provider_->currentText(), user_->text(), password_->text(), address_};
        accept();
    }

    QVector<mask::ProviderRow> rows_;
    QString address_;
    QComboBox* provider_;
    QLineEdit* user_;
    QLineEdit* password_;
};

// Makes the user copy a random code before masked SMS are sent. Account fields are filled from the
// stored settings, and the dialog gives back nothing but accepted or rejected.
class ConfirmDialog : public QDialog {
public:
    ConfirmDialog() {
        setObjectName(QStringLiteral("MASKING_KONFIRMASI_PENGIRIMAN_SMS"));
        setWindowTitle(t("JudulKonfirmasi", "Konfirmasi Pengiriman SMS Masking"));
        new FocusBox(this);
        closeOnExitFlag(this);
        auto* layout = new QVBoxLayout(this);
        for (const QString& text :
             {t("Konfirmasi1", "Anda hendak melakukan pengiriman SMS menggunakan Masking (id sender)."),
              t("Konfirmasi2", "Diperlukan akses ke akun provider SMS masking. Akun ini bisa anda seting pada menu File "
                               "/ Konfigurasi Program.")}) {
            auto* label = new QLabel(text, this);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        auto* form = new QFormLayout;
        layout->addLayout(form);
        provider_ = new QComboBox(this);
        // Editable so that setCurrentText below can show a stored provider missing from the list;
        // a fixed list would ignore a text it does not hold.
        provider_->setEditable(true);
        mask::fillProviderCombo(provider_, mask::confirmProviders());
        user_ = new QLineEdit(this);
        password_ = new QLineEdit(this);
        password_->setEchoMode(QLineEdit::Password);
        // The upper bound of bounded() is exclusive, so the number lies between 1 and 10000. The
        // label's text is the one place the code is kept, and okay() compares against it.
        code_ = new QLabel(mask::confirmationCode(static_cast<int>(QRandomGenerator::global()->bounded(1, 10001))), this);
        typed_ = new QLineEdit(this);
        typed_->setMaxLength(10);
        addField(form, t("Provider", "Provider :"), provider_);
        addField(form, t("NamaUser", "Nama User :"), user_);
        addField(form, t("Password", "Password :"), password_);
        addField(form, t("KodeAcak", "Kode acak : "), code_);
        addField(form, t("InputKode", "Inputkan kode acak diatas : "), typed_);

        provider_->setCurrentText(glom::MASKING_PROVIDER.get());
        user_->setText(glom::MASKING_USER.get());
        password_->setText(glom::MASKING_PASSWORD.get());
        // Stored values are locked and empty ones can be typed: with provider and user stored but
        // no password, just the password field is open. This must come after the fields are
        // filled, and it is decided once, so a field does not lock while the user is typing in it.
        provider_->setEnabled(provider_->currentText().isEmpty());
        user_->setEnabled(user_->text().isEmpty());
        password_->setEnabled(password_->text().isEmpty());

        auto* buttons = new QHBoxLayout;
        auto* okay = new QPushButton(t("Okay", " O&kay"), this);
        auto* cancel = new QPushButton(t("Batal", " &Batal"), this);
        buttons->addStretch();
        buttons->addWidget(okay);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(okay, &QPushButton::clicked, this, &ConfirmDialog::okay);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The code is the one entry needed when the account is fully stored, so typing can start
        // there.
        typed_->setFocus();
    }

private:
    // Checks the account fields first and the code second. Either failure shows a message and
    // leaves the dialog open with the same code for another try.
    void okay() {
        if (provider_->currentText().trimmed().isEmpty() || user_->text().trimmed().isEmpty() ||
            password_->text().trimmed().isEmpty()) {
            MESSAGEEX(t("KonfirmasiKosong", "Provider, nama user dan password harap diisi terlebih dahulu."), kCaption,
                      MSG_EXCLAMATION);
            return;
        }
        // Spaces around the typed code do not matter, but upper and lower case do.
        if (typed_->text().trimmed() != code_->text().trimmed()) {
            MESSAGEEX(t("KodeTidakSama", "Kode acak yang di-input-kan tidak sama."), kCaption, MSG_EXCLAMATION);
            return;
        }
        accept();
    }

    QComboBox* provider_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLabel* code_;
    QLineEdit* typed_;
};

}  // namespace

// Blocks until the dialog closes. Leaving without a login returns a default-built result, so
// callers have to look at its contents to tell the two apart.
mask::LoginResult MASKING_LOGIN(const QString& label, const QString& user) {
    LoginDialog dialog(label, user);
    dialog.exec();
    return dialog.result;
}

// True just for an accepted dialog; the cancel button, Escape and closing the window all give
// false.
bool MASKING_KONFIRMASI_PENGIRIMAN_SMS() {
    ConfirmDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

void MAIN_MASK() {
    // Created on the heap because show() returns at once: a local dialog would be destroyed at the
    // end of this function. WA_DeleteOnClose frees it when it is closed.
    auto* window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Main_Mask"));
    closeOnExitFlag(window);
    window->show();
}

}  // namespace tavo

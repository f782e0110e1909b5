/*
 * Lets the user view, test and save the account used for masked SMS. The constructor fills the
 * fields from the shared settings in glom, and the slots then work on the fields and on the
 * address that belongs to the chosen provider. A test sends the values as typed, without saving
 * them, and reads its outcome back from glom; saving writes to the settings store first and to
 * glom afterwards. Since a test affects the shared balance, closing the dialog after an unsaved
 * test asks for the saved account's balance again. The functions at the end open the dialog
 * directly or through the window registry.
 */
#include "masking/windows/account_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/glo_masking.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "masking/mask.h"
#include "utility/number_text.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/windows/exit_close.h"

namespace tavo::mask {
namespace {

inline constexpr std::uint8_t KIND_AKUN_MASKING = 122;
const QString kCaption = QStringLiteral("Tavo-SMS");

QString t(const char* key, const char* text) {
    return GL(QStringLiteral("Masking"), QLatin1String(key), QString::fromUtf8(text));
}

// Tooltip texts are written with CR LF; this leaves plain line feeds. The parameter is a copy, so
// replacing in place does not touch the caller's string.
QString lines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Ties caption and field together: a mnemonic in the caption would focus the field, and screen
// readers get the caption as its name. Captions carry padding, so "User : " becomes "User :".
QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    field->setAccessibleName(caption.trimmed());
    return label;
}

}  // namespace

AccountWindow::AccountWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KONFIGURASI_AKUN_MASKING"));
    setWindowTitle(t("JudulSeting", "Seting SMS Masking"));
    new FocusBox(this);
    closeOnExitFlag(this);
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, t("TabAkun", "Akun SMS Masking"));
    outer->addWidget(tabs);

    auto* layout = new QVBoxLayout(page);
    for (const QString& text :
         {t("Keterangan1", "SMS Masking memungkinkan pengiriman SMS menggunakan ID Sender. Pada HP Penerima, identitas "
                           "pengirim yang tertampil bukanlah nomor kartu. Contoh identitas pengirim seperti Telkomsel, "
                           "MKIOS, NOTICE, Public Info, News dll."),
          t("Keterangan2", "Tavo-SMS mengirimkan SMS Masking melalui API yang disediakan oleh Provider. Anda perlu "
                           "menyebutkan akun anda di Provider yang terdiri atas User dan Password.")}) {
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }

    auto* group = new QGroupBox(t("GrupAkun", " Akun Masking : "), page);
    auto* form = new QFormLayout(group);
    provider_ = new QComboBox(group);
    provider_->setToolTip(lines(t("TipProvider", "Pilih Provider SMS Masking\r\nsesuai dengan akun yang anda miliki.")));
    user_ = new QLineEdit(group);
    // The limit also applies to setText below: a stored user of 35 characters would appear, and be
    // saved, as its first 30.
    user_->setMaxLength(30);
    password_ = new QLineEdit(group);
    password_->setMaxLength(30);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(buddyLabel(t("ApiProvider", "API Provider :"), provider_, group), provider_);
    form->addRow(buddyLabel(t("User", "User : "), user_, group), user_);
    form->addRow(buddyLabel(t("Password", "Password :"), password_, group), password_);
    test_ = new QPushButton(t("TombolTes", " Tes koneksi dan cek token (saldo)"), group);
    form->addRow(QString(), test_);
    layout->addWidget(group);

    confirm_ = new QCheckBox(t("CekKonfirmasi", " Tampilkan dialog konfirmasi sebelum mengirimkan SMS Masking."), page);
    confirm_->setToolTip(lines(t("TipKonfirmasi", "Menampilkan dialog konfirmasi kepada pengguna\r\nsebelum mengirim SMS masking")));
    layout->addWidget(confirm_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(t("Simpan", " &Simpan"), this);
    auto* cancel = new QPushButton(t("Batal", " &Batal"), this);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // The stored account; a stored label outside the list is shown and kept.
    rows_ = accountProviders();
    // Label and address are read as a pair. address_ keeps the stored address until the user picks
    // a provider, so saving without a new choice writes the same address back.
    const QString stored = glom::MASKING_PROVIDER.get();
    address_ = glom::MASKING_PROVIDER_WEB_ADDRESS.get();
    // The extra row carries the stored address, so the label can still be looked up after the user
    // has picked another provider and returned. It has to be added before the combo box is filled
    // from rows_.
    if (!stored.isEmpty() && std::none_of(rows_.begin(), rows_.end(), [&](const ProviderRow& r) { return r.label == stored; }))
        rows_.push_back({stored, address_});
    fillProviderCombo(provider_, rows_);
    // findText gives -1 when nothing matches, which leaves the box without a selection;
    // testConnection then asks for a provider.
    provider_->setCurrentIndex(provider_->findText(stored));
    user_->setText(glom::MASKING_USER.get());
    password_->setText(glom::MASKING_PASSWORD.get());
    confirm_->setChecked(glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.get() == QLatin1String("Y"));

    // Connected to activated and clicked, which setCurrentIndex and setChecked do not emit.
    // Setting values from code therefore neither looks up the address anew nor asks the
    // confirmation question.
    connect(provider_, &QComboBox::activated, this, &AccountWindow::labelChosen);
    connect(test_, &QPushButton::clicked, this, &AccountWindow::testConnection);
    connect(confirm_, &QCheckBox::clicked, this, &AccountWindow::confirmToggled);
    connect(save_, &QPushButton::clicked, this, &AccountWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps address_ in step with the chosen label. It is cleared first, so the previous provider's
// address is gone before the lookup.
void AccountWindow::labelChosen(int index) {
    address_.clear();
    address_ = addressOfChosenLabel(rows_, provider_->itemText(index));
}

// Works on a trimmed copy of the fields, so input made of spaces counts as empty. The request runs
// behind a progress dialog and leaves its state, code and balance in glom, where they are read
// once the dialog has ended.
void AccountWindow::testConnection() {
    const Account account{provider_->currentText().trimmed(), user_->text().trimmed(), password_->text().trimmed(),
                          address_};
    if (account.label.isEmpty()) {
        MESSAGEEX(t("PilihProvider", "Pilih Provider SMS Masking terlebih dahulu."), kCaption, MSG_INFORMATION);
        return;
    }
    if (account.user.isEmpty() || account.password.isEmpty()) {
        MESSAGEEX(t("UserPasswordKosong",
                    "User atau Password tidak diisi.\r\nPastikan User dan Password diisi dengan sebenarnya agar dapat "
                    "terhubung ke provider SMS Masking."),
                  kCaption, MSG_INFORMATION);
        return;
    }
    // Set before the request starts, so that a test which is broken off also makes done() ask for
    // the saved account's balance.
    testedUnsaved_ = true;
    // Keeps a second click from starting another test while this one is running.
    test_->setEnabled(false);
    const bool ended = DLG_PROGRESS_MASKING(
        t("ProsesCekSaldo", "Tavo-SMS sedang mengecek koneksi internet dan mendapatkan saldo token di Provider SMS "
                            "Masking.\r\n\r\nMohon ditunggu....."),
        1, [account] { return raiseBalanceRequest(account); });
    test_->setEnabled(true);
    // Without a completed run the values in glom are not this test's result, so no message is
    // shown.
    if (!ended) return;
    // State and code are each read once, so the branches below all judge the same values even if
    // another request changes glom meanwhile.
    const std::uint8_t state = glom::STATUS_REQUEST_BALANCE.load();
    const long code = glom::ERRORCODE_REQUEST_BALANCE.load();
    // State 4 reports the balance. State 5 is a failure, split by its code into no connection or
    // trouble at the provider. Other states end without a message.
    if (state == 4) {
        MESSAGEEX(t("SaldoToken", "Saldo token SMS Masking yang anda miliki sejumlah ") +
                      groupThousands(balanceNumber(glom::MASKING_BALANCE_CREDIT.get())).trimmed() +
                      QStringLiteral(".\r\n\r\n") +
                      t("JanganLupaSimpan",
                        "Jika anda mengubah konfigurasi akun masking saat ini, jangan lupa untuk menekan tombol Simpan."),
                  kCaption, MSG_INFORMATION);
    } else if (state == 5 && isTransportCode(code)) {
        MESSAGEEX(t("TidakTerhubung", "Tavo-SMS tidak dapat terhubung dengan provider atau komputer belum terhubung "
                                      "ke internet."),
                  kCaption, MSG_EXCLAMATION);
    } else if (state == 5) {
        MESSAGEEX(t("KendalaProvider", "Tavo-SMS mengalami kendala dengan provider dalam mendapatkan saldo token.") +
                      QStringLiteral("\r\n\r\n") + GET_STRING_ERROR_MASKING(code, account.label),
                  kCaption, MSG_EXCLAMATION);
    }
}

// Ticking the box needs no question; clearing it does. Any answer other than 1, the first button,
// puts the tick back, and as setChecked does not emit clicked, the question is not asked twice.
void AccountWindow::confirmToggled(bool on) {
    if (on) return;
    // Longer than a language-file line holds.
    const QString question = QStringLiteral(
        "SMS Masking merupakan SMS berbayar yang dikirim melalui internet.\r\nAda baiknya Tavo-SMS menampilkan dialog "
        "konfirmasi sebelum anda melakukan pengiriman SMS Masking.\r\n\r\nApakah anda yakin tidak memerlukan dialog "
        "konfirmasi pengiriman ?");
    if (MESSAGEEX(question, kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Batal")) != 1) confirm_->setChecked(true);
}

// Stores all five values before touching glom. If one update fails, the dialog stays open, glom
// keeps the old account and testedUnsaved_ stays as it was, so cancelling afterwards still
// restores the balance.
void AccountWindow::save() {
    // Cut once and used for both the store and glom, so the two agree: of a 43-character label
    // both get the first 40. The address is cut to 50 in both places, and those two numbers must
    // stay equal.
    const QString label = provider_->currentText().left(40);
    const QString confirm = confirm_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    const std::pair<QString, QString> values[] = {{QStringLiteral("MASKUSER"), user_->text()},
                                                  {QStringLiteral("MASKPWD"), password_->text()},
                                                  {QStringLiteral("MASKPROV"), label},
                                                  {QStringLiteral("MASKWEBADDR"), address_.left(50)},
                                                  {QStringLiteral("MASKCONFIRM"), confirm}};
    for (const auto& [key, value] : values)
        if (!UPDATE_KONFIGURASI_TAVO(key, value)) return;  // the store has shown its error
    glom::MASKING_USER.set(user_->text());
    glom::MASKING_PASSWORD.set(password_->text());
    glom::MASKING_PROVIDER.set(label);
    glom::MASKING_PROVIDER_WEB_ADDRESS.set(address_.left(50));
    glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.set(confirm);
    // Has to be cleared before accept(), which calls done(); otherwise done() would ask for the
    // balance as if the test had been abandoned.
    testedUnsaved_ = false;
    accept();
}

// Accepting, cancelling and closing the window all pass through here in QDialog, so this one place
// covers every way out.
void AccountWindow::done(int result) {
    // A test of unsaved values replaced the channel's balance: ask again for the saved account's.
    if (testedUnsaved_) requestSavedAccountBalance();
    testedUnsaved_ = false;
    QDialog::done(result);
}

}  // namespace tavo::mask

namespace tavo {

void KONFIGURASI_AKUN_MASKING(const QString& flag) {
    // "1": one window, registered under its kind; otherwise a window of its own.
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("KONFIGURASI_AKUN_MASKING"), {flag});
        return;
    }
    // Shown without blocking and without a parent, so WA_DeleteOnClose is what frees it.
    auto* window = new mask::AccountWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

namespace mask {
// Ties the kind and name to a factory that builds the window. The name must match the one passed
// to openWindow in KONFIGURASI_AKUN_MASKING.
void registerMaskingWindows() {
    registerWindow(KIND_AKUN_MASKING, QStringLiteral("KONFIGURASI_AKUN_MASKING"),
                   [](const QStringList&) -> QWidget* { return new AccountWindow; });
}
}  // namespace mask

}  // namespace tavo

/*
 * Shows and stores the five connection values of an external database. The constructor fills the
 * fields from the stored settings, and save() writes them back and then updates the global values
 * that the running program uses. The password is kept enciphered in the settings but in plain form
 * in the field and in its global. The KEYS table ties everything together: fields, labels and
 * values are matched to it by position.
 */
#include "custom/windows/external_db_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/glo_custom.h"
#include "custom/bramo.h"
#include "custom/windows/window_parts.h"
#include "database/settings_store.h"
#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "database/windows/focus_box.h"
#include "utility/windows/exit_close.h"

namespace tavo {
namespace {

// Applies to loading, typing and saving alike, so a longer stored value is shown cut and would be
// saved cut.
constexpr int FIELD_LENGTH = 30;

// Pairs the name of a setting with the global that holds its value while the program runs.
struct Key {
    const char* key;
    glo::Text* global;
};
// In the order they are stored.
const Key KEYS[] = {{"VP_IP", &glotm::VP_IP},
                    {"VP_USER", &glotm::VP_USER},
                    {"VP_PASSWORD", &glotm::VP_PASSWORD},
                    {"VP_PORT", &glotm::VP_PORT},
                    {"VP_DATABASE", &glotm::VP_DATABASE}};

bool isPassword(const Key& k) { return qstrcmp(k.key, "VP_PASSWORD") == 0; }

// The stored value as the window shows it (the password deciphered).
QString loadKey(const Key& k) {
    const QString stored = GET_KONFIGURASI_TAVO(QString::fromLatin1(k.key));
    // An empty stored password is shown as empty without being passed to DECRYPTHEX.
    const QString value = isPassword(k) && !stored.isEmpty() ? DECRYPTHEX(stored) : stored;
    return value.left(FIELD_LENGTH);
}

}  // namespace

ExternalDbWindow::ExternalDbWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetingDatabaseEksternal"));
    setWindowTitle(QStringLiteral("Seting Database Eksternal - Vorskan Peldin"));
    new FocusBox(this);

    // Fields, labels and KEYS share one index, so a new entry must take the same place in all
    // three and in the list in save(), and the fixed counts of 5 must grow with it.
    QLineEdit** fields[] = {&ip_, &user_, &password_, &port_, &database_};
    const char* labels[] = {"IP :", "User :", "Password : ", "Port : ", "Database :"};
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        auto* field = new QLineEdit(page);
        field->setMaxLength(FIELD_LENGTH);
        field->setText(loadKey(KEYS[i]));
        form->addRow(bramo::labelFor(QString::fromLatin1(labels[i]), field, page), field);
        *fields[i] = field;
    }
    password_->setEchoMode(QLineEdit::Password);
    auto* prompt = new QLabel(QStringLiteral("Seting koneksi ke database eksternal untuk mengirim SMS order."), page);
    prompt->setWordWrap(true);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(prompt);
    pageLayout->addLayout(form);
    pageLayout->addStretch(1);
    tabs->addTab(page, QStringLiteral(" Seting Database "));

    auto* saveButton = new QPushButton(QStringLiteral(" &Simpan"), this);
    auto* exitButton = new QPushButton(QStringLiteral(" &Keluar"), this);
    for (QPushButton* b : {saveButton, exitButton}) {
        b->setAccessibleName(bramo::captionName(b->text()));
        // Push buttons in a QDialog are auto-default; without this, Enter in a field could press
        // one of them.
        b->setAutoDefault(false);
    }
    connect(saveButton, &QPushButton::clicked, this, &ExternalDbWindow::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    closeOnExitFlag(this);
}

// Works in three passes, check, store and publish, so that a password the cipher cannot hold is
// refused before anything is stored.
bool ExternalDbWindow::save() {
    // Same order as KEYS, since the index picks both the field and its setting.
    const QLineEdit* fields[] = {ip_, user_, password_, port_, database_};
    QString values[5];
    for (int i = 0; i < 5; ++i)
        if (isPassword(KEYS[i]) && !cipherCanHold(fields[i]->text().left(FIELD_LENGTH))) {
            MESSAGEEX(cipherTooLongMessage(), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            return false;
        }
    for (int i = 0; i < 5; ++i) {
        values[i] = fields[i]->text().left(FIELD_LENGTH);
        // Only the stored copy is enciphered; values keeps the plain text for the globals. If the
        // store fails at VP_PORT, the three settings before it are already stored, but no global
        // has changed.
        const QString stored = isPassword(KEYS[i]) ? ENCRYPTHEX(values[i]) : values[i];
        // A failed store has said so itself; nothing further is stored or changed.
        if (!UPDATE_KONFIGURASI_TAVO(QString::fromLatin1(KEYS[i].key), stored)) return false;
    }
    // Reached only when all five stores succeeded, so the globals never take a half-saved set.
    for (int i = 0; i < 5; ++i) KEYS[i].global->set(values[i]);
    MESSAGEEX(QStringLiteral("Seting telah disimpan."), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    return true;
}

void SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN(const QString& flag) {
    // The name must equal the one registered in BRAMO_INIT, which therefore has to run first.
    openWindow(QStringLiteral("SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN"), {flag});
}

void MAIN_TM_REPORT() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    window.resize(320, 200);
    closeOnExitFlag(&window);
    window.exec();
}

}  // namespace tavo

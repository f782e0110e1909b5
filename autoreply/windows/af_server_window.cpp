/*
 * Shows the forward server's contact and three switches, and writes them back as four settings.
 * The constructor fills the controls from the global settings; after that contact_ holds the
 * chosen server, and the number field is only a view of it. pickServer changes contact_ and
 * redraws the number, but nothing is stored until save runs. SETING_TM_AF_SERVER opens the window,
 * either through openWindow or as a separate instance.
 */
#include "autoreply/windows/af_server_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_form.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/glo_settings.h"
#include "compose/sent.h"
#include "database/lookup_kontak.h"
#include "database/settings_table.h"
#include "utility/window_open.h"

namespace tavo::lomitar {

// Works in order: build the controls, load the settings into them, then connect the buttons. The
// load has to follow the building because it writes to the member controls.
AfServerWindow::AfServerWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SETING_TM_AF_SERVER"));
    setWindowTitle(QStringLiteral("Seting Auto Forward (Custom)"));
    auto* outer = new QVBoxLayout(this);
    // Created without a parent; outer takes ownership in addLayout below.
    auto* serverRow = new QHBoxLayout;
    number_ = new QLineEdit(this);
    // The number can't be typed: save stores the contact id, so an edited number would have no
    // effect.
    number_->setReadOnly(true);
    number_->setMaxLength(15);
    auto* search = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    search->setToolTip(QStringLiteral("cari kontak"));
    // The button shows only an icon, so its tooltip serves as the name.
    nameControl(search, search->toolTip());
    serverRow->addWidget(buddyLabel(QStringLiteral("&Nomor Server : "), number_, this));
    serverRow->addWidget(number_);
    serverRow->addWidget(search);
    outer->addLayout(serverRow);

    auto* global = new QGroupBox(QStringLiteral(" Seting Auto Forward Global :"), this);
    auto* gl = new QVBoxLayout(global);
    enable_ = new QCheckBox(QStringLiteral(" &Aktifkan"), global);
    anySender_ = new QCheckBox(QStringLiteral(" Untuk setiap SMS yang masuk dari nomor / kontak manapun,"), global);
    mustBeContact_ = new QCheckBox(
        QStringLiteral(" Untuk bisa diteruskan ke nomor server, nomor pengirim harus terdaftar di data kontak"), global);
    for (QCheckBox* b : {enable_, anySender_, mustBeContact_}) nameControl(b, b->text());
    gl->addWidget(enable_);
    gl->addWidget(anySender_);
    gl->addWidget(new QLabel(QStringLiteral("teruskan (forward) ke Nomor Server."), global));
    gl->addWidget(mustBeContact_);
    outer->addWidget(global);

    auto* notes = new QGroupBox(QStringLiteral(" Catatan : "), this);
    auto* nl = new QVBoxLayout(notes);
    for (const char* line :
         {"1.    SMS dapat diteruskan ke nomor server, jika konten SMS berupa nomor kartu.",
          "Misal : 081123456789, +6281123456789",
          "2.    SMS yang diterima dari Server, otomatis akan diteruskan, dimana nomor penerima",
          "terdapat pada konten SMS.",
          "3.    Opsi \"Tambahkan Header\" pada Seting Auto-Forward Global jangan dicentang."})
        nl->addWidget(new QLabel(QString::fromUtf8(line), notes));
    outer->addWidget(notes);

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral(" &Simpan"), this);
    auto* close = new QPushButton(QStringLiteral(" &Keluar"), this);
    nameControl(save_, save_->text());
    nameControl(close, close->text());
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // contact_ must be set before showNumber, which reads it.
    contact_ = long(glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK.load());
    enable_->setChecked(glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.get() == QLatin1String("Y"));
    // Only "K" ticks the box; any other stored value shows as unticked, and save then writes it
    // back as "T".
    anySender_->setChecked(glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.get() == QLatin1String("K"));
    mustBeContact_->setChecked(glo::AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR.get() == QLatin1String("Y"));
    showNumber();

    new FocusBox(this);
    connect(search, &QPushButton::clicked, this, &AfServerWindow::pickServer);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    closeOnExit(this);
}

// Id 0 means no contact is chosen and empties the field. The cut to 15 matches the field's maximum
// length.
void AfServerWindow::showNumber() { number_->setText(contact_ != 0 ? GET_NO_HANDPHONE_KONTAK(contact_).left(15) : QString()); }

// A result of 0 from the picker leaves the present contact and number as they were, so the choice
// can be replaced here but not cleared.
void AfServerWindow::pickServer() {
    const long id = pickContact();
    if (id == 0) return;
    contact_ = id;
    showNumber();
}

// Returns true only when all four settings were stored. They are written one after another, so a
// failure at the third leaves the first two stored. With the first and last boxes ticked, the
// middle one clear and contact 12, the values are "Y", "T", "12" and "Y".
bool AfServerWindow::save() {
    // The forward-server mode runs while the target kind is "K": the setting takes the box's value.
    const std::pair<const char*, QString> keys[] = {
        {"AKTAFGBL", enable_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T")},
        {"AFGKNTGRP", anySender_->isChecked() ? QStringLiteral("K") : QStringLiteral("T")},
        {"AFKDKONTAK", QString::number(contact_)},
        {"AFNMRHRSTDF", mustBeContact_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T")}};
    // After a failed write (shown by the store) Save stays enabled and no notice follows.
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;
    // Nothing in this class enables the button again, so a contact picked after this is shown but
    // can't be saved with the button until the window is reopened.
    save_->setEnabled(false);
    sayOnly(QStringLiteral("Seting telah disimpan."));
    return true;
}

}  // namespace tavo::lomitar

namespace tavo {

// Flag "1" goes through openWindow by the registered name; any other flag creates a new window on
// each call.
void SETING_TM_AF_SERVER(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_TM_AF_SERVER"), {flag});
        return;
    }
    auto* w = new lomitar::AfServerWindow;
    // The window has no parent to delete it, so it must delete itself on closing.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace tavo

/*
 * Lets the user see and change the port kept in my.ini. The constructor resolves the folders and
 * reads the port before it builds the widgets, and save() writes the selected port back without
 * closing the dialog. COMMAND_CONFIGDB runs the dialog modally, so it returns only after the user
 * has closed it.
 */
#include "services/windows/config_db_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/windows/focus_box.h"

namespace tavo {

ConfigDbWindow::ConfigDbWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConfigDB"));
    setWindowTitle(QStringLiteral("Tavo-SMS"));
    new FocusBox(this);
    // The folders have to be set before GET_PORT_MYINI looks for my.ini. That call fills the port
    // global which OWNERSTRING_PORT is read from just after.
    GET_EQUATE_WINDOWS_OS();
    INISIALISASI_FILENAME_AND_PATH();
    GET_OWNERSTRING();
    GET_PORT_MYINI();
    QString current = OWNERSTRING_PORT().trimmed();
    // The port text is empty when my.ini is missing, so the window then offers the default port.
    if (current.isEmpty()) current = QStringLiteral("3308");

    text_ = new QLabel(QStringLiteral("Konfigurasi database Program sekarang berada pada Port ") + current +
                           QStringLiteral(", anda bisa mengubahnya berjalan pada port yang lain."),
                       this);
    text_->setWordWrap(true);
    port_ = new QComboBox(this);
    port_->setEditable(true);
    port_->addItems({"3306", "3307", "3308", "3309"});
    port_->setCurrentText(current.left(4));
    auto* note = new QLabel(QStringLiteral("Catatan : Komputer perlu di-restart agar perubahan dapat diterapkan."), this);
    note->setWordWrap(true);
    auto* saveButton = new QPushButton(QStringLiteral("&Simpan"), this);
    auto* exitButton = new QPushButton(QStringLiteral("&Keluar"), this);
    connect(saveButton, &QPushButton::clicked, this, &ConfigDbWindow::save);
    // Leaving with this button writes nothing, because my.ini is changed only in save().
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(text_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rubah ke port : "), this), 1, 0);
    grid->addWidget(port_, 1, 1);
    grid->addWidget(note, 2, 0, 1, 2);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(saveButton);
    row->addWidget(exitButton);
    grid->addLayout(row, 3, 0, 1, 2);
}

void ConfigDbWindow::save() {
    PUT_PORT_MYINI(port_->currentText().left(4));
    MESSAGEEX(QStringLiteral("Data telah disimpan.\r\n\r\nKomputer perlu di-restart agar perubahan bisa diterapkan.\r\n"
                             "Tekan tombol OK dan restart komputer."),
              QStringLiteral("Tavo-SMS"), MSG_INFORMATION, QStringLiteral("OK"));
}

void COMMAND_CONFIGDB() {
    ConfigDbWindow w;
    w.exec();
}

}  // namespace tavo

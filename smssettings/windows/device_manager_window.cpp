/*
 * Lists the serial ports found on the machine and, beside each, the modems whose configured port
 * has that name. The listing runs on a worker thread and its result is posted back to the
 * application's thread, where show fills the list. The flag listing_ spans that whole round trip,
 * from refresh to show, and keeps a second listing from starting in between.
 */
#include "smssettings/windows/device_manager_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QApplication>
#include <thread>

#include "common/glo_modem.h"
#include "database/windows/focus_box.h"
#include "modemwrap/serial_port.h"

namespace tavo::harlok {

DeviceManagerWindow::DeviceManagerWindow(QWidget* parent) : SettingsWindow(parent) {
    setObjectName(QStringLiteral("DEVICE_MANAGER"));
    setWindowTitle(QStringLiteral("Device manager"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Port serial :"), this);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Modem")});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    caption->setBuddy(list_);
    list_->setAccessibleName(QStringLiteral("Port serial"));
    state_ = new QLabel(this);
    layout->addWidget(caption);
    layout->addWidget(list_, 1);
    layout->addWidget(state_);
    auto* buttons = new QHBoxLayout;
    refresh_ = new QPushButton(QStringLiteral("&Perbarui"), this);
    refresh_->setAccessibleName(QStringLiteral("Perbarui"));
    auto* close = new QPushButton(QStringLiteral("&Tutup"), this);
    close->setAccessibleName(QStringLiteral("Tutup"));
    buttons->addStretch();
    buttons->addWidget(refresh_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(refresh_, &QPushButton::clicked, this, &DeviceManagerWindow::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 300);
    new FocusBox(this);
    // The first listing starts last, because refresh uses the button and the state label made
    // above.
    refresh();
}

void DeviceManagerWindow::refresh() {
    if (listing_) return;
    listing_ = true;
    refresh_->setEnabled(false);
    state_->setText(QStringLiteral("Mencari port..."));
    // The posted call may be run after the window is gone; the guarded pointer is then null and
    // the result is dropped.
    QPointer<DeviceManagerWindow> self(this);
    // Assigning to a std::thread that is still joinable ends the program, so even a finished
    // thread has to be joined before reuse.
    if (worker_.joinable()) worker_.join();  // the last listing, finished already
    worker_ = std::thread([self] {
        QStringList ports;
        for (const std::string& p : gsm::listSerialPorts({})) ports << QString::fromStdString(p);
        // Widgets may be touched only on the GUI thread, so the worker just queues the call with
        // its own copy of the port names.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [self, ports] { if (self) self->show(ports); }, Qt::QueuedConnection);
    });
}

DeviceManagerWindow::~DeviceManagerWindow() {
    // Destroying a joinable std::thread ends the program. Closing during a listing therefore waits
    // here until the worker is done.
    if (worker_.joinable()) worker_.join();
}

void DeviceManagerWindow::show(const QStringList& ports) {
    listing_ = false;
    refresh_->setEnabled(true);
    list_->clear();
    for (const QString& port : ports) {
        QStringList modems;
        // Modem numbers start at 1. Several modems may share a port: if 1 and 3 are both set to
        // it, the cell reads "Modem 1, Modem 3". The names must match exactly, including case.
        for (int n = 1; n <= glo::MAX_MODEM; ++n)
            if (glo::MODEM_PORT[n].get().trimmed() == port) modems << QStringLiteral("Modem %1").arg(n);
        list_->addTopLevelItem(new QTreeWidgetItem({port, modems.join(QStringLiteral(", "))}));
    }
    state_->setText(ports.isEmpty() ? QStringLiteral("Tidak ada port serial.")
                                    : QStringLiteral("%1 port").arg(ports.size()));
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

}  // namespace tavo::harlok

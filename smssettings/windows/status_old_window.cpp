#include "smssettings/windows/status_old_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "common/glo_modem.h"
#include "smssettings/modem_status.h"
#include "smssettings/windows/tile_images.h"
#include "utility/phone_number.h"
#include "utility/window_open.h"

namespace tavo::harlok {

StatusOldWindow::StatusOldWindow(QWidget* parent) : SettingsWindow(parent) {
    setObjectName(QStringLiteral("STATUS_MODEM_OLD"));
    setWindowTitle(QStringLiteral("Status Modem"));
    now_ = [] { return clock::now(); };
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    for (int n = 1; n <= PANELS; ++n) {
        auto* box = new QGroupBox(QStringLiteral("Modem %1").arg(n), this);
        auto* form = new QGridLayout(box);
        image_[n] = new QLabel(box);
        image_[n]->setFixedSize(48, 48);
        setting_[n] = new QPushButton(box);
        setting_[n]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        setting_[n]->setToolTip(QStringLiteral("Konfigurasi modem"));
        setting_[n]->setAccessibleName(QStringLiteral("Konfigurasi modem %1").arg(n));
        bar_[n] = new QProgressBar(box);
        bar_[n]->setRange(0, 3);
        bar_[n]->setValue(0);
        bar_[n]->setTextVisible(false);
        bar_[n]->setAccessibleName(QStringLiteral("Slot outbox modem %1").arg(n));
        signal_[n] = new QLabel(box);
        statusLabel_[n] = new QLabel(box);
        numberLabel_[n] = new QLabel(box);
        operatorLabel_[n] = new QLabel(box);
        quotaLabel_[n] = new QLabel(box);
        for (QLabel* l : {signal_[n], statusLabel_[n], numberLabel_[n], operatorLabel_[n], quotaLabel_[n]})
            l->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        form->addWidget(image_[n], 0, 0, 3, 1);
        form->addWidget(setting_[n], 3, 0);
        form->addWidget(bar_[n], 0, 1);
        form->addWidget(signal_[n], 1, 1);
        form->addWidget(statusLabel_[n], 2, 1);
        form->addWidget(numberLabel_[n], 3, 1);
        form->addWidget(operatorLabel_[n], 4, 1);
        form->addWidget(quotaLabel_[n], 5, 1);
        grid->addWidget(box, (n - 1) / 4, (n - 1) % 4);
        connect(setting_[n], &QPushButton::clicked, this, [this, n] {
            openWindow(QStringLiteral("UPDATE_KONFIGURASI_MODEM"), {QString::number(n)});
            close_->setFocus();
        });
        show(n);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    close_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    close_->setAccessibleName(QStringLiteral("Keluar"));
    buttons->addWidget(close_);
    outer->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &StatusOldWindow::tick);
    timer_->start(1000);
    new FocusBox(this);
}

QString StatusOldWindow::signalText(int n) const {
    return QStringLiteral("Sinyal : ") + QString::number(glo::MODEM_SIGNAL[n].load()) + QStringLiteral("% ");
}

int StatusOldWindow::slotsShown(int n) const { return bar_[n]->value(); }

void StatusOldWindow::refreshPanels() {
    const QDateTime now = now_();
    const int last = std::min(PANELS, glo::MAX_MODEM);
    for (int n = 1; n <= last; ++n) {
        const bool off = glo::FILTER_MODEM[n].get().trimmed() == QLatin1String("0");
        int picture;
        if (off) {
            status_[n] = QStringLiteral("OFF");
            glo::MODEM_SIGNAL[n] = 0;
            picture = 1;
        } else {
            if (glo::REQUEST[n].load() == glo::REQ_DETECT_PORTS)
                status_[n] = QStringLiteral("Query Modem...");
            else if (glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n].load() == 0)
                status_[n] = QStringLiteral("Pause");
            else
                status_[n] = glo::FLAG_STATUSBAR_MODEM[n].get();
            picture = 2;
        }
        if (picture_[n] != picture) {
            picture_[n] = picture;
            ++pictureChanges_[n];
            image_[n]->setPixmap(tileImage(n, picture == 2 ? TileColour::Green : TileColour::Gray, QSize(48, 48)));
        }
        quota_[n] = oldQuotaText(n, now, quota_[n]);
        operator_[n] = GET_NAMA_OPERATOR_BY_MCC(glo::MODEM_NETWORK[n].get()).toUpper();
        number_[n] = glo::MODEM_OWNNUMBER[n].get();
        show(n);
    }
    for (int n = 1; n <= last; ++n) {
        int filled = 0;
        for (int slot = 1; slot <= 3; ++slot)
            if (ARR_MODEM_OUTBOX(n, slot) != 0) ++filled;
        bar_[n]->setValue(filled);
    }
}

void StatusOldWindow::show(int n) {
    signal_[n]->setText(signalText(n));
    statusLabel_[n]->setText(QStringLiteral("Status : ") + status_[n].left(20));
    numberLabel_[n]->setText(QStringLiteral("Nomor : ") + number_[n].left(20));
    operatorLabel_[n]->setText(QStringLiteral("Operator : ") + operator_[n].left(30));
    quotaLabel_[n]->setText(QStringLiteral("Quota :") + quota_[n].left(30));
}

void StatusOldWindow::tick() {
    refreshPanels();
    if (glo::FLAG_EXIT_PROGRAM.load() != 0 || closing_) {
        close();
        return;
    }
    timer_->start(3000);
}

void StatusOldWindow::closeEvent(QCloseEvent* e) {
    closing_ = true;
    timer_->stop();
    SettingsWindow::closeEvent(e);
}

}  // namespace tavo::harlok

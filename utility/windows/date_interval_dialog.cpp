/*
 * Asks for a from and an until moment and a modem, and returns them as one TANGGAL_JAM_MODEM.
 * GET_TANGGAL_JAM_MODEM runs the dialog modally; onOk copies the fields into result_ before
 * accepting, and any other way of closing yields a default-constructed value. The dialog enters
 * itself in the window registry for as long as it exists.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "common/glo.h"
#include "utility/vum.h"
#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"
#include "utility/windows/small_dialogs.h"

namespace tavo {

DateIntervalDialog::DateIntervalDialog(const QString& purpose, QWidget* parent) : QDialog(parent) {
    // The id is not kept: the row goes when the dialog is destroyed, which happens as
    // GET_TANGGAL_JAM_MODEM returns.
    ADD_THREAD_RECORD(WINDOW_KIND_GET_TANGGAL_JAM_MODEM, this);
    setWindowTitle(tr2(QStringLiteral("Interval Tanggal Jam"), QStringLiteral("Date and Time Interval")));
    new FocusBox(this);
    auto* layout = new QVBoxLayout(this);
    // Only the purpose "hapus" gives the group a title; any other text leaves it blank and changes
    // nothing else.
    group_ = new QGroupBox(purpose == QLatin1String("hapus")
                               ? tr2(QStringLiteral(" SMS akan dihapus pada : "), QStringLiteral(" Delete SMS at : "))
                               : QString(),
                           this);
    auto* grid = new QGridLayout(group_);
    auto* picture = new QLabel(group_);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    grid->addWidget(picture, 0, 0, 5, 1, Qt::AlignTop);
    // Read once, so that both ends start at the same moment. Opened at 14:05:09, both time fields
    // show 14:05:09.
    const QDateTime now = QDateTime::currentDateTime();
    const auto dateEdit = [&](const QString& name) {
        auto* e = new QDateEdit(now.date(), group_);
        e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        e->setCalendarPopup(true);
        e->setAccessibleName(name);
        return e;
    };
    const auto timeEdit = [&](const QString& name) {
        auto* e = new QTimeEdit(now.time(), group_);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        e->setAccessibleName(name);
        return e;
    };
    const QString dateText = tr2(QStringLiteral("Tanggal : "), QStringLiteral("Date : "));
    const QString timeText = tr2(QStringLiteral("Jam : "), QStringLiteral("Time : "));
    const QString untilText = tr2(QStringLiteral("Sampai Dengan"), QStringLiteral("Until"));
    // The buddy ties the label to its field for assistive tools. Column 0 is left to the picture.
    const auto row = [&](int r, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, group_);
        label->setBuddy(field);
        grid->addWidget(label, r, 1);
        grid->addWidget(field, r, 2);
    };
    // The fields are created in reading order, which is also the order the Tab key follows by
    // default.
    fromDate_ = dateEdit(dateText.trimmed());
    fromTime_ = timeEdit(timeText.trimmed());
    // The until fields carry the extra word in their accessible names, as their visible labels are
    // the same as those of the first pair.
    untilDate_ = dateEdit(untilText + QLatin1Char(' ') + dateText.trimmed());
    untilTime_ = timeEdit(untilText + QLatin1Char(' ') + timeText.trimmed());
    row(0, dateText, fromDate_);
    row(1, timeText, fromTime_);
    grid->addWidget(new QLabel(untilText, group_), 2, 1, 1, 2);
    row(3, dateText, untilDate_);
    row(4, timeText, untilTime_);
    modem_ = new QComboBox(group_);
    modem_->addItem(QStringLiteral("Semua Modem"));
    // "Semua Modem" takes index 0, so the index of each further item equals its modem number:
    // index 3 is "Modem 3".
    for (int i = 1; i <= glo::MAX_MODEM; ++i) modem_->addItem(QStringLiteral("Modem ") + QString::number(i));
    modem_->setCurrentIndex(0);
    modem_->setAccessibleName(QStringLiteral("Modem"));
    row(5, QStringLiteral("Modem : "), modem_);
    layout->addWidget(group_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setAccessibleName(QStringLiteral("OK"));
    ok_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &DateIntervalDialog::onOk);
    // When the exit flag is set the dialog is closed, which counts as a rejection, so exec returns
    // and the caller gets the default value.
    closeOnExitFlag(this);
    fromDate_->setFocus();
}

void DateIntervalDialog::onOk() {
    if (!fromDate_->date().isValid() || !untilDate_->date().isValid()) {
        MESSAGEEX(tr2(QStringLiteral("Tanggal atau Jam harap diisi."), QStringLiteral("Please fill date and time.")),
                  QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return;
    }
    // The values follow the field order of the struct. The modem is passed on as its visible text,
    // such as "Semua Modem" or "Modem 2", not as a number.
    result_ = {fromDate_->date(), fromTime_->time(), untilDate_->date(), untilTime_->time(), modem_->currentText()};
    accept();
}

TANGGAL_JAM_MODEM GET_TANGGAL_JAM_MODEM(const QString& purpose) {
    DateIntervalDialog d(purpose);
    if (d.exec() != QDialog::Accepted) return {};
    return d.result();
}

}  // namespace tavo

/*
 * Clears the marks that say a birthday SMS has gone out and then starts the birthday job, so the
 * messages can be sent again. RESET_SMS_ULTAH runs the dialog modally and keeps it in the window
 * records while it is open. Both buttons lead to reset, which runs one SQL update and closes the
 * dialog on success; a database error leaves it open for another try. The texts come from
 * applyLanguage, which changeEvent repeats when the program's language has changed by the time the
 * window becomes active again.
 */
#include "shell/windows/birthday_reset_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "modem/scheduler.h"
#include "shell/key_nav.h"
#include "shell/zarn.h"
#include "utility/vum.h"
#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"

namespace tavo {

BirthdayResetDialog::BirthdayResetDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RESET_SMS_ULTAH"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The loop takes a reference to each pointer, so the new labels land in lines_ itself. They
    // must exist before applyLanguage runs, because it writes to them without a null check.
    for (QLabel*& l : lines_) {
        l = new QLabel(this);
        l->setWordWrap(true);
    }
    layout->addWidget(lines_[0]);
    layout->addWidget(lines_[1]);
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(lines_[2]);
    auto* buttons = new QHBoxLayout;
    today_ = new QPushButton(this);
    all_ = new QPushButton(this);
    for (QPushButton* b : {today_, all_}) {
        // Without this, Qt would make one of the buttons the dialog's default, and Enter could
        // start a reset that was not chosen.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 80);
    applyLanguage(glo::isEnglish());
    connect(today_, &QPushButton::clicked, this, [this] { reset(true); });
    connect(all_, &QPushButton::clicked, this, [this] { reset(false); });
    new FocusBox(this);
    auto* keyNav = new KeyNavClass(this);
    keyNav->Init(0);

    closeOnExitFlag(this);
}

// Sets the texts for one language and remembers it in english_, which changeEvent compares with
// the global setting. It can run again on an open dialog, since it replaces texts and creates
// nothing.
void BirthdayResetDialog::applyLanguage(bool english) {
    english_ = english;
    const auto set = [this](QPushButton* b, const QString& text, const QString& tip) {
        b->setText(text);
        b->setAccessibleName(text);
        b->setToolTip(tip);
    };
    if (english) {
        setWindowTitle(QStringLiteral("Birthday SMS Reset"));
        lines_[0]->setText(QStringLiteral(
            "Tavo-SMS record an SMS birthday that has been sent to avoid sending repeatedly in the same day."));
        lines_[1]->setText(QStringLiteral("If you are having problems with SMS birthday, this dialog will do the reset "
                                          "(back to the beginning) so that SMS can be sent again at the appointed hour."));
        lines_[2]->setText(QStringLiteral("Press any key to reset the birthday SMS."));
        set(today_, QStringLiteral("Reset for today only"),
            QStringLiteral("Reset the birthday SMS for contact that has the same birth date with today's."));
        set(all_, QStringLiteral("Reset to all contacts"), QStringLiteral("Reset the birthday SMS to all contacts"));
    } else {
        setWindowTitle(QStringLiteral("Reset SMS Ulang Tahun"));
        // switched_ picks between two Indonesian wordings: the one shown when the dialog opens in
        // Indonesian, and the one shown after a switch while it is open. The tooltips below follow
        // the same flag.
        lines_[0]->setText((switched_ ? QStringLiteral("Tavo-SMS") : QStringLiteral("Program")) +
                           QStringLiteral(" merekam SMS ulang tahun yang sudah dikirimkan agar tidak terjadi "
                                          "pengiriman yang berulang dalam hari yang sama."));
        lines_[1]->setText(QStringLiteral(
            "Jika anda mengalami masalah dengan SMS ulang tahun, dialog ini akan melakukan reset(kembali ke awal) agar "
            "SMS dapat terkirim kembali sesuai jam yang sudah ditentukan."));
        lines_[2]->setText(QStringLiteral("Tekan salah satu tombol untuk me-reset SMS ulang tahun."));
        set(today_, QStringLiteral("Reset untuk hari ini saja"),
            switched_ ? QStringLiteral("Me-reset SMS ulang tahun untuk kontak yang tanggal lahirnya sama dengan hari ini.")
                      : QStringLiteral("Me-reset SMS ulang tahun untuk kontak\nyang tanggal lahirnya sama dengan hari ini"));
        set(all_, QStringLiteral("Reset untuk semua kontak"),
            switched_ ? QStringLiteral("Me-reset SMS ulang tahun untuk semua kontak, semua tanggal lahir")
                      : QStringLiteral("Me-reset SMS ulang tahun untuk semua kontak,\nsemua tanggal lahir"));
    }
    setAccessibleName(windowTitle());
}

void BirthdayResetDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && glo::isEnglish() != english_) {
        // Set before applyLanguage, which reads it to choose the Indonesian wording. As the
        // languages were just found to differ, negating english_ gives the current one.
        switched_ = true;
        applyLanguage(!english_);
    }
    QDialog::changeEvent(event);
}

// An error is logged and shown, and the dialog stays open with the job not started.
bool BirthdayResetDialog::reset(bool todayOnly) {
    // Today's variant compares day and month and ignores the year: on 17 May it takes a contact
    // born on 17 May 1990, whatever the mark holds. The other variant touches just the rows marked
    // 'Y'.
    const QString sql =
        todayOnly ? QStringLiteral("update kontak_ext set sms_ultah = '' where id_kontak in ( select id_kontak from kontak "
                                   "where day(tgl_lahir) = day(date(now())) and month(tgl_lahir) = month(date(now())) )")
                  : QStringLiteral("update kontak_ext set sms_ultah = '' where sms_ultah = 'Y'");
    QString error;
    if (!dbExec(sql, {}, &error)) {
        WRITE_LOG(QStringLiteral("Reset_SMS_Ultah Error. ") + error);
        MESSAGEEX(error, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return false;
    }
    // The job has to follow the update, or it would still find the old marks.
    PROSES_ULTAH(0);
    accept();
    return true;
}

void RESET_SMS_ULTAH() {
    BirthdayResetDialog dialog;
    const long id = ADD_THREAD_RECORD(91, &dialog);
    dialog.exec();
    // The record refers to a dialog on the stack, so it is removed before the function returns and
    // the dialog is destroyed.
    HAPUS_THREAD_RECORD(id);
}

}  // namespace tavo

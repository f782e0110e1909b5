/*
 * Builds the compose form and runs a send from the button press to the result message. startSend
 * checks input and channel on the GUI thread, then starts a worker that prepares and queues the
 * recipients. A timer calls poll, which shows progress and, once the worker's done flag is set,
 * calls finish to join the thread and report. Window and worker share only reference-counted
 * progress, result and done objects, and the result is read after the join.
 */
#include "compose/windows/compose_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "compose/sms_counter.h"
#include "compose/windows/texts.h"
#include "database/kespon.h"
#include "utility/placeholders.h"
#include "utility/vum.h"
#include "utility/windows/masking_confirm_dialog.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::sent {

// Relies on the list order: modems 1..MAX_MODEM at indexes 0..MAX_MODEM-1, then automatic, masking
// and simultaneous. No selection gives 0.
long channelOfIndex(int index) {
    if (index < 0) return 0;
    if (index < glo::MAX_MODEM) return index + 1;
    if (index == glo::MAX_MODEM) return MODEM_OTOMATIS;
    if (index == glo::MAX_MODEM + 1) return MODEM_MASKING;
    return CHANNEL_SIMULTAN;
}

// Inverse of channelOfIndex; an unknown channel gives -1, which setChannel ignores.
int indexOfChannel(long channel) {
    if (glo::isModem(channel)) return int(channel - 1);
    if (channel == MODEM_OTOMATIS) return glo::MAX_MODEM;
    if (channel == MODEM_MASKING) return glo::MAX_MODEM + 1;
    if (channel == CHANNEL_SIMULTAN) return glo::MAX_MODEM + 2;
    return -1;
}

// A simultaneous channel gives false here, so a hand-over does not select it.
bool channelCanSend(long channel) {
    if (glo::isModem(channel)) return glo::FILTER_MODEM[channel].get().trimmed() == QLatin1String("2");
    if (channel == MODEM_OTOMATIS) return glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() == QLatin1String("Y");
    return channel == MODEM_MASKING;
}

QString resultText(const QueueResult& r) {
    QString s = T("HasilAntrian", "SMS masuk antrian: %1\r\nNomor dilewati: %2\r\nGagal: %3")
                    .arg(r.queued)
                    .arg(qint64(r.skipped.size()))
                    .arg(r.failed);
    if (r.cancelled) s += QStringLiteral("\r\n") + T("Dibatalkan", "Pengiriman dibatalkan.");
    if (!r.skipped.empty()) {
        s += QStringLiteral("\r\n\r\n") + T("DaftarDilewati", "Dilewati:");
        // The count above covers every skipped number, but the list stops at 20 to keep the
        // message box readable; 25 skipped show 20 lines and then "...".
        const size_t shown = std::min<size_t>(r.skipped.size(), 20);
        for (size_t i = 0; i < shown; ++i) {
            const Skipped& k = r.skipped[i];
            s += QStringLiteral("\r\n") + (k.where.isEmpty() ? QString() : k.where + QStringLiteral(": ")) +
                 (k.number.isEmpty() ? QStringLiteral("-") : k.number) + QStringLiteral(" (") + k.reason + u')';
        }
        if (r.skipped.size() > shown) s += QStringLiteral("\r\n...");
    }
    return s;
}

ComposeWindow::ComposeWindow(std::uint8_t kind, const QString& title, QWidget* parent)
    : SentWindow(kind, title, parent) {
    auto* layout = new QVBoxLayout(this);
    top_ = new QVBoxLayout;
    layout->addLayout(top_);

    auto* textLabel = new QLabel(T("IsiSms", "&Isi SMS :"), this);
    text_ = new QPlainTextEdit(this);
    text_->setAccessibleName(T("IsiSmsNama", "Isi SMS"));
    text_->setTabChangesFocus(true);
    textLabel->setBuddy(text_);
    auto* textHead = new QHBoxLayout;
    textHead->addWidget(textLabel);
    textHead->addStretch();
    auto* placeholders = new PlaceholderMenu(text_, this);
    textHead->addWidget(placeholders->makeButton(this));
    layout->addLayout(textHead);
    layout->addWidget(text_, 1);
    counter_ = new QLabel(this);
    counter_->setAccessibleName(T("Penghitung", "Jumlah karakter"));
    layout->addWidget(counter_);

    auto* options = new QHBoxLayout;
    auto* channelLabel = new QLabel(T("Modem", "&Modem :"), this);
    channel_ = new QComboBox(this);
    // The entries must stay in the order that channelOfIndex and indexOfChannel assume, since only
    // the index is translated.
    channel_->addItems(SET_LIST_MODEM(0).split(u'|'));
    channel_->setAccessibleName(T("ModemNama", "Modem"));
    channelLabel->setBuddy(channel_);
    flash_ = new QCheckBox(T("Flash", "SMS &Flash"), this);
    flash_->setAccessibleName(T("FlashNama", "SMS Flash"));
    options->addWidget(channelLabel);
    options->addWidget(channel_, 1);
    options->addWidget(flash_);
    layout->addLayout(options);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    send_ = new QPushButton(T("Kirim", "&Kirim"), this);
    send_->setAccessibleName(T("KirimNama", "Kirim"));
    close_ = new QPushButton(T("Batal", "&Batal"), this);
    close_->setAccessibleName(T("BatalNama", "Batal"));
    buttons_->addWidget(send_);
    buttons_->addWidget(close_);
    layout->addLayout(buttons_);

    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (text_->toPlainText().size() > MAX_PESAN_SMS) {
            const QString cut = text_->toPlainText().left(MAX_PESAN_SMS);
            // This emits textChanged again, but the text is now at the limit, so the nested call
            // only updates the counter. Replacing the text also resets the cursor, hence the move
            // to the end.
            text_->setPlainText(cut);
            text_->moveCursor(QTextCursor::End);
        }
        updateCounter();
    });
    connect(send_, &QPushButton::clicked, this, &ComposeWindow::startSend);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(50);
    connect(pollTimer_, &QTimer::timeout, this, &ComposeWindow::poll);

    setChannel(GET_DEFAULT_MODEM());
    updateCounter();
    resize(560, 480);
}

ComposeWindow::~ComposeWindow() {
    // Destroying a joinable std::thread terminates the program, so the worker is told to stop and
    // waited for.
    if (worker_.joinable()) {
        progress_->cancel = true;
        worker_.join();
    }
}

long ComposeWindow::channel() const { return channelOfIndex(channel_->currentIndex()); }

void ComposeWindow::setChannel(long channel) {
    const int i = indexOfChannel(channel);
    if (i >= 0) channel_->setCurrentIndex(i);
}

void ComposeWindow::updateCounter() {
    counter_->setText(counterText(countSms(text_->toPlainText(), glo::SIGNATURE.get())));
}

QueueRequest ComposeWindow::request() const {
    QueueRequest r;
    r.text = text_->toPlainText();
    r.channel = channel();
    r.flash = flash_->isChecked();
    r.refId = refId_;
    r.refFlag = refFlag_;
    r.ikon = ikon_;
    return r;
}

void ComposeWindow::applyHandover(const ComposeHandover& h) {
    // Kept for handoverAfterQueued, which needs the source and its id after the send.
    handover_ = h;
    if (h.FROM == 3 || h.FROM == 4 || h.FROM == 5) text_->setPlainText(h.PESAN.left(MAX_PESAN_SMS));
    // A channel that cannot send now leaves the current selection alone.
    if ((h.FROM == 3 || h.FROM == 4) && channelCanSend(h.ID_HARDWARE)) setChannel(h.ID_HARDWARE);
    if (h.FROM == 3 || h.FROM == 4) flash_->setChecked(h.FLAG_FLASH == 1);
    if (h.FROM == 3) {
        // request() copies the id and flag, so each row queued from this window carries the
        // schedule reference.
        refId_ = h.ID;
        refFlag_ = QStringLiteral("J");
    }
}

void ComposeWindow::handoverAfterQueued(const QueueResult& r) {
    // One queued row is enough to remove the source, even if others failed or were skipped; a
    // cancelled run keeps it.
    if (r.queued == 0 || r.cancelled) return;
    if (handover_.FROM == 4 && handover_.ID != 0) {
        DELETE_DRAFT(handover_.ID);
        // Clears the source so that a second send from the same window does not delete it again.
        handover_.FROM = 0;
    } else if (handover_.FROM == 3 && handover_.ID != 0 && handover_.FLAG_INTERVAL_SENT_JADWAL == QLatin1String("T")) {
        DELETE_SENT_JADWAL(handover_.ID);
        handover_.FROM = 0;
    }
}

void ComposeWindow::startSend() {
    if (busy()) return;
    const QString caption = QStringLiteral("Tavo-SMS");
    if (!rowsCarryText() && text_->toPlainText().trimmed().isEmpty()) {
        MESSAGEEX(T("IsiKosong", "Isi SMS harap diisi."), caption, MSG_EXCLAMATION);
        text_->setFocus();
        return;
    }
    std::function<std::vector<Recipient>()> job;
    // Called on the GUI thread, where the window can read its widgets and warn the user; the job
    // it fills runs later on the worker.
    if (!recipientsJob(&job)) return;
    const long ch = channel();
    // A simultaneous send has no single modem to check, so it only needs a nonzero result from
    // GET_MODEM_BISA_KIRIM_SMS.
    if (ch == CHANNEL_SIMULTAN) {
        if (GET_MODEM_BISA_KIRIM_SMS() == 0) {
            CEK_MODEM(0);
            return;
        }
    } else if (CEK_MODEM(ch)) {
        return;
    }
    if (ch == MODEM_OTOMATIS && glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() != QLatin1String("Y")) {
        MESSAGEEX(QStringLiteral("Anda memilih modem tujuan menggunakan modem otomatis.\r\nPastikan Filter Prefix sudah "
                                 "diaktifkan terlebih dahulu.\r\nFilter Prefix ada pada menu File / Seting Prefix Nomor."),
                  caption, MSG_INFORMATION);
        return;
    }
    if (ch == MODEM_MASKING && glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS.get().trimmed() == QLatin1String("Y") &&
        KONFIRMASI_KIRIM_SMS_MASKING() != 1)
        return;

    // Fresh objects for each send, so the counters, cancel flag and result of an earlier run do
    // not leak into this one.
    progress_ = std::make_shared<QueueProgress>();
    workerResult_ = std::make_shared<QueueResult>();
    workerDone_ = std::make_shared<std::atomic<bool>>(false);
    // Taken before the thread starts because widgets may only be read on the GUI thread.
    const QueueRequest req = request();
    const bool ownText = rowsCarryText();
    worker_ = std::thread([job, req, ownText, progress = progress_, result = workerResult_, done = workerDone_] {
        const PreparedRecipients prepared = prepareRecipients(job(), ownText);
        // A cancel during preparation leaves nothing queued. The skipped list is set after this,
        // since assigning the queueing result would overwrite it.
        if (!progress->cancel) *result = queueRecipients(req, prepared.valid, *progress);
        else result->cancelled = true;
        result->skipped = prepared.skipped;
        // Runs on the worker because it concerns that thread's connection. The done flag follows
        // last, so poll does not call finish before the result is complete.
        closeThreadDb();
        *done = true;
    });
    send_->setEnabled(false);
    elapsed_.start();
    pollTimer_->start();
}

void ComposeWindow::poll() {
    // Null before the first send and after finish.
    if (!workerDone_) return;
    if (*workerDone_) {
        finish();
        return;
    }
    // Sends that end within a second show no dialog.
    if (!progressDialog_ && elapsed_.elapsed() >= 1000) {
        progressDialog_ = new QProgressDialog(T("Mengantri", "SMS dimasukkan ke antrian..."), T("BatalProses", "Batal"), 0,
                                              0, this);
        auto* cancel = new QPushButton(T("BatalProses", "Batal"), progressDialog_);
        cancel->setAccessibleName(T("BatalNama", "Batal"));
        progressDialog_->setCancelButton(cancel);
        progressDialog_->setWindowTitle(windowTitle());
        progressDialog_->setAccessibleName(T("Proses", "Proses"));
        progressDialog_->setMinimumDuration(0);
        // With both off, the dialog does not close or reset itself at the maximum while the last
        // commit may still run; finish removes it.
        progressDialog_->setAutoClose(false);
        progressDialog_->setAutoReset(false);
        // The copied pointer keeps the progress object alive for the cancel handler.
        auto progress = progress_;
        connect(progressDialog_, &QProgressDialog::canceled, this, [progress] { progress->cancel = true; });
        progressDialog_->show();
    }
    if (progressDialog_) {
        // The total is 0 until queueing begins, and a range of 0 to 0 would show a busy bar, so
        // the maximum is at least 1.
        progressDialog_->setMaximum(int(std::max<long>(progress_->total, 1)));
        progressDialog_->setValue(int(progress_->done));
    }
}

void ComposeWindow::finish() {
    pollTimer_->stop();
    // The join also makes busy() false, which allows another send.
    if (worker_.joinable()) worker_.join();
    if (progressDialog_) progressDialog_->deleteLater();
    lastResult_ = *workerResult_;
    workerDone_.reset();
    send_->setEnabled(true);
    handoverAfterQueued(lastResult_);
    afterQueued(lastResult_);
    MESSAGEEX(resultText(lastResult_), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
    emit queueFinished();
    // The window closes itself only after a complete success and otherwise stays open with its
    // text. Dropped duplicates are not in skipped, so they do not keep it open.
    const bool all = lastResult_.queued > 0 && lastResult_.failed == 0 && lastResult_.skipped.empty() &&
                     !lastResult_.cancelled;
    if (all) close();
}

void ComposeWindow::closeEvent(QCloseEvent* e) {
    // Closing during a send cancels it and blocks until the worker has ended its current step;
    // rows already committed stay. With the timer stopped, finish is not reached, so no result
    // message appears and the draft or schedule is kept.
    if (worker_.joinable()) {
        progress_->cancel = true;
        worker_.join();
        pollTimer_->stop();
    }
    SentWindow::closeEvent(e);
}

}  // namespace tavo::sent

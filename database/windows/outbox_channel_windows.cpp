/*
 * Lets the user move or delete the outbox messages of one channel, and copy or move the contacts
 * of one group to another. Both windows follow the same path: a button click checks the choices on
 * the GUI thread, runInBackground does the database work on a worker thread, and a second callback
 * shows the outcome back on the GUI thread. BackgroundDialog holds what they share, which is the
 * worker, the busy bar and the list of widgets locked meanwhile, and it refuses to close while a
 * worker exists. The functions at the end register the windows by name and open them.
 */
#include "database/windows/outbox_channel_windows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/group_copy.h"
#include "database/modem_choice.h"
#include "database/windows/focus_box.h"
#include "database/windows/group_page_model.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/windows/exit_close.h"

namespace tavo {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

QLabel* picture(QStyle::StandardPixmap kind, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(kind).pixmap(32, 32));
    return l;
}

QLabel* prompt(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // The buddy takes the focus when a shortcut in the label is pressed, and it gets the label's
    // text as accessible name because a combo box has no caption of its own to read out.
    if (buddy) {
        l->setBuddy(buddy);
        buddy->setAccessibleName(text.trimmed().remove(QLatin1Char('&')));
    }
    return l;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The accessible name drops the padding and the shortcut mark, so "  &Hapus" is announced as
    // "Hapus".
    b->setAccessibleName(text.trimmed().remove(QLatin1Char('&')));
    b->setAutoDefault(true);
    return b;
}

QComboBox* channelBox(const QString& selected, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->addItems(SET_LIST_MODEM(1).split(QLatin1Char('|')));
    c->setMaxVisibleItems(11);
    // A text that is not in the list leaves the first entry selected. This runs before the
    // constructor connects currentTextChanged, so the preset never reaches sourceChannel_ or
    // targetChannel_; their starting values have to agree with the texts passed in here.
    c->setCurrentText(selected);
    return c;
}

}  // namespace

// Turns a combo box entry into a channel number. Apart from the two named channels, up to three
// characters from position 6 are read, so "Modem 12" gives 12; a text without a number there gives
// 0.
long outboxChannelOfText(const QString& text) {
    if (text == QLatin1String("Masking")) return MODEM_MASKING;
    if (text == QLatin1String("Otomatis")) return MODEM_OTOMATIS;
    return text.mid(6, 3).trimmed().toLong();
}

// --- BackgroundDialog -------------------------------------------------------------------

BackgroundDialog::BackgroundDialog(QWidget* parent) : QDialog(parent) {
    busyBar_ = new QProgressBar(this);
    // An equal minimum and maximum make Qt show a moving busy sign instead of a percentage, as the
    // work reports no progress.
    busyBar_->setRange(0, 0);
    busyBar_->setTextVisible(false);
    busyBar_->setAccessibleName(QStringLiteral("Proses"));
    busyBar_->hide();
}

// Blocks until the worker has ended, because deleting a running QThread crashes the program. The
// done callback does not run in this case: its queued call is dropped together with the dialog.
BackgroundDialog::~BackgroundDialog() {
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
}

// Runs work on a new thread and done afterwards on the GUI thread; a call made while a worker
// exists is ignored, and neither callback runs. work must not touch widgets. The finished signal
// has this dialog as its context, which is what brings done back to the GUI thread, so that
// thread's event loop has to be running.
void BackgroundDialog::runInBackground(std::function<void()> work, std::function<void()> done) {
    if (worker_) return;
    worker_ = QThread::create([work = std::move(work)] {
        work();
        // Runs on the worker itself, since it is that thread's database connection that must be
        // closed before the thread ends.
        closeThreadDb();
    });
    connect(worker_, &QThread::finished, this, [this, done = std::move(done)] {
        // The finished signal is sent shortly before the thread has really ended, so it is waited
        // for before the object is deleted.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        busyBar_->hide();
        for (QWidget* w : lockWhileBusy_) w->setEnabled(true);
        // Comes last because done may close the dialog, which closeEvent and reject allow only
        // once worker_ is null.
        done();
    });
    for (QWidget* w : lockWhileBusy_) w->setEnabled(false);
    busyBar_->show();
    worker_->start();
}

void BackgroundDialog::closeEvent(QCloseEvent* e) {
    // Disabling the exit button does not stop the title bar's close button, so the close event is
    // refused here while work runs.
    if (worker_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape calls reject directly without a close event, so the busy test is needed here as well.
void BackgroundDialog::reject() {
    if (!worker_) QDialog::reject();
}

// --- Outbox by channel ---------------------------------------------------------------------

OutboxChannelWindow::OutboxChannelWindow(Mode mode, QWidget* parent) : BackgroundDialog(parent), mode_(mode) {
    auto* layout = new QVBoxLayout(this);
    source_ = channelBox(QStringLiteral("Modem 1"), this);
    if (mode_ == Move) {
        setWindowTitle(QStringLiteral("Outbox | Memindahkan SMS ke Modem lain"));
        target_ = channelBox(QStringLiteral("Modem 2"), this);
        auto* grid = new QGridLayout;
        grid->addWidget(picture(QStyle::SP_ArrowRight, this), 0, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(prompt(QStringLiteral("SMS yang ada pada modem ke : "), source_, this), 0, 1);
        grid->addWidget(source_, 0, 2);
        grid->addWidget(prompt(QStringLiteral("akan dipindahkan ke modem :"), target_, this), 1, 1);
        grid->addWidget(target_, 1, 2);
        layout->addLayout(grid);
        action_ = button(QStringLiteral("Pindahkan"), this);
        connect(target_, &QComboBox::currentTextChanged, this,
                [this](const QString& t) { targetChannel_ = outboxChannelOfText(t); });
    } else {
        setWindowTitle(QStringLiteral("Outbox | Menghapus SMS untuk modem tertentu"));
        auto* warning = new QLabel(QStringLiteral(" Perhatian ! "), this);
        QFont f = warning->font();
        f.setBold(true);
        warning->setFont(f);
        auto* head = new QHBoxLayout;
        head->addWidget(picture(QStyle::SP_MessageBoxWarning, this));
        head->addWidget(warning);
        head->addStretch();
        layout->addLayout(head);
        layout->addWidget(new QLabel(QStringLiteral("Anda hendak menghapus SMS di Outbox."), this));
        auto* row = new QHBoxLayout;
        row->addWidget(prompt(QStringLiteral("Hapus semua SMS pada modem ke : "), source_, this));
        row->addWidget(source_);
        row->addStretch();
        layout->addLayout(row);
        action_ = button(QStringLiteral("  &Hapus"), this);
    }
    connect(source_, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { sourceChannel_ = outboxChannelOfText(t); });
    exit_ = button(QStringLiteral(" &Keluar"), this);
    layout->addWidget(busyBar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    lockWhileBusy_ = {source_, action_, exit_};
    // Only a Move window creates target_, so it joins the locked widgets separately.
    if (target_) lockWhileBusy_.push_back(target_);
    connect(action_, &QPushButton::clicked, this, &OutboxChannelWindow::onAction);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    closeOnExitFlag(this, 1000, 250);  // closes 250 ms after the flag is seen
    new FocusBox(this);
    source_->setFocus();
}

// Decides on the GUI thread whether the action may start, telling the user why when it may not.
// The first test serves both modes: a negative result is a failed query, 0 means the source
// channel has no rows. Delete then ends with its confirmation, while Move goes on to test the
// target channel. In both questions only answer 1, the Ya button, lets the action continue.
bool OutboxChannelWindow::checksPass() {
    QString error;
    const int has = outboxChannelHasRows(sourceChannel_, &error);
    if (has < 0) {
        MESSAGEEX(QStringLiteral("outbox\r\n") + error, kCaption, MSG_EXCLAMATION);
        return false;
    }
    if (has == 0) {
        MESSAGEEX(mode_ == Move ? QStringLiteral("Di Outbox tidak ada SMS pada modem asal.\r\nTidak ada SMS yang perlu untuk "
                                                 "dipindahkan.")
                                : QStringLiteral("Di Outbox tidak ada SMS untuk modem ") + QString::number(sourceChannel_),
                  kCaption, MSG_INFORMATION);
        return false;
    }
    if (mode_ == Delete)
        return MESSAGEEX(QStringLiteral("Hapus semua SMS di Outbox pada modem ke ") + QString::number(sourceChannel_) +
                             QStringLiteral(" ?"),
                         kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2) == 1;
    if (targetChannel_ == MODEM_MASKING &&
        MESSAGEEX(QStringLiteral("SMS akan dipindahkan ke modem Masking.\r\nPengiriman SMS Masking dikenakan biaya lebih "
                                 "tinggi dari pengiriman menggunakan kartu (Long Number).\r\n\r\nLanjutkan ?"),
                  kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2) != 1)
        return false;
    // glo::isModem is tested first so that FILTER_MODEM is indexed only with a channel number it
    // accepts. A modem whose setting is not "2" is refused as a target, as it cannot send.
    if (glo::isModem(targetChannel_) && glo::FILTER_MODEM[targetChannel_].get() != QLatin1String("2")) {
        MESSAGEEX(QStringLiteral("Modem tujuan tidak dapat digunakan untuk mengirim SMS.\r\nPastikan modem tujuan bisa "
                                 "digunakan untuk mengirim SMS."),
                  kCaption, MSG_INFORMATION);
        return false;
    }
    // The automatic channel is refused while the prefix filter setting reads "T".
    if (targetChannel_ == MODEM_OTOMATIS && glo::AKTIFKAN_FILTER_PREFIX.get() == QLatin1String("T")) {
        MESSAGEEX(QStringLiteral("Anda memilih modem tujuan menggunakan modem otomatis.\r\nPastikan Filter Prefix sudah "
                                 "diaktifkan terlebih dahulu.\r\nFilter Prefix ada pada menu File / Seting Prefix Nomor."),
                  kCaption, MSG_INFORMATION);
        return false;
    }
    return true;
}

void OutboxChannelWindow::onAction() {
    if (busy() || !checksPass()) return;
    // Both callbacks hold this shared result: the worker writes it, and finished reads it only
    // after the thread has ended, so it needs no lock. The channels, mode and options are copied
    // to locals for the same reason, so the worker does not read members of the window.
    auto outcome = std::make_shared<OutboxChannelOutcome>();
    const long source = sourceChannel_;
    const long target = targetChannel_;
    const Mode mode = mode_;
    const OutboxChannelOptions options = options_;
    runInBackground(
        [=] {
            *outcome = mode == Move ? moveOutboxChannel(source, target, options) : deleteOutboxChannel(source, options);
        },
        [this, outcome] { finished(*outcome); });
}

// Success closes the window without a message. After Busy or Failed it stays open with the focus
// on the action button, so the user can try again with the same choices.
void OutboxChannelWindow::finished(const OutboxChannelOutcome& outcome) {
    switch (outcome.kind) {
        case OutboxChannelOutcome::Done: close(); return;
        case OutboxChannelOutcome::Busy:
            MESSAGEEX(mode_ == Move ? QStringLiteral("Tavo-SMS tidak dapat mengakses data.\r\nCoba tekan tombol Pindahkan sekali lagi.")
                                    : QStringLiteral("Tavo-SMS tidak dapat mengakses data.\r\nCoba tekan tombol hapus sekali lagi."),
                      kCaption, MSG_INFORMATION);
            break;
        case OutboxChannelOutcome::Failed: MESSAGEEX(outcome.error, kCaption, MSG_EXCLAMATION); break;
    }
    action_->setFocus();
}

// --- Group copy or move ------------------------------------------------------------------

GroupCopyWindow::GroupCopyWindow(QWidget* parent) : BackgroundDialog(parent) {
    setWindowTitle(QStringLiteral("Grup"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(picture(QStyle::SP_FileDialogContentsView, this));
    auto* intro = new QLabel(
        QStringLiteral("Dialog ini akan membantu anda dalam meng-copy-kan atau memindahkan Kontak dari Grup A ke Grup B."), this);
    intro->setWordWrap(true);
    head->addWidget(intro, 1);
    layout->addLayout(head);
    auto* options = new QGroupBox(QStringLiteral(" Opsi : "), this);
    auto* ol = new QVBoxLayout(options);
    copy_ = new QRadioButton(QStringLiteral(" Copy-kan data Kontak ke Grup lain"), options);
    move_ = new QRadioButton(QStringLiteral(" Pindahkan data Kontak ke Grup lain"), options);
    copy_->setAccessibleName(copy_->text().trimmed());
    move_->setAccessibleName(move_->text().trimmed());
    auto* radios = new QButtonGroup(this);
    radios->addButton(copy_);
    radios->addButton(move_);
    copy_->setChecked(true);
    ol->addWidget(copy_);
    ol->addWidget(move_);
    layout->addWidget(options);
    // Each combo box gets a model of its own, handed back through the reference so that onProcess
    // can later turn the selected row into a group record.
    const auto groupBox = [this](GroupPageModel*& model) {
        model = new GroupPageModel(this);
        auto* c = new QComboBox(this);
        c->setModel(model);
        c->setModelColumn(0);
        // The width comes from a fixed 40 characters. A policy that follows the contents would
        // measure the text of every row and so make the model load all its pages.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(40);
        c->setMaxVisibleItems(11);
        // Setting a model selects its first row; clearing that makes the user choose both groups,
        // and onProcess relies on -1 meaning no choice.
        c->setCurrentIndex(-1);
        return c;
    };
    source_ = groupBox(sourceModel_);
    target_ = groupBox(targetModel_);
    auto* grid = new QGridLayout;
    grid->addWidget(prompt(QStringLiteral("Grup Asal : "), source_, this), 0, 0);
    grid->addWidget(source_, 0, 1);
    grid->addWidget(picture(QStyle::SP_ArrowDown, this), 1, 1, Qt::AlignLeft);
    grid->addWidget(prompt(QStringLiteral("Grup Tujuan : "), target_, this), 2, 0);
    grid->addWidget(target_, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(busyBar_);
    auto* buttons = new QHBoxLayout;
    process_ = button(QStringLiteral("   &Proses"), this);
    exit_ = button(QStringLiteral("   &Keluar"), this);
    buttons->addStretch();
    buttons->addWidget(process_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    lockWhileBusy_ = {copy_, move_, source_, target_, process_, exit_};
    connect(process_, &QPushButton::clicked, this, &GroupCopyWindow::onProcess);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    closeOnExitFlag(this, 1000, 250);  // closes 250 ms after the flag is seen
    new FocusBox(this);
    copy_->setFocus();
}

void GroupCopyWindow::onProcess() {
    if (busy()) return;
    const GRUP_LIST_TPS from = source_->currentIndex() >= 0 ? sourceModel_->group(source_->currentIndex()) : GRUP_LIST_TPS{};
    const GRUP_LIST_TPS to = target_->currentIndex() >= 0 ? targetModel_->group(target_->currentIndex()) : GRUP_LIST_TPS{};
    // An unselected box yields an empty record, and so does a row that the model could not read,
    // so testing the names catches both before any id is used.
    if (from.NAMA_GRUP.trimmed().isEmpty() || to.NAMA_GRUP.trimmed().isEmpty()) {
        MESSAGEEX(QStringLiteral("Pilih Grup Asal dan Grup Tujuan terlebih dahulu."), kCaption, MSG_INFORMATION);
        return;
    }
    // Moving a group onto itself would only empty it.
    if (from.ID_GRUP == to.ID_GRUP) {
        MESSAGEEX(QStringLiteral("Grup Asal dan Grup Tujuan tidak boleh sama."), kCaption, MSG_INFORMATION);
        target_->setFocus();
        return;
    }
    auto outcome = std::make_shared<GroupCopyOutcome>();
    const bool move = move_->isChecked();
    // The lambda copies the two group records and the move flag, so the worker stays away from the
    // combo boxes and their models, which belong to the GUI thread.
    runInBackground([=] { *outcome = copyGroupMembers(long(from.ID_GRUP), long(to.ID_GRUP), move); },
                    [this, outcome] {
                        if (!outcome->ok) MESSAGEEX(outcome->error, kCaption, MSG_EXCLAMATION);
                        // Closes after a failure too, once its message has been dismissed, unlike
                        // the outbox window.
                        close();
                    });
}

// --- Opening --------------------------------------------------------------------------------

void MOVE_SMS_OUTBOX_MODEM(const QString& argument) { openWindow(QStringLiteral("MOVE_SMS_OUTBOX_MODEM"), {argument}); }
void DELETE_SMS_OUTBOX_MODEM(const QString& argument) { openWindow(QStringLiteral("DELETE_SMS_OUTBOX_MODEM"), {argument}); }
void COPY_MOVE_GRUP_KONTAK() { openWindow(QStringLiteral("COPY_MOVE_GRUP_KONTAK")); }

// Ties each window name to a factory; the names have to stay the same as those passed to
// openWindow above. The factories create the windows without a parent, so whoever calls them has
// to take care of deleting the result.
void registerOutboxGroupWindows() {
    registerWindow(WINDOW_KIND_MOVE_SMS_OUTBOX_MODEM, QStringLiteral("MOVE_SMS_OUTBOX_MODEM"),
                   [](const QStringList&) -> QWidget* { return new OutboxChannelWindow(OutboxChannelWindow::Move); });
    registerWindow(WINDOW_KIND_DELETE_SMS_OUTBOX_MODEM, QStringLiteral("DELETE_SMS_OUTBOX_MODEM"),
                   [](const QStringList&) -> QWidget* { return new OutboxChannelWindow(OutboxChannelWindow::Delete); });
    registerWindow(WINDOW_KIND_COPY_MOVE_GRUP_KONTAK, QStringLiteral("COPY_MOVE_GRUP_KONTAK"),
                   [](const QStringList&) -> QWidget* { return new GroupCopyWindow; });
}

}  // namespace tavo

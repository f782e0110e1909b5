/*
 * Builds a dialog that writes one set of modem settings to the slots from 1 to glo::MAX_MODEM, a
 * slot at a time. save() checks the input, copies it into values_ and sets saving_; step_ then
 * fires applySlot, which writes the store keys and live arrays of slot_ for the ticked groups and
 * starts step_ again until finish() closes the dialog. While saving_ is set, the controls are
 * disabled and reject() does nothing, so applySlot can still read the ticks from the widgets. The
 * free function at the end opens and registers the dialog, or focuses one that is already open.
 */
#include "modem/windows/bulk_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_modem_forms.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "modem/kiz.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/window_common.h"
#include "utility/window_registry.h"

namespace tavo::kiz {
namespace {

// Wait before each slot, the first one included. With 8 slots the pauses add up to 8 * 125 = 1000
// ms, on top of the time for the writes.
constexpr int kSlotPauseMs = 125;

QCheckBox* groupTick(const QString& name) {
    auto* box = new QCheckBox;
    box->setAccessibleName(name);
    box->setToolTip(QStringLiteral("aktifkan atau non aktifkan kontrol\njika dicentang, perubahan akan berlaku"));
    return box;
}

void put(const char* key, long slot, const QString& value) {
    UPDATE_KONFIGURASI_TAVO(modemKey(QString::fromLatin1(key), slot), value);
}

}  // namespace

BulkConfigForm::BulkConfigForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Konfigurasi Modem Serentak"));
    auto* layout = new QVBoxLayout(this);
    for (const char* text : {"Dialog ini berisi konfigurasi yang berlaku untuk semua modem.",
                             "Perubahan konfigurasi dibawah ini, akan diterapkan ke semua modem.",
                             "Harap berhati-hati dalam membuat seting. Jika anda tidak yakin, anda bisa mengubah "
                             "konfigurasi untuk setiap modem pada dialog yang lain."}) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setWordWrap(true);
        layout->addWidget(l);
    }

    auto* grid = new QGridLayout;
    roleOn_ = groupTick(QStringLiteral("Terapkan Filter Modem"));
    role_ = new QComboBox;
    for (const auto& [text, code] : roleList()) role_->addItem(text, code);
    // Nothing is selected at first, so ticking the role group forces a choice; save() refuses the
    // group while the index is -1.
    role_->setCurrentIndex(-1);
    auto* roleRow = new QHBoxLayout;
    roleRow->addWidget(buddy(QStringLiteral("Filter Modem : "), role_));
    roleRow->addWidget(role_);
    roleRow->addStretch();
    grid->addWidget(roleOn_, 0, 0);
    grid->addLayout(roleRow, 0, 1);

    inboxOn_ = groupTick(QStringLiteral("Terapkan Sinkron SMS"));
    inbox_ = new QCheckBox(QStringLiteral(" Sinkron SMS setiap"));
    period_ = numberEdit();
    period_->setAccessibleName(QStringLiteral("Sinkron SMS setiap (detik)"));
    auto* inboxRow = new QHBoxLayout;
    inboxRow->addWidget(inbox_);
    inboxRow->addWidget(period_);
    inboxRow->addWidget(new QLabel(QStringLiteral("detik")));
    inboxRow->addStretch();
    grid->addWidget(inboxOn_, 1, 0);
    grid->addLayout(inboxRow, 1, 1);

    pauseOn_ = groupTick(QStringLiteral("Terapkan Tunda"));
    pauseSeconds_ = numberEdit();
    pauseCount_ = numberEdit();
    pauseCount_->setToolTip(QStringLiteral("0 berarti tidak ada penundaan"));
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(buddy(QStringLiteral("Tunda selama "), pauseSeconds_));
    pauseRow->addWidget(pauseSeconds_);
    pauseRow->addWidget(buddy(QStringLiteral("detik, setelah mengirim"), pauseCount_));
    pauseRow->addWidget(pauseCount_);
    pauseRow->addWidget(new QLabel(QStringLiteral("SMS")));
    pauseRow->addStretch();
    grid->addWidget(pauseOn_, 2, 0);
    grid->addLayout(pauseRow, 2, 1);

    limitOn_ = groupTick(QStringLiteral("Terapkan Batas maksimal SMS"));
    auto* limit = new QGroupBox(QStringLiteral(" Batas maksimal SMS yang dikirimkan (untuk setiap modem) : "));
    auto* lg = new QGridLayout(limit);
    limitActive_ = new QCheckBox(QStringLiteral(" Aktifkan"));
    limitCount_ = numberEdit();
    date1_ = dateEdit();
    time1_ = timeEdit();
    date2_ = dateEdit();
    time2_ = timeEdit();
    lg->addWidget(limitActive_, 0, 0);
    lg->addWidget(buddy(QStringLiteral("Jumlah SMS :"), limitCount_), 0, 1);
    lg->addWidget(limitCount_, 0, 2);
    lg->addWidget(buddy(QStringLiteral("Berlaku dari tanggal :"), date1_), 1, 0);
    lg->addWidget(date1_, 1, 1);
    lg->addWidget(buddy(QStringLiteral("jam :"), time1_), 1, 2);
    lg->addWidget(time1_, 1, 3);
    lg->addWidget(buddy(QStringLiteral("S/d tanggal :"), date2_), 2, 0);
    lg->addWidget(date2_, 2, 1);
    lg->addWidget(buddy(QStringLiteral("jam :"), time2_), 2, 2);
    lg->addWidget(time2_, 2, 3);
    time1_->setAccessibleName(QStringLiteral("jam (dari)"));
    time2_->setAccessibleName(QStringLiteral("jam (s/d)"));
    grid->addWidget(limitOn_, 3, 0, Qt::AlignTop);
    grid->addWidget(limit, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral(" &Simpan"));
    cancel_ = new QPushButton(QStringLiteral(" &Batal"));
    save_->setAccessibleName(QStringLiteral("Simpan"));
    cancel_->setAccessibleName(QStringLiteral("Batal"));
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // The offered values are those of the last bulk change.
    const QString inbox = glo::TMP_MODEM_AUTO_SINKRON.get().trimmed();
    // An empty value counts as on; only a stored value other than Y clears the box.
    // ModemConfigForm::load treats the value of its slot the same way.
    inbox_->setChecked(inbox.isEmpty() || inbox == QLatin1String("Y"));
    const long period = glo::TMP_MODEM_AUTO_SINKRON_X_DETIK.load();
    period_->setText(QString::number(period == 0 ? 60 : period));
    pauseSeconds_->setText(QString::number(glo::TMP_MODEM_KIRIM_TUNDA_DETIK.load()));
    pauseCount_->setText(QString::number(glo::TMP_MODEM_KIRIM_TUNDA_SMS.load()));
    limitActive_->setChecked(glo::TMP_MODEM_LIMIT_SEND_AKTIFKAN.get().trimmed() == QLatin1String("Y"));
    limitCount_->setText(numberText(glo::TMP_MODEM_LIMIT_SEND_JUMLAH_SMS.load()));
    date1_->setText(dateText(glo::TMP_MODEM_LIMIT_SEND_TANGGAL1.load()));
    time1_->setText(timeText(glo::TMP_MODEM_LIMIT_SEND_JAM1.load()));
    date2_->setText(dateText(glo::TMP_MODEM_LIMIT_SEND_TANGGAL2.load()));
    time2_->setText(timeText(glo::TMP_MODEM_LIMIT_SEND_JAM2.load()));

    for (QCheckBox* tick : {roleOn_, inboxOn_, pauseOn_, limitOn_})
        connect(tick, &QCheckBox::toggled, this, &BulkConfigForm::enableGroups);
    connect(inbox_, &QCheckBox::toggled, this, &BulkConfigForm::enableGroups);
    // Sets the initial state by hand, as the setChecked calls above ran before the signals were
    // connected.
    enableGroups();
    connect(save_, &QPushButton::clicked, this, &BulkConfigForm::save);
    connect(cancel_, &QPushButton::clicked, this, &BulkConfigForm::reject);

    // Single shot, so the next slot is scheduled only when applySlot has finished the current one
    // and starts the timer again.
    step_ = new QTimer(this);
    step_->setSingleShot(true);
    connect(step_, &QTimer::timeout, this, &BulkConfigForm::applySlot);
    timer_ = new QTimer(this);
    timer_->setInterval(2 * windowTickMs());
    // Closes an idle dialog when the program exits. During a save this is left to applySlot, which
    // sees the same flag and goes through finish(), so the wait cursor is restored.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM && !saving_) QDialog::reject();
    });
    timer_->start();
    new FocusBox(this);
}

// Derives the enabled state of fields, ticks and buttons from saving_ and the ticks, so it has to
// run after a change of either. finish() does not call it, as the dialog closes there.
void BulkConfigForm::enableGroups() {
    const bool idle = !saving_;
    role_->setEnabled(idle && roleOn_->isChecked());
    inbox_->setEnabled(idle && inboxOn_->isChecked());
    period_->setEnabled(idle && inboxOn_->isChecked() && inbox_->isChecked());
    pauseSeconds_->setEnabled(idle && pauseOn_->isChecked());
    pauseCount_->setEnabled(idle && pauseOn_->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{limitActive_, limitCount_, date1_, time1_, date2_, time2_})
        w->setEnabled(idle && limitOn_->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{roleOn_, inboxOn_, pauseOn_, limitOn_, save_, cancel_})
        w->setEnabled(idle);
}

// Escape, the close button of the window and Batal all arrive here, so one test keeps the dialog
// open until finish().
void BulkConfigForm::reject() {
    if (saving_) return;  // the slots are being written
    QDialog::reject();
}

// Checks and copies the input, then only starts the work: true means that the first slot is
// scheduled, not that anything is stored yet. A refused check leaves saving_ and values_
// untouched, so the user can correct the input and try again.
bool BulkConfigForm::save() {
    if (saving_) return false;
    Values v;
    if (roleOn_->isChecked()) {
        v.role = role_->currentIndex() < 0 ? QString() : roleCode(role_->currentText());
        if (v.role.isEmpty()) {
            infoBox(QStringLiteral("Pilih Filter Modem terlebih dahulu."));
            role_->setFocus();
            return false;
        }
    }
    v.inbox = inbox_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T");
    // toLong gives 0 for an empty field or a number too large for long, so such input is stored as
    // 0 rather than refused.
    v.period = period_->text().toLong();
    v.pauseSeconds = pauseSeconds_->text().toLong();
    v.pauseCount = pauseCount_->text().toLong();
    v.limitActive = limitActive_->isChecked() ? QStringLiteral("Y") : QString();
    v.limitCount = limitCount_->text().toLong();
    v.date1 = maskedDateNumber(date1_);
    v.date2 = maskedDateNumber(date2_);
    v.time1 = maskedTimeNumber(time1_);
    v.time2 = maskedTimeNumber(time2_);
    // A negative number marks a date or time that could not be read. It matters only if the limit
    // group is ticked, since applySlot leaves the four values unused otherwise.
    if (limitOn_->isChecked() && (v.date1 < 0 || v.date2 < 0 || v.time1 < 0 || v.time2 < 0)) {
        infoBox(QStringLiteral("Tanggal atau jam tidak valid.\r\nFormat DD-MM-YYYY dan HH:MM:SS."));
        return false;
    }
    values_ = v;
    saving_ = true;
    // Must follow saving_ = true: it locks the ticks, which applySlot reads again for each slot
    // instead of finding them in values_.
    enableGroups();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    slot_ = 1;
    setWindowTitle(QStringLiteral("Melakukan seting pada modem 1"));
    step_->start(kSlotPauseMs);
    return true;
}

// One slot per step, so the window keeps drawing between them.
void BulkConfigForm::applySlot() {
    // On exit the slot in slot_ is not touched, but finish() still runs to store the template
    // values and undo the cursor. If this happens before slot 1, the template keys get what the
    // TMP_ variables held before the save.
    if (glo::FLAG_EXIT_PROGRAM) {
        finish();
        return;
    }
    const long i = slot_;
    const Values& v = values_;
    if (roleOn_->isChecked()) {
        put("FILMODEM", i, v.role);
        // Read before anything below changes the role, since it decides between connecting,
        // disconnecting and a plain change.
        const bool wasOff = glo::FILTER_MODEM[i].get().trimmed() == QLatin1String("0");
        if (v.role == QLatin1String("0")) {
            // The thread disconnects when next idle and then turns the role off itself.
            if (!wasOff) glo::NEXT_REQUEST[i] = glo::REQ_DISCONNECT2;
        } else if (wasOff) {
            // The role is set before the thread is started and asked to connect, so whatever runs
            // from here on finds the new role and not 0.
            glo::FILTER_MODEM[i].set(v.role);
            START_THREAD_MODEM(i);
            glo::REQUEST[i] = glo::REQ_CONNECT;
            glo::FLAG_BUSY_MCORE[i] = 0;
        } else {
            glo::FILTER_MODEM[i].set(v.role);  // between receive only and send and receive
        }
        // ModemConfigForm::save compares with this value to detect switching on or off, so it has
        // to follow each bulk change; with a stale one, the next save there could repeat or miss a
        // request.
        glo::TMP_FILTER_MODEM[i].set(v.role);
        if (v.role == QLatin1String("0")) CLEAR_MODEM_INFO(i);
    }
    if (inboxOn_->isChecked()) {
        put("AUTOSINKRON", i, v.inbox);
        put("AUTOSINKRONDTK", i, QString::number(v.period));
        // The store keeps the setting for later runs, the array entry is the live value of the
        // slot, and the TMP_ pair is what the next bulk dialog offers.
        glo::MODEM_AUTO_SINKRON[i].set(v.inbox);
        glo::MODEM_AUTO_SINKRON_X_DETIK[i] = v.period;
        glo::TMP_MODEM_AUTO_SINKRON.set(v.inbox);
        glo::TMP_MODEM_AUTO_SINKRON_X_DETIK = v.period;
    }
    if (pauseOn_->isChecked()) {
        put("TUNDADTK", i, QString::number(v.pauseSeconds));
        put("TUNDASMS", i, QString::number(v.pauseCount));
        glo::MODEM_KIRIM_TUNDA_SMS[i] = v.pauseCount;
        glo::MODEM_KIRIM_TUNDA_DETIK[i] = v.pauseSeconds;
        glo::TMP_MODEM_KIRIM_TUNDA_DETIK = v.pauseSeconds;
        glo::TMP_MODEM_KIRIM_TUNDA_SMS = v.pauseCount;
    }
    if (limitOn_->isChecked()) {
        put("MDMLMTAKTIF", i, v.limitActive);
        put("MDMLMTSEND", i, QString::number(v.limitCount));
        put("MDMLMTSENDTGL1", i, QString::number(v.date1));
        put("MDMLMTSENDTGL2", i, QString::number(v.date2));
        put("MDMLMTSENDJAM1", i, QString::number(v.time1));
        put("MDMLMTSENDJAM2", i, QString::number(v.time2));
        glo::MODEM_LIMIT_SEND_AKTIFKAN[i].set(v.limitActive);
        glo::MODEM_LIMIT_SEND_JUMLAH_SMS[i] = v.limitCount;
        glo::MODEM_LIMIT_SEND_TANGGAL1[i] = v.date1;
        glo::MODEM_LIMIT_SEND_TANGGAL2[i] = v.date2;
        glo::MODEM_LIMIT_SEND_JAM1[i] = v.time1;
        glo::MODEM_LIMIT_SEND_JAM2[i] = v.time2;
        glo::TMP_MODEM_LIMIT_SEND_AKTIFKAN.set(v.limitActive);
        glo::TMP_MODEM_LIMIT_SEND_JUMLAH_SMS = v.limitCount;
        glo::TMP_MODEM_LIMIT_SEND_TANGGAL1 = v.date1;
        glo::TMP_MODEM_LIMIT_SEND_TANGGAL2 = v.date2;
        glo::TMP_MODEM_LIMIT_SEND_JAM1 = v.time1;
        glo::TMP_MODEM_LIMIT_SEND_JAM2 = v.time2;
    }
    // slot_ is advanced before the test: with MAX_MODEM at 8, finishing slot 8 turns it into 9 and
    // ends the run.
    if (++slot_ > glo::MAX_MODEM || glo::FLAG_EXIT_PROGRAM) {
        finish();
        return;
    }
    setWindowTitle(QStringLiteral("Melakukan seting pada modem ") + QString::number(slot_));
    step_->start(kSlotPauseMs);
}

// The single end of a save, reached after the last slot or on program exit. It runs once for the
// whole batch, so the refresh flags are not raised per slot.
void BulkConfigForm::finish() {
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    glo::FLAG_GLOBAL_QUEUE_REFRESH_EDIT_SERENTAK = 1;
    if (roleOn_->isChecked()) KOSONGKAN_ARRAY_MODEM_ALL();
    // The template keys, ticked or not; the two pause keys hold the values swapped.
    auto num = [](long v) { return QString::number(v); };
    // These come from the TMP_ variables and not from values_, so a group that was not ticked
    // keeps its earlier template.
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTSEND"), num(glo::TMP_MODEM_LIMIT_SEND_JUMLAH_SMS.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTAKTIF"), glo::TMP_MODEM_LIMIT_SEND_AKTIFKAN.get());
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTSENDTGL1"), num(glo::TMP_MODEM_LIMIT_SEND_TANGGAL1.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTSENDTGL2"), num(glo::TMP_MODEM_LIMIT_SEND_TANGGAL2.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTSENDJAM1"), num(glo::TMP_MODEM_LIMIT_SEND_JAM1.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPMDMLMTSENDJAM2"), num(glo::TMP_MODEM_LIMIT_SEND_JAM2.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPAUTOSINKRON"), glo::TMP_MODEM_AUTO_SINKRON.get());
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPAUTOSINKRONDTK"), num(glo::TMP_MODEM_AUTO_SINKRON_X_DETIK.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPTUNDASMS"), num(glo::TMP_MODEM_KIRIM_TUNDA_DETIK.load()));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("TMPTUNDADTK"), num(glo::TMP_MODEM_KIRIM_TUNDA_SMS.load()));
    QApplication::restoreOverrideCursor();
    saving_ = false;
    setWindowTitle(QStringLiteral("Konfigurasi Modem Serentak"));
    accept();
}

}  // namespace tavo::kiz

namespace tavo {

// Allows one bulk dialog at a time: a non-zero result for 141 stands for the open one and is
// passed to FOKUS_WINDOW instead of building a second.
void UPDATE_KONFIGURASI_MODEM_SERENTAK() {
    if (const long open = IS_RUNNING_WINDOW(141)) {
        FOKUS_WINDOW(open);
        return;
    }
    kiz::BulkConfigForm form;
    // exec() blocks until the dialog ends, so the record covers just the time it is open and is
    // removed before form is destroyed.
    const long id = ADD_THREAD_RECORD(141, &form);
    form.exec();
    HAPUS_THREAD_RECORD(id);
}

}  // namespace tavo

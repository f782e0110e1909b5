// The modem list window, the delete-all confirmation and the registration of the modem windows.
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_autoreply.h"
#include "common/glo_cache.h"
#include "common/glo_modem.h"
#include "common/glo_modem_forms.h"
#include "common/glo_scheduler.h"
#include "database/lookup_kontak.h"
#include "database/modem_choice.h"
#include "database/windows/focus_box.h"
#include "modem/windows/bulk_form.h"
#include "modem/windows/modem_dialogs.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/thread_warning_windows.h"
#include "modem/windows/window_common.h"
#include "modem/windows/wizard.h"
#include "utility/progress_queue.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo::kiz {

// --- Modem list ---------------------------------------------------------------------

ModemListWindow::ModemListWindow(bool, QWidget* parent) : QDialog(parent) {
    // The widgets are created without a parent; adding them to layouts that end up under this
    // window hands their ownership to it, so they are deleted with it. help_, wizard_, edit_ and
    // exit_ stay blank until setTexts runs further down.
    auto* layout = new QVBoxLayout(this);
    help_ = new QLabel;
    help_->setWordWrap(true);
    layout->addWidget(help_);
    auto* body = new QHBoxLayout;
    // The six columns have to match the six header labels in setTexts and the six cells that
    // redraw builds for a row, in number and in order.
    list_ = new QTableWidget(0, 6);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setWordWrap(false);
    body->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    wizard_ = new QPushButton;
    edit_ = new QPushButton;
    edit_->setToolTip(QStringLiteral("Edit konfigurasi untuk modem yang dipilih"));
    bulk_ = new QPushButton(QStringLiteral("Edit Se&rentak"));
    bulk_->setToolTip(QStringLiteral("Edit konfigurasi untuk semua modem"));
    info_ = new QPushButton(QStringLiteral("Info Modem"));
    balance_ = new QPushButton(QStringLiteral("Cek Pulsa"));
    exit_ = new QPushButton;
    for (QPushButton* b : {wizard_, edit_, bulk_, info_, balance_, exit_}) buttons->addWidget(b);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(new QLabel(QStringLiteral("Seting ini hanya dilakukan jika anda mengirim SMS menggunakan Kartu SIM (Long Number).")));
    resize(900, 480);

    // 27 is the number under which registerModemWindows registers the wizard. A running wizard,
    // reported as a nonzero id, is brought to the front, so the button does not open a second one;
    // only on 0 is a new one opened by name.
    connect(wizard_, &QPushButton::clicked, this, [] {
        if (const long id = IS_RUNNING_WINDOW(27))
            FOKUS_WINDOW(id);
        else
            openWindow(QStringLiteral("WIZARD_KONEKSI_MODEM"), {QStringLiteral("1")});
    });
    connect(edit_, &QPushButton::clicked, this, &ModemListWindow::editSelected);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editSelected(); });
    connect(bulk_, &QPushButton::clicked, this, [this] {
        const QPointer<ModemListWindow> self(this);
        UPDATE_KONFIGURASI_MODEM_SERENTAK();
        if (!self) return;  // closed while the form ran (program exit)
        redraw();
        list_->setFocus();
    });
    connect(info_, &QPushButton::clicked, this, [] { INFORMASI_MODEM(QString()); });
    connect(balance_, &QPushButton::clicked, this, &ModemListWindow::balanceCheck);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);

    // redraw only copies what glo::QMODEM holds at that moment, so this call comes first, in the
    // same order as in tick. setTexts also goes before redraw, because the column widths computed
    // there take the header labels into account.
    SET_GLOBAL_QUEUE_MODEM(0);
    setTexts();
    redraw();
    bulk_->setVisible(true);
    new FocusBox(this);
    // The timer is a child of the window, so it stops and goes with it, and tick cannot fire on a
    // window that is gone.
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, &ModemListWindow::tick);
    timer_->start();
}

void ModemListWindow::setTexts() {
    // Remembers the language the texts were last set for and returns when it has not changed. That
    // makes the call cheap enough for changeEvent to repeat it each time the window becomes
    // active.
    const QString lang = glo::BAHASA.get();
    if (lang == textsFor_) return;
    textsFor_ = lang;
    const bool en = glo::isEnglish();
    setWindowTitle(en ? QStringLiteral("Modem Configuration") : QStringLiteral("Konfigurasi Modem"));
    help_->setText(en ? QStringLiteral("Below is a list of modems used by Tavo-SMS. To change the configuration, select the "
                                       "modem in the list, then press \"Change Configuration\" button. You can also use "
                                       "\"Connection Wizard\" button.")
                      : QStringLiteral("Dibawah ini merupakan daftar modem yang digunakan dengan Program. Untuk merubah "
                                       "konfigurasi, pilih modem dalam daftar, lalu tekan tombol \"Ubah Konfigurasi\". Anda "
                                       "juga bisa menekan tombol \"Panduan Koneksi\"."));
    wizard_->setText(en ? QStringLiteral(" &Connection Wizard") : QStringLiteral(" &Panduan Koneksi"));
    edit_->setText(en ? QStringLiteral("&Change Configuration") : QStringLiteral(" E&dit Konfigurasi"));
    exit_->setText(en ? QStringLiteral(" E&xit") : QStringLiteral(" &Keluar"));
    list_->setHorizontalHeaderLabels(
        en ? QStringList{"Modem", "Description", "Status", "Filter SMS", "Carrier(OwnNumber)", "Quota SMS"}
           : QStringList{"Modem", "Deskripsi Modem", "Status", "Filter SMS", "Operator(Nomor)", "Quota SMS"});
    list_->setAccessibleName(windowTitle());
}

void ModemListWindow::changeEvent(QEvent* e) {
    // A language switched in another window shows up here when the user comes back to this one.
    // Losing the activation raises the same event type, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) setTexts();
    QDialog::changeEvent(e);
}

long ModemListWindow::selectedModem() const {
    // Returns 0 for "no modem", which editSelected and balanceCheck take as "do nothing". A table
    // can have a current row while nothing is selected, so both are tested. The number comes from
    // the UserRole data that redraw stores, not from the cell's text.
    const int row = list_->currentRow();
    if (row < 0 || list_->selectedItems().isEmpty()) return 0;
    return list_->item(row, 0) ? list_->item(row, 0)->data(Qt::UserRole).toLongLong() : 0;
}

void ModemListWindow::redraw() {
    // The selection is remembered by modem number, not by row, because the queue may have changed
    // since the last redraw. If modem 3 was selected in row 2 and now stands in row 1, row 1 gets
    // selected.
    const long keep = selectedModem();
    const auto rows = glo::QMODEM.get();
    // Surplus rows are dropped and missing ones added here; rows that remain get new items below,
    // and setItem deletes the item it replaces, so repeated redraws do not pile up items.
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& m = rows[r];
        const QStringList cells = {QString::number(m.MODEM), m.DEVICE, m.CONNECTION, m.ROLE, m.OPERATOR,
                                   QString::number(m.QUOTA)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, static_cast<qlonglong>(m.MODEM));
            list_->setItem(r, c, item);
        }
        // Done after the cells of the row are in place, since selectedModem needs an item in
        // column 0 to read the number from.
        if (m.MODEM == keep) list_->selectRow(r);
    }
    list_->resizeColumnsToContents();
}

void ModemListWindow::editSelected() {
    // Serves both the button and the double click. The number is taken before the form opens,
    // because the list is not to be relied on while the form runs its own event loop.
    const long n = selectedModem();
    if (!n) return;
    const QPointer<ModemListWindow> self(this);
    UPDATE_KONFIGURASI_MODEM_KARSEL(QString::number(n));
    if (!self) return;  // closed while the form ran (program exit)
    redraw();
    list_->setFocus();
}

void ModemListWindow::balanceCheck() {
    const long n = selectedModem();
    if (!n) return;
    // "0" in the filter of a modem means it is switched off, as the message tells the user; the
    // balance request is then not started at all. n is nonzero here, so the array is not indexed
    // with the "nothing selected" value.
    if (glo::FILTER_MODEM[n].get() == QLatin1String("0")) {
        infoBox(QStringLiteral("Cek Pulsa tidak dapat dilakukan.\r\nSeting Modem yang dipilih dalam kondisi OFF."));
        return;
    }
    USSD(QString::number(n));
}

void ModemListWindow::tick() {
    // The exit flag is polled because this window may be sitting in its own modal loop; reject
    // ends that loop. The return keeps a closing window from being redrawn.
    if (glo::FLAG_EXIT_PROGRAM) {
        reject();
        return;
    }
    // Each firing adds 100, whatever interval windowTickMs gave, so the limits below count
    // firings: 600 is the sixth and 1500 the fifteenth since the last reset.
    ticks_ += 100;
    if (ticks_ >= 1500) {
        std::uint8_t raised = 1;
        // The exchange tests and clears the flag in one step, so a request raised by another
        // thread just afterwards stays set for the next round instead of being wiped. It swaps
        // only when the flag is exactly 1. The redraw that follows runs either way, as the regular
        // repaint.
        if (glo::FLAG_GLOBAL_QUEUE_REFRESH_EDIT_SERENTAK.compare_exchange_strong(raised, 0)) SET_GLOBAL_QUEUE_MODEM(0);
        redraw();
        ticks_ = 0;
    } else if (ticks_ >= 600 && glo::FLAG_GLOBAL_QUEUE_REFRESH.load()) {
        // The quicker path: a raised refresh flag is served from the sixth firing on, not at once,
        // so a burst of changes costs one redraw. Without the flag ticks_ simply climbs on to
        // 1500. Example: raised at the third firing, it is served at the sixth; raised at the
        // eighth, at the ninth.
        redraw();
        glo::FLAG_GLOBAL_QUEUE_REFRESH = 0;
        ticks_ = 0;
    }
}

// --- Delete all ---------------------------------------------------------------------

QStringList deleteAllStatements(const QString& key) {
    // The key only picks one of the fixed statements and never becomes part of the SQL. An unknown
    // key gives an empty list, and both confirm and the MSG_DELETE_ALL registration use that as
    // the test for "does this name a table".
    if (key == QLatin1String("draft")) return {"delete from draft;"};
    if (key == QLatin1String("inbox")) return {"delete from inbox;"};
    if (key == QLatin1String("sent")) return {"delete from sent;"};
    if (key == QLatin1String("sentjadwal")) return {"delete from sent_jadwal;"};
    if (key == QLatin1String("auto-respond"))
        return {"delete from auto_respond_balas_kontak;", "delete from auto_respond_balas_grup;", "delete from auto_respond;"};
    // The memberships go with the contacts, so every group counts 0 afterwards.
    if (key == QLatin1String("kontak")) return {"delete from kontak_grup;", "delete from kontak;"};
    if (key == QLatin1String("spam")) return {"delete from spam;"};
    if (key == QLatin1String("outbox")) return {"delete from outbox;"};
    if (key == QLatin1String("template")) return {"delete from template;"};
    return {};
}

namespace {

// Runs the statements of a key in one transaction; the error text on failure.
QString runDeleteAll(const QString& key) {
    // Runs on the worker thread that confirm starts, so it must not touch widgets. An empty return
    // value means success; that is why every failure without a text of its own is turned into
    // "Error".
    const QStringList statements = deleteAllStatements(key);
    QString error;
    {
        // The inner block ends the life of the transaction object before the group recount below.
        // The statements run in list order, and the first failure returns without a commit, so a
        // key with several tables is not committed halfway.
        DbTransaction tx;
        for (const QString& sql : statements) {
            if (!dbExec(sql, {}, &error)) {
                WRITE_LOG(QStringLiteral("Msg_Delete_All Error. ") + error);
                return error.isEmpty() ? QStringLiteral("Error") : error;
            }
        }
        if (!tx.commit()) return tx.error().isEmpty() ? QStringLiteral("Error") : tx.error();
    }
    // The recount needs the committed state, with kontak_grup already emptied, and is skipped when
    // the delete failed.
    if (key == QLatin1String("kontak")) UPDATE_JUMLAH_KONTAK_GRUP();
    return {};
}

void afterDeleteAll(const QString& key) {
    // Called by finished on the GUI thread, and only after a successful delete. It raises the
    // refresh flag that belongs to the table; for the outbox the modem arrays are emptied before
    // the flag goes up.
    if (key == QLatin1String("inbox")) glo::FLAG_INBOX_REFRESH = 1;
    else if (key == QLatin1String("sent")) glo::FLAG_SENT_REFRESH = 1;
    else if (key == QLatin1String("sentjadwal")) glo::FLAG_SENT_JADWAL_REFRESH = 1;
    else if (key == QLatin1String("auto-respond")) glo::FLAG_AUTO_RESPOND_REFRESH = 1;
    else if (key == QLatin1String("kontak")) glo::FLAG_KONTAK_REFRESH = 1;
    else if (key == QLatin1String("spam")) glo::FLAG_SPAM_REFRESH = 1;
    else if (key == QLatin1String("template")) glo::FLAG_TEMPLATE_REFRESH = 1;
    else if (key == QLatin1String("outbox")) {
        KOSONGKAN_ARRAY_MODEM_ALL();
        glo::FLAG_OUTBOX_REFRESH = 1;
    }
}

}  // namespace

DeleteAllDialog::DeleteAllDialog(const QString& tableKey, const QString& caption, bool registered, QWidget* parent)
    : QDialog(parent), key_(tableKey) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    text1_ = new QLabel;
    text2_ = new QLabel;
    text3_ = new QLabel;
    text3_->setWordWrap(true);
    number_ = new QLabel;
    QFont big = number_->font();
    // Twice the normal size, so that the number to retype stands out from the text around it.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    number_->setFont(big);
    number_->setObjectName(QStringLiteral("numberToRetype"));
    number_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    typed_ = new QLineEdit;
    // The longest number shown is 10000, five digits, so there is room for a few trailing spaces,
    // which confirm strips.
    typed_->setMaxLength(10);
    for (QWidget* w : {static_cast<QWidget*>(text1_), static_cast<QWidget*>(text2_), static_cast<QWidget*>(text3_),
                       static_cast<QWidget*>(number_), static_cast<QWidget*>(typed_)})
        layout->addWidget(w);
    auto* buttons = new QHBoxLayout;
    delete_ = new QPushButton;
    cancel_ = new QPushButton;
    buttons->addStretch();
    buttons->addWidget(delete_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    progress_ = new QProgressBar;
    // A range of 0 to 0 makes Qt show a busy bar without a percentage, fitting a delete that
    // reports no steps.
    progress_->setRange(0, 0);
    progress_->setVisible(false);
    // The bar and the status line keep their room from the start, so no text is squeezed later.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    layout->addWidget(progress_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    status_->setMinimumHeight(status_->fontMetrics().height());
    layout->addWidget(status_);
    typed_->setAccessibleName(QStringLiteral("Nomor"));
    number_->setBuddy(typed_);

    // Only for callers that do not register the window themselves; the factory in
    // registerModemWindows passes false, since openWindow does it there, and a second row would
    // result otherwise.
    if (registered) ADD_THREAD_RECORD(18, this);  // the row goes with the window
    // The key is kept in a member so that the destructor removes the same progress entry. The
    // upper bound of bounded is exclusive, so keys run from 1 to 100000000.
    progressKey_ = QRandomGenerator::global()->bounded(1, 100000001);
    ADD_QUEUE_PROGRESS(QRandomGenerator::global()->bounded(1, 100001), progressKey_);
    newNumber();
    setTexts();
    connect(delete_, &QPushButton::clicked, this, &DeleteAllDialog::confirm);
    // The pointer names QDialog::reject, but the call is virtual, so the override below runs and
    // Cancel is refused while a delete is going on.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(typed_, &QLineEdit::returnPressed, this, [this] { delete_->setFocus(); });
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, [this] {
        // On program exit the dialog closes itself, but not during a delete; the timer keeps
        // firing, so it closes at a later tick once running_ is false again.
        if (glo::FLAG_EXIT_PROGRAM && !running_) QDialog::reject();
    });
    timer_->start();
    new FocusBox(this);
}

DeleteAllDialog::~DeleteAllDialog() {
    // Destroying a std::thread that is still joinable ends the program, so the join must stay. It
    // blocks the GUI thread until the delete is done; the worker only queues its result and does
    // not wait for the GUI, so the two cannot block each other. The queued call then finds its
    // QPointer empty and does nothing.
    if (worker_.joinable()) worker_.join();
    REMOVE_QUEUE_PROGRESS(progressKey_);
}

QString DeleteAllDialog::shownNumber() const { return number_->text(); }
QString DeleteAllDialog::statusText() const { return status_->text(); }

// The upper bound is exclusive: the number lies between 1 and 10000.
void DeleteAllDialog::newNumber() { number_->setText(QString::number(QRandomGenerator::global()->bounded(1, 10001))); }

void DeleteAllDialog::setTexts() {
    const QString lang = glo::BAHASA.get();
    if (lang == textsFor_) return;
    const bool en = glo::isEnglish();
    // On the first call textsFor_ is still empty, so outside English the caption given to the
    // constructor stays. English replaces it at once, and a later switch back shows "Konfirmasi"
    // rather than the first caption.
    if (en) setWindowTitle(QStringLiteral("Confirmation"));
    else if (!textsFor_.isEmpty()) setWindowTitle(QStringLiteral("Konfirmasi"));
    textsFor_ = lang;
    text1_->setText(en ? QStringLiteral("You want to delete all data.") : QStringLiteral("Anda hendak menghapus semua data."));
    text2_->setText(en ? QStringLiteral("Data will be deleted permanently and can not be returned.")
                       : QStringLiteral("Data akan dihapus permanen dan tidak bisa dikembalikan."));
    text3_->setText(en ? QStringLiteral("If you are sure, type the number below, then press the Delete button.")
                       : QStringLiteral("Jika anda sudah yakin, ketik nomor dibawah ini, lalu tekan tombol HAPUS."));
    delete_->setText(en ? QStringLiteral("Delete") : QStringLiteral("Hapus"));
    delete_->setToolTip(en ? QStringLiteral("Delete all data") : QStringLiteral("Hapus semua data"));
    cancel_->setText(en ? QStringLiteral("Cancel") : QStringLiteral("Batal"));
    cancel_->setToolTip(en ? QStringLiteral("Delete canceled exit the dialog")
                           : QStringLiteral("Tidak jadi hapus, keluar dari dialog"));
}

void DeleteAllDialog::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) setTexts();
    QDialog::changeEvent(e);
}

void DeleteAllDialog::reject() {
    // Escape and the window's close button also end up here, and Qt ignores the close when the
    // dialog stays visible after reject.
    if (running_) return;  // the delete finishes first
    QDialog::reject();
}

void DeleteAllDialog::confirm() {
    if (running_) return;
    // Only trailing spaces are forgiven, and the comparison is by text: with 42 shown, "42 "
    // passes, while " 42" and "042" do not. A mismatch draws a new number, so the next try has to
    // match the new one.
    QString typed = typed_->text();
    while (typed.endsWith(QLatin1Char(' '))) typed.chop(1);
    if (typed != number_->text()) {
        status_->setText(QStringLiteral("Nomor Tidak Sama. Ulangi lagi."));
        newNumber();
        typed_->setFocus();
        return;
    }
    // For a key without statements the dialog closes as accepted and no worker is started.
    if (deleteAllStatements(key_).isEmpty()) {
        accept();
        return;
    }
    status_->setText(QStringLiteral("Ditunggu sejenak......."));
    progress_->setVisible(true);
    // Set before the thread starts, so that from here on a second confirm, reject and the exit
    // timer all hold back until finished clears it.
    running_ = true;
    delete_->setEnabled(false);
    cancel_->setEnabled(false);
    typed_->setEnabled(false);
    // Raised before the worker begins and cleared in finished, whether the delete succeeded or
    // failed.
    if (key_ == QLatin1String("outbox")) glo::FLAG_HAPUS_OUTBOX_ALL = 1;
    QPointer<DeleteAllDialog> self(this);
    const QString key = key_;
    // Needed for a retry after an error: assigning to a thread object that is still joinable would
    // end the program.
    if (worker_.joinable()) worker_.join();  // the last delete, finished already
    // The worker gets copies and leaves the dialog's members alone. self travels through it but is
    // tested and used only in the queued call, which runs on the GUI thread, where the dialog is
    // also destroyed. closeThreadDb comes after runDeleteAll has returned, when its transaction
    // object is gone.
    worker_ = std::thread([self, key] {
        const QString error = runDeleteAll(key);
        closeThreadDb();
        QMetaObject::invokeMethod(qApp, [self, error] {
            if (self) self->finished(error.isEmpty(), error);
        }, Qt::QueuedConnection);
    });
}

void DeleteAllDialog::finished(bool ok, const QString& error) {
    if (key_ == QLatin1String("outbox")) glo::FLAG_HAPUS_OUTBOX_ALL = 0;
    // Cleared first, because reject would refuse to close the dialog otherwise. After a failure
    // the dialog stays open with its controls enabled and a fresh number, so a retry must be
    // confirmed again; after success it closes as accepted.
    running_ = false;
    progress_->setVisible(false);
    if (!ok) {
        status_->setText(error);
        delete_->setEnabled(true);
        cancel_->setEnabled(true);
        typed_->setEnabled(true);
        newNumber();
        infoBox(error);
        return;
    }
    afterDeleteAll(key_);
    accept();
}

// --- Registration -------------------------------------------------------------------

void registerModemWindows() {
    // The factories read their arguments with value(), which gives an empty string past the end of
    // the list, so a call with fewer arguments still works.
    registerWindow(39, QStringLiteral("KONFIGURASI_MODEM"), [](const QStringList& args) -> QWidget* {
        return new ModemListWindow(args.value(0) == QLatin1String("1"));
    });
    registerWindow(27, QStringLiteral("WIZARD_KONEKSI_MODEM"),
                   [](const QStringList&) -> QWidget* { return new ConnectionWizard(false); });
    registerWindow(141, QStringLiteral("UPDATE_KONFIGURASI_MODEM_SERENTAK"),
                   [](const QStringList&) -> QWidget* { return new BulkConfigForm; });
    registerWindow(0, QStringLiteral("DEBUG_GLOBAL_THREAD"),
                   [](const QStringList&) -> QWidget* { return new ThreadListWindow; });
    registerWindow(0, QStringLiteral("CHECK_KONEKSI_MODEM_ERROR"), [](const QStringList& args) -> QWidget* {
        return new ModemErrorWarning(args.value(0) == QLatin1String("1"));
    });
    registerWindow(0, QStringLiteral("USSD"), [](const QStringList& args) -> QWidget* { return new UssdDialog(args.value(0)); });
    // Example: for ("1", caption, "inbox") the first argument names no table and the third does,
    // so the key is "inbox"; for ("inbox", caption, "1") the first is taken. If neither names a
    // table, the first is passed on and confirm deletes nothing.
    registerWindow(18, QStringLiteral("MSG_DELETE_ALL"), [](const QStringList& args) -> QWidget* {
        // Callers pass (table key, caption, flag) or, as the main window does, (flag, caption,
        // table key): the key is the argument that names a table. openWindow registers the window.
        const QString key = deleteAllStatements(args.value(0)).isEmpty() && !deleteAllStatements(args.value(2)).isEmpty()
                                ? args.value(2)
                                : args.value(0);
        return new DeleteAllDialog(key, args.value(1), false);
    });
    registerWindow(0, QStringLiteral("INFORMASI_MODEM"), [](const QStringList& args) -> QWidget* {
        auto* w = new ModemInfoDialog;
        if (args.value(0) == QLatin1String("1")) ADD_THREAD_RECORD(7, w);  // the row goes with the window
        return w;
    });
    // Forms of several modems may be open at once; each registers itself with kind 40.
    registerWindow(0, QStringLiteral("UPDATE_KONFIGURASI_MODEM"), [](const QStringList& args) -> QWidget* {
        // Text that is not a number becomes 0. A number that isModem refuses gives nullptr, so no
        // form is built for a slot that does not exist.
        const long n = args.value(0).toLong();
        return glo::isModem(n) ? new ModemConfigForm(n, false) : nullptr;
    });
    // Both names open the same extended form, unlike UPDATE_KONFIGURASI_MODEM above, which passes
    // false.
    for (const char* name : {"UPDATE_KONFIGURASI_MODEM_KARSEL", "UPDATE_KONFIGURASI_MODEM_VELMOR"})
        registerWindow(0, QString::fromLatin1(name), [](const QStringList& args) -> QWidget* {
            const long n = args.value(0).toLong();
            return glo::isModem(n) ? new ModemConfigForm(n, true) : nullptr;
        });
}

}  // namespace tavo::kiz

namespace tavo {

void KONFIGURASI_MODEM(const QString& registerFlag) {
    kiz::ModemListWindow w(registerFlag == QLatin1String("1"));
    // The window does not register itself, so its row is added before the modal loop and removed
    // after it. Without the flag id stays 0 and nothing is removed.
    const long id = registerFlag == QLatin1String("1") ? ADD_THREAD_RECORD(39, &w) : 0;
    w.exec();
    if (id) HAPUS_THREAD_RECORD(id);
}

void WIZARD_KONEKSI_MODEM(const QString& registerFlag) {
    kiz::ConnectionWizard w(registerFlag == QLatin1String("1"));
    w.exec();
}

void MSG_DELETE_ALL(const QString& tableKey, const QString& caption, const QString& registerFlag) {
    // Here the table key always comes first; the swapped order is sorted out only in the
    // registered factory. The dialog lives on the stack, so its destructor has joined the worker
    // by the time this function returns.
    kiz::DeleteAllDialog dlg(tableKey, caption, registerFlag == QLatin1String("1"));
    dlg.exec();
}

}  // namespace tavo

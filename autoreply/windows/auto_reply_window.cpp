/*
 * Shows and edits the automatic SMS replies: one global reply, one reply per contact, the modem to
 * answer with and a guard against repeats. The window's constructor fills its controls from the
 * glo settings and the contact list from the database, and connects the signals only after that.
 * ReplyRuleForm works straight on the vector inside ReplyRowsModel, so after a form closes the
 * window has to call changed() to sort the rows and refresh the table. Adding and editing stay in
 * memory until the window's save(), which stores the settings key by key and then rewrites
 * kontak_auto_reply in one transaction; deleting a row also goes to the database at once.
 */
#include "autoreply/windows/auto_reply_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_form.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "database/settings_table.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::lomitar {
namespace {

inline constexpr std::uint8_t KIND_FORM_AUTO_REPLY = 83;  // "S"

// The tip also goes to nameControl, because captions such as "..." or "A-" say little by
// themselves.
QPushButton* tipButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    nameControl(b, tip);
    return b;
}

// QPlainTextEdit has no length limit of its own, so the text is cut back after each change. The
// cut is taken from the end: pasting 10 characters into the middle of a full 1600 keeps the paste
// and drops the last 10 of the old text. Lengths are QString units, so a character outside the
// basic Unicode plane counts as two.
void capText(QPlainTextEdit* box, int capacity) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, capacity] {
        const QString text = box->toPlainText();
        if (text.size() > capacity) {
            // setPlainText would emit textChanged again and re-enter this handler. Replacing the
            // text also moves the cursor to the start, hence the move to the end below.
            const QSignalBlocker block(box);
            box->setPlainText(text.left(capacity));
            box->moveCursor(QTextCursor::End);
        }
    });
}

// The loading code compares with "Y" alone, so "T", like an empty or other value, reads back as
// off.
QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("T"); }

}  // namespace

// Must follow each direct edit made through rows(), since the vector cannot tell the view about
// it. The reset leaves the table without a current row, and the selection model emits no signal
// for that, so callers pick a row and call showSelected() themselves.
void ReplyRowsModel::changed() {
    beginResetModel();
    // The vector itself is sorted, which keeps table row n equal to rows_[n]; data(), selectedId()
    // and showSelected() index by that. A position is therefore not valid across a call to
    // changed(), while the contact id is. Rows whose names differ only in case keep their relative
    // order.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const ReplyRow& a, const ReplyRow& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children. The same holds for the
// columns.
int ReplyRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ReplyRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Serves the same text for display and for accessibility, so a screen reader gets what is on
// screen. The tint is answered before the role check: row 0 stays plain, row 1 is tinted, and so
// on.
QVariant ReplyRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole) return index.row() % 2 == 1 ? QVariant(QColor(240, 240, 255)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const ReplyRow& r = rows_[size_t(index.row())];
    if (index.column() == 0) return r.name;
    if (index.column() == 1) return r.number;
    // Folds line breaks and runs of spaces so a message fits one table line: "Thanks.\r\n  Bye"
    // shows as "Thanks. Bye". The stored text is untouched and appears in full in the box under
    // the table.
    return r.text.simplified();
}

QVariant ReplyRowsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const QStringList heads{lt("Kontak", "Contact"), lt("No. Handphone", "Phone Number"), lt("Pesan SMS", "Message")};
    // value() gives an empty string for a section outside the list, where operator[] would not
    // allow it.
    return heads.value(section);
}

// Outside mode 1 the passed id is ignored and id_ starts at 0, meaning no contact chosen yet,
// which save() refuses. rows is held by reference and must outlive the form; the window meets this
// by running the form with exec() on its own model's vector.
ReplyRuleForm::ReplyRuleForm(std::uint8_t mode, qint64 id, std::vector<ReplyRow>& rows, QWidget* parent)
    : QDialog(parent), mode_(mode), id_(mode == 1 ? id : 0), rows_(rows) {
    setObjectName(QStringLiteral("UPDATE_SETING_AUTO_REPLY"));
    setWindowTitle(mode == 1 ? lt("Mengubah Seting Auto-Reply", "Change Setting")
                             : lt("Menambahkan Seting Auto-Reply", "Add New Setting"));
    auto* grid = new QGridLayout(this);
    contact_ = new QLineEdit(this);
    contact_->setReadOnly(true);
    auto* search = tipButton(QStringLiteral("..."), lt("Cari kontak", "Search for contact"), this);
    // In mode 1 the contact is the key by which save() finds its row, so it must not be exchanged
    // for another one.
    search->setEnabled(mode != 1);
    grid->addWidget(buddyLabel(lt("&Kontak :", "&Contact :"), contact_, this), 0, 0);
    grid->addWidget(contact_, 0, 1);
    grid->addWidget(search, 0, 2);
    text_ = new QPlainTextEdit(this);
    setReplyFont(text_);
    // Connected before the counter further down. Slots run in the order of their connection, so
    // the counter reads text that is already cut and does not show more than 1600.
    capText(text_, 1600);
    grid->addWidget(buddyLabel(lt("&Isi Pesan :", "&Message :"), text_, this), 1, 0, Qt::AlignTop);
    grid->addWidget(text_, 1, 1, 1, 2);
    auto* tools = new QHBoxLayout;
    auto* smaller = tipButton(QStringLiteral("A-"), QStringLiteral("Kecilkan ukuran font"), this);
    auto* bigger = tipButton(QStringLiteral("A+"), QStringLiteral("Besarkan ukuran font"), this);
    menu_ = new PlaceholderMenu(text_, this);
    auto* variabel = menu_->makeButton(this);
    variabel->setToolTip(QStringLiteral("Variabel SMS"));
    counter_ = new QLabel(QStringLiteral("0 karakter"), this);
    tools->addWidget(smaller);
    tools->addWidget(bigger);
    tools->addWidget(variabel);
    tools->addStretch();
    tools->addWidget(counter_);
    grid->addLayout(tools, 2, 1, 1, 2);
    flash_ = new QCheckBox(lt(" Kirim sebagai &Flash SMS", " Send as &Flash SMS"), this);
    nameControl(flash_, flash_->text());
    grid->addWidget(flash_, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(lt(" &Simpan", " &Save"), this);
    auto* cancel = new QPushButton(lt(" &Batal", " &Cancel"), this);
    nameControl(save, save->text());
    nameControl(cancel, cancel->text());
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    if (mode_ == 1) {
        for (const ReplyRow& r : rows_)
            if (r.id == id_) {
                text_->setPlainText(r.text);
                flash_->setChecked(r.flash == 1);
            }
        // The name is read anew from kontak instead of from the row. If the contact is gone, the
        // field stays empty, but the text and flash flag can still be changed, as they hang on id_
        // alone.
        const Rows found = dbSelect(QStringLiteral("select nama_kontak from kontak where id_kontak = ?"), {id_});
        if (!found.empty()) contact_->setText(found.front()[0].toString().left(40));
    }
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { counter_->setText(QString::number(text_->toPlainText().size()) + QStringLiteral(" karakter")); });
    connect(smaller, &QPushButton::clicked, this, [this] { replyFontSmaller(text_); });
    connect(bigger, &QPushButton::clicked, this, [this] { replyFontBigger(text_); });
    connect(search, &QPushButton::clicked, this, &ReplyRuleForm::pickContact);
    // this-> is needed because the local button pointer save hides the method of that name. A
    // refused save leaves the form open with its input intact.
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ADD_THREAD_RECORD(KIND_FORM_AUTO_REPLY, this);
    new FocusBox(this);
    closeOnExit(this);
}

// Takes over a contact from the picker. The namespace in front of the call is needed: without it
// the name would resolve to this method and recurse.
void ReplyRuleForm::pickContact() {
    const long id = lomitar::pickContact();
    // Closing the picker without a choice keeps a contact picked earlier.
    if (id == 0) return;
    const Rows found = dbSelect(QStringLiteral("select nama_kontak, no_handphone from kontak where id_kontak = ?"), {qint64(id)});
    if (found.empty()) return;
    // Set only once the record has been read, so id_, name_ and number_ always belong to the same
    // contact. name_ keeps up to 254 characters for the new row; just the field on screen is
    // limited to 40.
    id_ = id;
    name_ = found.front()[0].toString().left(254);
    number_ = found.front()[1].toString().left(20);
    contact_->setText(name_.left(40));
}

// Puts the form into rows_ and returns whether it was accepted; nothing reaches the database here.
// The order of the checks decides which message comes first when both contact and text are
// missing.
bool ReplyRuleForm::save() {
    if (id_ == 0) {
        say(QStringLiteral("Pilih kontak terlebih dahulu."), QStringLiteral("Please select Contact first."));
        return false;
    }
    const QString text = text_->toPlainText().left(1600);
    // Trimming serves only this test, so a message of blanks counts as empty. The row keeps the
    // text as typed, and the window trims it when it writes to the database.
    if (text.trimmed().isEmpty()) {
        say(QStringLiteral("Isi pesan terlebih dahulu."), QStringLiteral("Please fill message first."));
        return false;
    }
    // One lookup serves both modes with opposite demands: adding must find no row for the contact,
    // changing must find one. This keeps each contact at one reply at most.
    const auto it = std::find_if(rows_.begin(), rows_.end(), [this](const ReplyRow& r) { return r.id == id_; });
    if (mode_ == 0) {
        if (it != rows_.end()) {
            say(QStringLiteral("Seting Kontak sudah ada.\r\nData tidak ditambahkan."),
                QStringLiteral("Setting already exists.\r\nAdding failed."));
            return false;
        }
        // Appended at the end, out of name order, until the caller's changed() sorts it in. The
        // push may reallocate the vector, so the iterator found above must not be used afterwards.
        rows_.push_back({id_, name_, number_, text, flash_->isChecked() ? 1 : 0});
    } else if (mode_ == 1) {
        if (it == rows_.end()) {
            say(QStringLiteral("Referensi id_kontak = ") + QString::number(id_) +
                    QStringLiteral(" tidak ditemukan.\r\nData tidak ditambahkan."),
                QStringLiteral("Contact ID = ") + QString::number(id_) + QStringLiteral(" not found.\r\nAdding failed."),
                MSG_EXCLAMATION);
            return false;
        }
        // Name and number stay as they were in the row; in this mode name_ and number_ are never
        // filled and would blank them.
        it->text = text;
        it->flash = flash_->isChecked() ? 1 : 0;
    }
    return true;
}

// Builds the tabs, then loads the stored values, then connects the signals, so that loading does
// not run the handlers for user actions.
AutoReplyWindow::AutoReplyWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SETING_AUTO_REPLY"));
    setWindowTitle(lt("Seting Auto-Reply", "Setting Auto-Reply"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    auto* p1 = new QWidget(tabs);
    tabs->addTab(p1, lt(" Global ", " Global"));
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(wrapped(lt("Auto Reply Global akan membalas setiap SMS yang masuk jika diaktifkan.",
                             "Setting Auto-Reply in the Global section, will automatically send an SMS reply to every "
                             "incoming SMS."),
                          p1));
    globalSwitch_ = new QCheckBox(lt(" &Aktifkan", " &Enable"), p1);
    nameControl(globalSwitch_, lt("Aktifkan Auto Reply Global", "Enable global Auto-Reply"));
    l1->addWidget(globalSwitch_);
    global_ = new QPlainTextEdit(p1);
    setReplyFont(global_);
    capText(global_, 1600);
    l1->addWidget(buddyLabel(lt("&Isi Pesan : ", "&Message :"), global_, p1));
    l1->addWidget(global_);
    auto* tools = new QHBoxLayout;
    auto* smaller = tipButton(QStringLiteral("A-"), QStringLiteral("Kecilkan ukuran font"), p1);
    auto* bigger = tipButton(QStringLiteral("A+"), QStringLiteral("Besarkan ukuran font"), p1);
    menu_ = new PlaceholderMenu(global_, this);
    auto* variabel = menu_->makeButton(p1);
    variabel->setToolTip(QStringLiteral("Variabel SMS"));
    counter_ = new QLabel(p1);
    tools->addWidget(smaller);
    tools->addWidget(bigger);
    tools->addWidget(variabel);
    tools->addStretch();
    tools->addWidget(counter_);
    l1->addLayout(tools);

    auto* p2 = new QWidget(tabs);
    tabs->addTab(p2, lt(" Kontak ", " Contact"));
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(wrapped(lt("Auto Reply Kontak akan membalas setiap SMS masuk untuk Kontak tertentu.",
                             "For every SMS received from the contact below will automatically reply in accordance with "
                             "the messages that have been set. For more information, press F1."),
                          p2));
    auto* ruleButtons = new QHBoxLayout;
    auto* add = new QPushButton(lt(" Seting &Baru", " &New Setting"), p2);
    auto* edit = new QPushButton(lt(" &Ubah", " E&dit"), p2);
    auto* remove = new QPushButton(lt(" &Hapus", " De&lete"), p2);
    for (QPushButton* b : {add, edit, remove}) {
        nameControl(b, b->text());
        ruleButtons->addWidget(b);
    }
    ruleButtons->addStretch();
    contactSwitch_ = new QCheckBox(lt(" Ak&tifkan", " Ena&ble"), p2);
    nameControl(contactSwitch_, lt("Aktifkan Auto Reply Kontak", "Enable contact Auto-Reply"));
    ruleButtons->addWidget(contactSwitch_);
    l2->addLayout(ruleButtons);
    model_ = new ReplyRowsModel(this);
    table_ = new QTableView(p2);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 160);
    nameControl(table_, lt("Daftar Auto Reply Kontak", "Contact Auto-Reply list"));
    l2->addWidget(table_, 1);
    selectedText_ = new QPlainTextEdit(p2);
    selectedText_->setReadOnly(true);
    selectedText_->setMaximumHeight(80);
    setReplyFont(selectedText_);
    nameControl(selectedText_, lt("Pesan SMS", "Message"));
    l2->addWidget(selectedText_);

    auto* p3 = new QWidget(tabs);
    tabs->addTab(p3, lt(" Lain-lain", " Other"));
    auto* l3 = new QVBoxLayout(p3);
    const ModemFilterBox mf = modemFilterBox(QStringLiteral("Untuk SMS yang diterima, balas (reply) menggunakan modem :"), QStringLiteral(" Tertentu. Pilihan modem :"), p3);
    same_ = mf.same;
    fixed_ = mf.fixed;
    channelBox_ = mf.channel;
    hint_ = mf.hint;
    l3->addWidget(mf.box);
    const RepeatGuardBox repeat = repeatGuardBox(
        QStringLiteral(" Untuk menghindari pengulangan : "),
        QStringLiteral(" Auto-Reply tidak dijalankan (SMS tidak dikirim) jika nomor penerima dan isi pesan sudah "), 0, 999,
        QStringLiteral("Centang opsi diatas jika Auto Reply mengirim SMS ke penerima dengan nomor dan konten yang sama "
                       "secara berulang. Hal ini untuk menghindari terjadinya pengulangan(looping)."),
        p3);
    skip_ = repeat.skip;
    hours_ = repeat.hours;
    l3->addWidget(repeat.box);
    l3->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(lt("&Simpan", "&Save"), this);
    auto* close = new QPushButton(lt(" &Keluar", " E&xit"), this);
    nameControl(save, save->text());
    nameControl(close, close->text());
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // The globals and the stored contact replies.
    global_->setPlainText(glo::ISI_PESAN_AUTO_REPLY_GLOBAL.get().left(1600));
    // The switches are on only for an exact "Y"; an empty setting leaves them off.
    globalSwitch_->setChecked(glo::AKTIFKAN_AUTO_REPLY_GLOBAL.get() == QLatin1String("Y"));
    contactSwitch_->setChecked(glo::AKTIFKAN_AUTO_REPLY_KONTAK.get() == QLatin1String("Y"));
    skip_->setChecked(glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.get() == QLatin1String("Y"));
    hours_->setValue(glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load());
    const QString choice = glo::AUTO_REPLY_MODEM_KIRIM.get();
    same_->setChecked(choice == QLatin1String("1"));
    fixed_->setChecked(choice == QLatin1String("2"));
    // Starts with no entry, so that without a stored choice the box does not suggest a channel.
    // findText below also returns -1 for a modem that is not in the list: the box is then blank
    // while channel_ still holds the stored number.
    channelBox_->setCurrentIndex(-1);
    if (choice == QLatin1String("1")) {
        channel_ = 1;
        channelBox_->setCurrentIndex(channelBox_->findText(QStringLiteral("Modem 1")));
    } else if (choice == QLatin1String("2")) {
        channel_ = glo::AUTO_REPLY_MODEM_TERTENTU.load();
        channelBox_->setCurrentIndex(channelBox_->findText(channelListText(channel_)));
    }
    // Tests the entry now shown, so it has to come after the index is set. For this entry channel_
    // takes the fixed value 9901 and the hint is filled, as no activation signal will do it during
    // loading.
    if (channelBox_->currentText() == QLatin1String("Otomatis")) {
        channel_ = 9901;
        hint_->setText(otomatisHint());
    }
    bool ok = false;
    QString error;
    // The join needs a matching contact, so a reply whose contact no longer exists does not enter
    // the list.
    const Rows rows = dbSelect(QStringLiteral("select kontak.id_kontak, kontak.nama_kontak, kontak.no_handphone, "
                                              "kar.pesan_sms, kar.flag_flash_sms from kontak, kontak_auto_reply kar "
                                              "where kontak.id_kontak = kar.id_kontak"),
                               {}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Setting_Auto_Reply routine Fill_Browse_Kontak Error."));
        WRITE_LOG(error);
        sayOnly(error, MSG_EXCLAMATION);
    }
    // Cut to the widths noted in ReplyRow. The query sets no order; changed() sorts the rows
    // afterwards.
    for (const Row& r : rows)
        model_->rows().push_back({r[0].toLongLong(), r[1].toString().left(254), r[2].toString().left(20),
                                  r[3].toString().left(1600), r[4].toInt()});
    model_->changed();
    // The selection signal is not connected yet, so the text box is filled by the explicit call
    // below, which also covers an empty list.
    if (model_->rowCount() > 0) table_->selectRow(0);
    showSelected();

    new FocusBox(this);
    connect(smaller, &QPushButton::clicked, this, [this] { replyFontSmaller(global_); });
    connect(bigger, &QPushButton::clicked, this, [this] { replyFontBigger(global_); });
    connect(add, &QPushButton::clicked, this, &AutoReplyWindow::newRule);
    connect(edit, &QPushButton::clicked, this, &AutoReplyWindow::editRule);
    connect(table_, &QTableView::doubleClicked, this, &AutoReplyWindow::editRule);
    connect(remove, &QPushButton::clicked, this, &AutoReplyWindow::deleteRule);
    // The view gets a new selection model with setModel, so this connection is valid only because
    // the model was set earlier. Setting another model would need it made again.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showSelected(); });
    // textActivated fires for a choice by the user and not for setCurrentIndex in code, so loading
    // cannot overwrite channel_. The old channel is handed in along with the text, and the hint is
    // replaced on each choice, also by an empty one.
    connect(channelBox_, &QComboBox::textActivated, this, [this](const QString& text) {
        QString hint;
        channel_ = channelOfListText(text, channel_, &hint);
        hint_->setText(hint);
    });
    // The local buttons save and close hide the methods of the same names, hence this-> on both
    // calls. When save() returns false the window stays open for correction.
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save()) this->close();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Once a second the counter is refreshed and the program's exit flag is polled. The counter
    // can therefore lag the typing by up to a second.
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    auto tick = [this] {
        counter_->setText(QString::number(global_->toPlainText().size()) + QStringLiteral(" karakter"));
        if (glo::FLAG_EXIT_PROGRAM) this->close();
    };
    connect(timer, &QTimer::timeout, this, tick);
    // Run once by hand, so the counter is not blank for the first second.
    tick();
    timer->start();
}

// Returns 0 when no row is current, which editRule() takes as nothing selected.
qint64 AutoReplyWindow::selectedId() const {
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? model_->rows()[size_t(i.row())].id : 0;
}

void AutoReplyWindow::showSelected() {
    const QModelIndex i = table_->currentIndex();
    selectedText_->setPlainText(i.isValid() ? model_->rows()[size_t(i.row())].text : QString());
}

// Lets the form append to the model's own vector. The model is reset even after a cancel; as this
// drops the current row, the list goes back to its first row, not to the one just added.
void AutoReplyWindow::newRule() {
    ReplyRuleForm form(0, 0, model_->rows(), this);
    form.exec();
    model_->changed();
    if (model_->rowCount() > 0 && !table_->currentIndex().isValid()) table_->selectRow(0);
    showSelected();
    table_->setFocus();
}

// Also runs on a double click in the table. The form is given the contact id and not the row
// number, because it looks its row up by id.
void AutoReplyWindow::editRule() {
    const qint64 id = selectedId();
    if (id == 0) {
        say(QStringLiteral("Pilih Kontak dalam daftar terlebih dahulu."), QStringLiteral("Select Contacts first."));
        return;
    }
    ReplyRuleForm form(1, id, model_->rows(), this);
    form.exec();
    model_->changed();
    showSelected();
    table_->setFocus();
}

void AutoReplyWindow::deleteRule() {
    const QModelIndex i = table_->currentIndex();
    if (!i.isValid()) return;
    // Read before the erase, after which this position holds the next row or none.
    const qint64 id = model_->rows()[size_t(i.row())].id;
    model_->rows().erase(model_->rows().begin() + i.row());
    model_->changed();
    // The deletion is kept even when the window is left without saving.
    QString error;
    // A reply added in this session and not yet saved has no record; the statement then deletes
    // nothing, which is no error. On a failure the message is shown, but the row stays out of the
    // list.
    if (!dbExec(QStringLiteral("delete from kontak_auto_reply where id_kontak = ?"), {id}, &error)) {
        WRITE_LOG(QStringLiteral("Setting_Auto_Reply.Hapus Error"));
        WRITE_LOG(error);
        sayOnly(error, MSG_EXCLAMATION);
    }
    // i is a plain copy, so its row number can still be read after the reset. The row that moved
    // up is selected, or the new last one: with three rows, deleting index 0 selects 0, deleting
    // index 2 selects min(2, 1) = 1.
    if (model_->rowCount() > 0) table_->selectRow(std::min(i.row(), model_->rowCount() - 1));
    showSelected();
    table_->setFocus();
}

// Returns true only when settings and contact replies are all written. The input checks come
// before the first write, so refused input changes nothing in the store.
bool AutoReplyWindow::save() {
    const QString text = global_->toPlainText().left(1600);
    // An empty global text is accepted while its switch is off.
    if (globalSwitch_->isChecked() && text.trimmed().isEmpty()) {
        say(QStringLiteral("Auto-Reply untuk seting global telah diaktifkan.\r\nIsi terlebih dahulu pesan SMS."),
            QStringLiteral("Auto-Reply to the global setting is enabled.\r\nMessage cannot be empty."));
        return false;
    }
    // With the guard on, 1 and 240 pass while 0 and 241 are refused. With it off the hours are not
    // checked and are stored as they stand.
    if (skip_->isChecked() && (hours_->value() == 0 || hours_->value() > 240)) {
        sayOnly(QStringLiteral("Batasan jam yang diperbolehkan antara 1 s/d 240.\r\nCek kembali pada Tab Lain-lain."));
        return false;
    }
    // With neither radio button set the choice is stored empty, and ARMDMKE is not written at all,
    // so its earlier value remains.
    const QString choice = same_->isChecked() ? QStringLiteral("1") : fixed_->isChecked() ? QStringLiteral("2") : QString();
    std::vector<std::pair<const char*, QString>> keys = {{"ARGLOBAL", text},
                                                         {"AKTARGLOBAL", yn(globalSwitch_->isChecked())},
                                                         {"AKTARKONTAK", yn(contactSwitch_->isChecked())},
                                                         {"ARSKIPJAM", yn(skip_->isChecked())},
                                                         {"ARBATASJAM", QString::number(hours_->value())},
                                                         {"ARMDMKRMOTO", choice}};
    // Choice "1" stores a constant and ignores channel_; only choice "2" stores the channel picked
    // in the box.
    if (choice == QLatin1String("1"))
        keys.push_back({"ARMDMKE", QStringLiteral("9902")});
    else if (choice == QLatin1String("2"))
        keys.push_back({"ARMDMKE", QString::number(channel_)});
    // Stops at the first key that fails. Keys already stored stay stored, since the transaction
    // below covers only the contact replies.
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;  // the store showed its error

    // The contact replies are replaced whole or not at all.
    QString error;
    {
        // The inner block ends the life of tx before the error is logged and shown, so it is not
        // held while the user reads the message.
        DbTransaction tx;
        bool ok = tx.started();
        if (!ok) error = tx.error();
        if (ok) ok = dbExec(QStringLiteral("delete from kontak_auto_reply"), {}, &error);
        // The check at the top of the loop also covers a transaction that did not start or a
        // failed delete: no insert is tried then, and error keeps the first cause.
        for (const ReplyRow& r : model_->rows()) {
            if (!ok) break;
            // With "insert ignore" MySQL skips a row that would duplicate a key instead of raising
            // an error, so such a row does not undo the whole save.
            ok = dbExec(QStringLiteral("insert ignore into kontak_auto_reply(id_kontak, pesan_sms, flag_flash_sms) "
                                       "values(?, ?, ?)"),
                        {r.id, r.text.trimmed(), r.flash}, &error);
        }
        // A failed commit is turned into an ordinary failure, so that it too reaches the log and
        // the message below.
        if (ok && !tx.commit()) {
            ok = false;
            error = tx.error();
        }
        if (ok) return true;
    }
    WRITE_LOG(QStringLiteral("Setting_Auto_Reply routine Update_Seting_Kontak Error."));
    WRITE_LOG(error);
    sayOnly(error, MSG_EXCLAMATION);
    return false;
}

}  // namespace tavo::lomitar

namespace tavo {

// Only the exact flag "1" is passed on to openWindow; any other value, also an empty one, builds
// the window right here.
void SETING_AUTO_REPLY(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_AUTO_REPLY"), {flag});
        return;
    }
    // The window has no parent and the pointer is not kept, so WA_DeleteOnClose is what frees it.
    // Save, Exit and the exit poll all end in close().
    auto* w = new lomitar::AutoReplyWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace tavo

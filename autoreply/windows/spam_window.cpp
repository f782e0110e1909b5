/*
 * Edits the spam filter: a keyword text and two switches kept as settings, and a list of numbers
 * kept in spam_seting. The SpamWindow constructor builds two tabs, fills them from both sources
 * and then connects the signals. Changes to the list build a new row vector and hand it to
 * SpamRowsModel::setRows, which sorts it and refreshes the table. save() stores the settings first
 * and then rewrites spam_seting from the model's rows. SETING_SMS_SPAM is the way in from the rest
 * of the program.
 */
#include "autoreply/windows/spam_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "autoreply/lomitar.h"
#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/rule_form.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "database/lookup_kontak.h"
#include "database/settings_table.h"
#include "utility/window_open.h"

namespace tavo::lomitar {
namespace {

inline constexpr int KEYWORD_CAPACITY = 1600;  // what the settings store keeps

// Numbers are compared as text, character by character, so "10" comes before "9".
bool byNumber(const SpamRow& a, const SpamRow& b) { return a.number < b.number; }

}  // namespace

// The one way rows_ changes. Sorting on each call keeps a view row equal to its position in rows_,
// which deleteSelected relies on. The reset makes views drop their current index, so row numbers
// taken earlier must not be reused afterwards.
void SpamRowsModel::setRows(std::vector<SpamRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    std::stable_sort(rows_.begin(), rows_.end(), byNumber);
    endResetModel();
}

// A valid parent means a cell, and cells in a flat table have no children; columnCount follows the
// same rule.
int SpamRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int SpamRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant SpamRowsModel::data(const QModelIndex& index, int role) const {
    // The accessible role returns the same text as the display role, so a screen reader hears what
    // the cell shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    const SpamRow& r = rows_[size_t(index.row())];
    return index.column() == 0 ? r.number : r.name;
}

QVariant SpamRowsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? lt("No. Handphone", "Phone Number") : lt("Nama Kontak", "Contact Name");
}

// With a prefix of "+62", both "08123" and "628123" become "+628123". "+628123" begins with
// neither "0" nor "62" and stays as typed, as does "8123".
QString spamNumberOfTyped(const QString& typed) {
    QString n = typed.trimmed();
    const QString prefix = glo::PREFIX_NEGARA.get().trimmed();
    // The prefix without its plus sign, to recognise numbers typed with the country code alone.
    QString digits = prefix;
    if (digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
    if (n.startsWith(QLatin1Char('0')))
        n = prefix + n.mid(1);
    else if (!digits.isEmpty() && n.startsWith(digits))
        n = prefix + n.mid(digits.size());
    return n.left(20);
}

SpamWindow::SpamWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SETING_SMS_SPAM"));
    setWindowTitle(lt("Seting SMS SPAM", "SMS SPAM Setting"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    auto* p1 = new QWidget(tabs);
    tabs->addTab(p1, QStringLiteral(" Global"));
    auto* l1 = new QVBoxLayout(p1);
    auto* intro = new QLabel(lt("Semua SMS masuk yang mengandung kata kunci dibawah ini akan dianggap sebagai SPAM dan "
                                "tidak dimasukkan ke bagian SMS Masuk (Inbox).",
                                "All SMS containing the keyword entered below will be considered as SPAM and not saved "
                                "to the Inbox."),
                             p1);
    intro->setWordWrap(true);
    l1->addWidget(intro);
    keywords_ = new QPlainTextEdit(p1);
    setReplyFont(keywords_);
    nameControl(keywords_, lt("Kata kunci SPAM", "SPAM keywords"));
    l1->addWidget(keywords_);
    keywordSwitch_ = new QCheckBox(lt(" &Aktifkan", " &Enable"), p1);
    nameControl(keywordSwitch_, lt("Aktifkan kata kunci", "Enable keywords"));
    l1->addWidget(keywordSwitch_);
    l1->addWidget(new QLabel(lt("Pisahkan kata kunci dengan tanda koma. Misal : sialan, anjing, babi, gila,..dst",
                                "Separate keywords with commas. For example: damn, dogs, pigs, crazy, etc. .."),
                             p1));
    l1->addWidget(new QLabel(lt("Maksimal 1600 karakter.", "Maximum of 1600 characters."), p1));
    l1->addWidget(new QLabel(lt("Prioritas ke-2", "Priority #2"), p1));

    auto* p2 = new QWidget(tabs);
    tabs->addTab(p2, lt(" Kontak", " Contact"));
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(new QLabel(lt("Nomor HP atau Kontak yang dianggap SPAM", "Phone number or contact that is considered SPAM"),
                             p2));
    auto* entry = new QHBoxLayout;
    number_ = new QLineEdit(p2);
    number_->setMaxLength(20);
    number_->setToolTip(QStringLiteral("isi nomor HP yang dianggap sebagai SPAM"));
    nameControl(number_, lt("Nomor HP", "Phone number"));
    // These buttons show no text, so the tip also serves as the name given to nameControl.
    auto iconButton = [this, p2](QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QPushButton(style()->standardIcon(icon), QString(), p2);
        b->setToolTip(tip);
        nameControl(b, tip);
        return b;
    };
    auto* addNumber = iconButton(QStyle::SP_DialogApplyButton, lt("Tambahkan nomor yang di-input", "Add to list"));
    auto* addContact = iconButton(QStyle::SP_FileDialogContentsView, lt("Mencari dari daftar kontak", "Search for contact"));
    auto* remove = iconButton(QStyle::SP_TrashIcon, lt("Untuk menghapus, pilih baris terlebih dahulu, lalu tekan tombol hapus.",
                                                       "To delete, select the row first, then press the delete key."));
    auto* menu = new QMenu(remove);
    menu->addAction(QStringLiteral("Hapus baris yang dipilih"), this, &SpamWindow::deleteSelected);
    menu->addAction(QStringLiteral("Hapus semua baris dalam daftar"), this, &SpamWindow::deleteAll);
    // A button with a menu opens it when pressed, so remove needs no clicked connection; its two
    // actions do the work.
    remove->setMenu(menu);
    entry->addWidget(number_);
    entry->addWidget(addNumber);
    entry->addWidget(addContact);
    entry->addWidget(remove);
    entry->addStretch();
    l2->addLayout(entry);
    numberSwitch_ = new QCheckBox(lt(" A&ktifkan", " E&nable"), p2);
    nameControl(numberSwitch_, lt("Aktifkan nomor", "Enable numbers"));
    l2->addWidget(numberSwitch_);
    model_ = new SpamRowsModel(this);
    table_ = new QTableView(p2);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 150);
    nameControl(table_, lt(" No. Handphone", " Phone Number"));
    l2->addWidget(table_, 1);
    count_ = new QLabel(p2);
    l2->addWidget(count_);
    l2->addWidget(new QLabel(lt("Prioritas ke-1", "Priority #1"), p2));

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(lt("&Simpan", "&Save"), this);
    auto* close = new QPushButton(lt("&Keluar", "E&xit"), this);
    nameControl(save, save->text());
    nameControl(close, close->text());
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    keywords_->setPlainText(glo::KATA_KUNCI_SPAM_GLOBAL.get().left(KEYWORD_CAPACITY));
    // Just "Y" counts as on; a missing or different value shows the switch as off.
    keywordSwitch_->setChecked(glo::AKTIFKAN_SMS_SPAM_GLOBAL.get() == QLatin1String("Y"));
    numberSwitch_->setChecked(glo::AKTIFKAN_SMS_SPAM_KONTAK.get() == QLatin1String("Y"));
    std::vector<SpamRow> rows;
    // setRows sorts again by number; because that sort is stable, the id order survives only among
    // equal numbers.
    for (const Row& r : dbSelect(QStringLiteral("select no_handphone from spam_seting order by id_spam_seting"))) {
        const QString n = r[0].toString().left(20);
        rows.push_back({n, GET_NAMA_KONTAK(n).left(60)});
    }
    model_->setRows(std::move(rows));
    new FocusBox(this);

    // QPlainTextEdit has no length limit of its own, so the text is cut after the change: 1605
    // characters become the first 1600, even when the extra ones were typed in the middle.
    connect(keywords_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = keywords_->toPlainText();
        if (text.size() > KEYWORD_CAPACITY) {
            // Without the blocker, setPlainText would emit textChanged and enter this handler
            // again.
            const QSignalBlocker block(keywords_);
            keywords_->setPlainText(text.left(KEYWORD_CAPACITY));
            // setPlainText puts the cursor at the start, so it is moved back to the end for
            // further typing.
            keywords_->moveCursor(QTextCursor::End);
        }
    });
    connect(addNumber, &QPushButton::clicked, this, &SpamWindow::addTyped);
    connect(number_, &QLineEdit::returnPressed, this, &SpamWindow::addTyped);
    connect(addContact, &QPushButton::clicked, this, &SpamWindow::addFromContacts);
    connect(save, &QPushButton::clicked, this, [this] {
        // The window closes only after a successful save; otherwise it stays open with the edits.
        // this-> is needed because plain save and close name the local buttons here.
        if (this->save()) this->close();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    closeOnExit(this);
}

// Shared by typed numbers and picked contacts. It changes only the list on screen; the table gets
// the number in save(). A number already listed, ignoring outer spaces, brings a message and
// changes nothing.
void SpamWindow::add(const QString& number) {
    const QString n = number.trimmed();
    const auto& rows = model_->rows();
    if (std::any_of(rows.begin(), rows.end(), [&](const SpamRow& r) { return r.number.trimmed() == n; })) {
        say(QStringLiteral("Nomor HP sudah terdapat dalam daftar."), QStringLiteral("Phone number already contained in the list."));
        return;
    }
    // rows refers to the model's own vector, so the new entry goes into a copy that setRows can
    // install with a proper reset.
    std::vector<SpamRow> next = rows;
    next.push_back({number.left(20), GET_NAMA_KONTAK(number).left(60)});
    model_->setRows(std::move(next));
    count_->setText(QString::number(model_->rowCount()) + QStringLiteral(" Pengirim"));
}

void SpamWindow::addTyped() {
    // Pressing Return in an empty field adds nothing.
    if (number_->text().trimmed().isEmpty()) return;
    add(spamNumberOfTyped(number_->text()));
}

void SpamWindow::addFromContacts() {
    const long id = pickContact();
    // 0 means that no contact was picked.
    if (id == 0) return;
    add(GET_NO_HANDPHONE_KONTAK(id));
}

// The database comes first: if the delete fails, the row stays in the list. A number added since
// the last save has no table row yet, so the delete matches nothing and the entry just leaves the
// list.
void SpamWindow::deleteSelected() {
    const QModelIndex i = table_->currentIndex();
    if (!i.isValid()) return;
    // Trimmed as in save(), so the text matches what was stored.
    const QString n = model_->rows()[size_t(i.row())].number.trimmed();
    if (n.isEmpty()) return;
    QString error;
    if (!dbExec(QStringLiteral("delete from spam_seting where no_handphone = ?"), {n}, &error)) {
        WRITE_LOG(QStringLiteral("Spam Seting Error. ") + error);
        sayOnly(error, MSG_EXCLAMATION);
        return;
    }
    std::vector<SpamRow> next = model_->rows();
    // i.row() has to be used before setRows, whose reset makes the index invalid.
    next.erase(next.begin() + i.row());
    model_->setRows(std::move(next));
    table_->setFocus();
}

// Empties the table at once, without waiting for Save, and also drops numbers that were added but
// not yet saved. On an error the list stays as it was.
void SpamWindow::deleteAll() {
    QString error;
    if (!dbExec(QStringLiteral("delete from spam_seting"), {}, &error)) {
        WRITE_LOG(QStringLiteral("Spam Seting Error. ") + error);
        sayOnly(error, MSG_EXCLAMATION);
        return;
    }
    model_->setRows({});
    table_->setFocus();
}

// Returns true only when the settings and the number list were both written. The settings are
// stored one by one, outside the transaction below, so its failure does not take them back.
bool SpamWindow::save() {
    const std::pair<const char*, QString> keys[] = {
        {"SPAMGLO", keywords_->toPlainText().left(KEYWORD_CAPACITY)},
        {"SPAMAKTF", keywordSwitch_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T")},
        {"SPAMAKTFKTK", numberSwitch_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T")}};
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;  // the store showed its error
    PROSES_QUEUE_SMS_SPAM();
    // The number list is replaced whole or not at all.
    QString error;
    {
        // tx lives in this inner block so that it is destroyed before the error is logged and
        // shown.
        DbTransaction tx;
        // ok carries the result from step to step: after the first failure the remaining
        // statements are passed over and error keeps that failure's text.
        bool ok = tx.started();
        if (!ok) error = tx.error();
        if (ok) ok = dbExec(QStringLiteral("delete from spam_seting"), {}, &error);
        for (const SpamRow& r : model_->rows()) {
            if (!ok) break;
            // insert ignore lets a repeated number pass where the table has a unique key on it,
            // instead of failing the whole list.
            ok = dbExec(QStringLiteral("insert ignore into spam_seting(no_handphone, kata_kunci) values(?, '')"),
                        {r.number.trimmed()}, &error);
        }
        // The commit can fail too; clearing ok then leads to the same error path as a failed
        // statement.
        if (ok && !tx.commit()) {
            ok = false;
            error = tx.error();
        }
        if (ok) return true;
    }
    WRITE_LOG(QStringLiteral("Spam Seting Error. ") + error);
    sayOnly(error, MSG_EXCLAMATION);
    return false;
}

}  // namespace tavo::lomitar

namespace tavo {

// With flag "1" the request goes to openWindow under the window's name; with other values the
// window is created and shown right here.
void SETING_SMS_SPAM(const QString& flag) {
    if (flag == QLatin1String("1")) {
        openWindow(QStringLiteral("SETING_SMS_SPAM"), {flag});
        return;
    }
    auto* w = new lomitar::SpamWindow;
    // The window has no parent and its pointer is not kept, so it must delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// Uses the same picker as addFromContacts, so one set through setRuleFormPickers applies here too.
long CARI_KONTAK_SMS_SPAM() { return lomitar::pickContact(); }

}  // namespace tavo

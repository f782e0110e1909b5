/*
 * Edits the number prefixes, the operators they belong to and the options of the prefix filter.
 * The rows are read from the database into prefixes_ and operators_, and the lists are redrawn
 * from these copies, so typing in a filter runs no query. An edit goes to the database first and
 * to the copy after it succeeded, followed by a redraw. The prefix form works in two modes held in
 * mode_, 1 for adding and 2 for changing, while the operator form chooses between insert and
 * update by looking the code up. The options are stored at once when clicked.
 */
#include "smssettings/windows/prefix_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "common/glo_settings.h"
#include "database/settings_table.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

const QString kCaption = QStringLiteral("Tavo-SMS");

QLabel* prompt(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Auto-default is off so that Enter in a line edit does not also press a button of the dialog; the
// prefix field has its own returnPressed connection to savePrefix.
QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(lines(tip));
    b->setAccessibleName(accessibleCaption(text));
    b->setAccessibleDescription(lines(tip));
    b->setAutoDefault(false);
    return b;
}

// Column 0 takes the spare width. The rows are flat, so the space for expand arrows is dropped.
QTreeWidget* list(const QStringList& heads, const QString& name, QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    t->setColumnCount(int(heads.size()));
    t->setHeaderLabels(heads);
    t->setRootIsDecorated(false);
    t->setAllColumnsShowFocus(true);
    t->setAccessibleName(name);
    t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    return t;
}

// Shows a message of the prefix form in the user's language; nothing for another language.
void formMessage(const QString& indonesian, const QString& english) {
    // The messages of the operator form do not go through here; they are shown in Indonesian
    // whatever the language.
    const QString lang = glo::BAHASA.get();
    if (lang == glo::BAHASA_INDONESIA)
        MESSAGEEX(indonesian, kCaption, MSG_INFORMATION);
    else if (lang == glo::BAHASA_INGGRIS)
        MESSAGEEX(english, kCaption, MSG_INFORMATION);
}

// A blank filter lets every row through. Otherwise the trimmed filter may occur anywhere in the
// text: "852" finds "+62852" as well as "0852".
bool contains(const QString& text, const QString& filter) {
    return filter.trimmed().isEmpty() || text.contains(filter.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

// The order matters: widgets are built first, then set from the stored settings and filled from
// the database, and the handlers that save or redraw are connected last. Filling the window
// therefore neither writes a setting back nor redraws a list early.
PrefixWindow::PrefixWindow(QWidget* parent) : SettingsWindow(parent) {
    setObjectName(QStringLiteral("SETING_PREFIX"));
    setWindowTitle(QStringLiteral("Seting Prefix Nomor"));
    auto* outer = new QVBoxLayout(this);
    active_ = new QCheckBox(QStringLiteral(" Aktifkan Filter Prefix"), this);
    active_->setToolTip(lines(QStringLiteral("Jika dicentang, memungkinkan pengiriman SMS\r\nke sesama operator.")));
    active_->setAccessibleName(QStringLiteral("Aktifkan Filter Prefix"));
    outer->addWidget(active_);
    tabs_ = new QTabWidget(this);
    outer->addWidget(tabs_, 1);

    // Tab 1: prefixes.
    auto* page1 = new QWidget(tabs_);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(prompt(QStringLiteral("Prefix Nomor memungkinkan pengiriman SMS ke sesama operator."), page1));
    l1->addWidget(prompt(QStringLiteral("Anda bisa menambahkan Prefix Nomor untuk membedakan nomor tujuan berdasarkan "
                                        "operator. Contoh Prefix +62852, +6281231, +62878, +628383 dan seterusnya."),
                         page1));
    auto* form = new QGroupBox(QStringLiteral(" Tambah atau Edit Prefix Nomor : "), page1);
    auto* formLayout = new QHBoxLayout(form);
    prefix_ = new QLineEdit(form);
    // The same 12 characters to which readPrefixes and savePrefix cut a prefix.
    prefix_->setMaxLength(12);
    prefix_->setToolTip(lines(QStringLiteral("Contoh1 : 0852\r\nContoh2 : 087890")));
    operatorBox_ = new QComboBox(form);
    operatorBox_->setMinimumContentsLength(16);
    savePrefix_ = button(QStringLiteral("&Simpan"), QStringLiteral("Simpan ke dalam daftar prefix nomor"), form);
    formLayout->addWidget(buddyLabel(QStringLiteral("Prefix : "), prefix_, form));
    formLayout->addWidget(prefix_);
    formLayout->addWidget(buddyLabel(QStringLiteral("Operator :"), operatorBox_, form));
    formLayout->addWidget(operatorBox_, 1);
    formLayout->addWidget(savePrefix_);
    l1->addWidget(form);
    orderTabs_ = new QTabWidget(page1);
    // Made without a parent because their pages do not exist yet; the loop below hands each one to
    // its page, which then owns it.
    prefixFilter_ = new QLineEdit;
    operatorFilter_ = new QLineEdit;
    // The order of the pairs fixes the tab indexes: 0 filters and sorts by prefix, 1 by operator.
    // showPrefixes relies on index 1 being the operator page.
    for (auto [field, caption] : {std::pair{prefixFilter_, QStringLiteral(" Prefix ")},
                                  std::pair{operatorFilter_, QStringLiteral(" Operator ")}}) {
        auto* page = new QWidget(orderTabs_);
        auto* pl = new QHBoxLayout(page);
        pl->setContentsMargins(4, 4, 4, 4);
        field->setParent(page);
        field->setAccessibleName(QStringLiteral("Cari") + caption.trimmed().prepend(QLatin1Char(' ')));
        pl->addWidget(buddyLabel(QStringLiteral("Cari :"), field, page));
        field->setAccessibleName(QStringLiteral("Cari") + caption.trimmed().prepend(QLatin1Char(' ')));
        pl->addWidget(field);
        orderTabs_->addTab(page, caption);
    }
    l1->addWidget(orderTabs_);
    prefixList_ = list({QStringLiteral("Prefix"), QStringLiteral("Operator"), QStringLiteral("MCC")},
                       QStringLiteral("Daftar prefix"), page1);
    // Hidden from the user but still needed: editPrefix reads the row's operator code from column
    // 2.
    prefixList_->setColumnHidden(2, true);
    l1->addWidget(prefixList_, 1);
    auto* b1 = new QHBoxLayout;
    editPrefix_ = button(QStringLiteral("&Edit"), QStringLiteral("Mengubah operator untuk prefix nomor yang dipilih"), page1);
    deletePrefix_ = button(QStringLiteral("&Hapus"), QStringLiteral("Hapus prefix dalam daftar"), page1);
    b1->addStretch();
    b1->addWidget(editPrefix_);
    b1->addWidget(deletePrefix_);
    l1->addLayout(b1);
    tabs_->addTab(page1, QStringLiteral(" Prefix Nomor "));

    // Tab 2: what happens when no modem of the operator can send.
    auto* page2 = new QWidget(tabs_);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(prompt(QStringLiteral("Jika terdapat suatu kondisi dimana Program tidak dapat mengirimkan SMS ke sesama "
                                        "operator maka :"),
                         page2));
    keepSending_ = new QRadioButton(QStringLiteral(" Tetap kirim SMS"), page2);
    keepSending_->setAccessibleName(QStringLiteral("Tetap kirim SMS"));
    hold_ = new QRadioButton(QStringLiteral(" SMS tidak perlu dikirim"), page2);
    hold_->setAccessibleName(QStringLiteral("SMS tidak perlu dikirim"));
    // The group makes the two choices exclusive: checking one unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(keepSending_);
    group->addButton(hold_);
    l2->addWidget(keepSending_);
    l2->addWidget(prompt(QStringLiteral("Hal ini memungkinkan pengiriman SMS lintas operator"), page2));
    l2->addWidget(hold_);
    l2->addWidget(prompt(QStringLiteral("SMS yang terdapat di Outbox tidak akan pernah dikirim sampai kondisi memungkinkan "
                                        "untuk mengirim SMS ke sesama operator."),
                         page2));
    l2->addWidget(prompt(QStringLiteral("Gunakan opsi ini dengan bijaksana, jika anda menghendaki SMS di Outbox harus "
                                        "terkirim, maka pilih opsi \"Tetap kirim SMS\""),
                         page2));
    l2->addStretch();
    tabs_->addTab(page2, QStringLiteral(" Opsi Lebih Lanjut "));

    // Tab 3: operators.
    auto* page3 = new QWidget(tabs_);
    auto* l3 = new QVBoxLayout(page3);
    l3->addWidget(prompt(QStringLiteral("Anda bisa menambahkan kode operator (Mobile Country Code) secara manual. Program "
                                        "dapat mengetahui Nama Operator pada setiap kartu SIM yang digunakan dari MCC yang "
                                        "tertanam di kartu SIM."),
                         page3));
    // The column order is relied on elsewhere: editOperator reads name, code and USSD number from
    // 0, 1 and 2, and the selection is looked up by the code in column 1.
    operatorList_ = list({QStringLiteral("Nama Operator"), QStringLiteral("MCC"), QStringLiteral("Cek Pulsa")},
                         QStringLiteral("Daftar operator"), page3);
    l3->addWidget(operatorList_, 1);
    auto* b3 = new QHBoxLayout;
    editOperator_ = button(QStringLiteral("E&dit"), QStringLiteral("Edit Operator"), page3);
    deleteOperator_ = button(QStringLiteral("Ha&pus"), QStringLiteral("Hapus Operator"), page3);
    b3->addStretch();
    b3->addWidget(editOperator_);
    b3->addWidget(deleteOperator_);
    l3->addLayout(b3);
    auto* opForm = new QGroupBox(QStringLiteral(" Tambahkan Operator : "), page3);
    auto* fl = new QFormLayout(opForm);
    name_ = new QLineEdit(opForm);
    name_->setMaxLength(40);
    name_->setToolTip(QStringLiteral("Nama Operator Seluler"));
    code_ = new QLineEdit(opForm);
    // Same length as the code that readOperators keeps, so a typed code can be compared with a
    // listed one.
    code_->setMaxLength(6);
    code_->setToolTip(QStringLiteral("Kode Operator Internasional"));
    ussd_ = new QLineEdit(opForm);
    ussd_->setMaxLength(10);
    ussd_->setToolTip(QStringLiteral("Nomor USSD untuk melakukan cek pulsa"));
    fl->addRow(buddyLabel(QStringLiteral("Nama Operator : "), name_, opForm), name_);
    fl->addRow(buddyLabel(QStringLiteral("Mobile Country Code : "), code_, opForm), code_);
    fl->addRow(buddyLabel(QStringLiteral("Nomor Cek Pulsa : "), ussd_, opForm), ussd_);
    addOperator_ = button(QStringLiteral("&Tambah"), QStringLiteral("Tambahkan Operator ke dalam daftar"), opForm);
    fl->addRow(QString(), addOperator_);
    l3->addWidget(opForm);
    tabs_->addTab(page3, QStringLiteral(" Operator "));

    auto* bottom = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Tutup"), this);
    close->setAccessibleName(QStringLiteral("Tutup"));
    close->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(close);
    outer->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // State from the running settings.
    active_->setChecked(glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() == QLatin1String("Y"));
    const QString across = glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.get().trimmed();
    // A value other than "1" or "0" leaves both buttons unchecked until the user picks one.
    keepSending_->setChecked(across == QLatin1String("1"));
    hold_->setChecked(across == QLatin1String("0"));
    QString error;
    // A failed read does not stop the window from opening: operators_ stays empty, and so do the
    // operator box and list.
    if (!readOperators(&operators_, &error)) {
        WRITE_LOG(QStringLiteral("Seting_Prefix.Get_Operator Error. ") + error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
    }
    // Has to follow readOperators, since the box is filled from operators_.
    loadOperatorBox();
    loadPrefixes();
    showOperators();

    // The clicked signal comes from the user's action and not from setChecked, so showing a stored
    // value never saves it again.
    connect(active_, &QCheckBox::clicked, this, [](bool on) {
        saveSetting(QStringLiteral("AKTFPREFIX"), on ? QStringLiteral("Y") : QStringLiteral("T"));
    });
    connect(keepSending_, &QRadioButton::clicked, this, [] { saveSetting(QStringLiteral("FPREFIXLINOP"), QStringLiteral("1")); });
    connect(hold_, &QRadioButton::clicked, this, [] { saveSetting(QStringLiteral("FPREFIXLINOP"), QStringLiteral("0")); });
    connect(savePrefix_, &QPushButton::clicked, this, &PrefixWindow::savePrefix);
    connect(prefix_, &QLineEdit::returnPressed, this, &PrefixWindow::savePrefix);
    connect(editPrefix_, &QPushButton::clicked, this, &PrefixWindow::editPrefix);
    connect(prefixList_, &QTreeWidget::itemDoubleClicked, this, &PrefixWindow::editPrefix);
    connect(deletePrefix_, &QPushButton::clicked, this, &PrefixWindow::removePrefix);
    connect(editOperator_, &QPushButton::clicked, this, &PrefixWindow::editOperator);
    connect(deleteOperator_, &QPushButton::clicked, this, &PrefixWindow::removeOperator);
    connect(addOperator_, &QPushButton::clicked, this, &PrefixWindow::addOperator);
    // Changing the order tab redraws too, because each tab has its own filter text and its own
    // sort order.
    connect(orderTabs_, &QTabWidget::currentChanged, this, &PrefixWindow::showPrefixes);
    connect(prefixFilter_, &QLineEdit::textChanged, this, &PrefixWindow::showPrefixes);
    connect(operatorFilter_, &QLineEdit::textChanged, this, &PrefixWindow::showPrefixes);
    // The operator box on the first tab is rebuilt on the next tab change after an operator was
    // added or removed, not at the moment of the edit. The flag spares a rebuild on every other
    // change of tab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (!operatorBoxStale_) return;
        loadOperatorBox();
        operatorBoxStale_ = false;
    });
    resize(640, 560);
    auto* focus = new FocusBox(this);
    focus->addExcludedType(&QRadioButton::staticMetaObject);
    focus->addExcludedType(&QCheckBox::staticMetaObject);
    prefix_->setFocus();
}

void PrefixWindow::loadPrefixes() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // Read into a local vector, so that a failed query leaves both prefixes_ and the list on
    // screen as they were.
    std::vector<PrefixRow> rows;
    const bool ok = readPrefixes(&rows, &error);
    // Restored before the error branch; otherwise the message box would open under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        WRITE_LOG(error);
        MESSAGEEX(QStringLiteral("Seting_Prefix.Get_Prefix_Operator. ") + error, kCaption, MSG_EXCLAMATION);
        return;
    }
    prefixes_ = std::move(rows);
    showPrefixes();
}

void PrefixWindow::loadOperatorBox() {
    // The choice is remembered by code, not by index, because the indexes shift when operators
    // come or go. It must be read before the box is cleared.
    const QString current = operatorBox_->currentData().toString();
    // A copy is sorted, so operators_ keeps its own order.
    std::vector<OperatorRow> sorted = operators_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const OperatorRow& a, const OperatorRow& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    operatorBox_->clear();
    for (const OperatorRow& o : sorted) operatorBox_->addItem(o.name, o.code);
    // With nothing chosen before, the box stays without a choice instead of falling to its first
    // entry. A code that no longer exists gives -1 from findData, with the same effect, and
    // savePrefix then asks for an operator.
    operatorBox_->setCurrentIndex(current.isEmpty() ? -1 : operatorBox_->findData(current));
}

void PrefixWindow::showPrefixes() {
    // Taken as text before the list is cleared, since clearing deletes the items. The selection
    // thus survives a redraw as long as the filter still lets the row through.
    const QString selected = prefixList_->currentItem() ? prefixList_->currentItem()->text(0) : QString();
    const bool byOperator = orderTabs_->currentIndex() == 1;
    // Pointers into prefixes_ avoid copying the rows; they hold only while that vector is not
    // changed, which is the case to the end of this method.
    std::vector<const PrefixRow*> rows;
    for (const PrefixRow& r : prefixes_)
        if (byOperator ? contains(r.operatorName, operatorFilter_->text()) : contains(r.prefix, prefixFilter_->text()))
            rows.push_back(&r);
    // By operator, names are compared without regard to case and equal names fall back to the
    // prefix. Prefixes are compared as text, not as numbers: "+62811" comes before "+6285" because
    // the fourth digit decides.
    std::stable_sort(rows.begin(), rows.end(), [byOperator](const PrefixRow* a, const PrefixRow* b) {
        if (byOperator) {
            const int c = QString::compare(a->operatorName, b->operatorName, Qt::CaseInsensitive);
            if (c != 0) return c < 0;
        }
        return a->prefix < b->prefix;
    });
    prefixList_->clear();
    for (const PrefixRow* r : rows) {
        auto* item = new QTreeWidgetItem({r->prefix, r->operatorName, r->code});
        prefixList_->addTopLevelItem(item);
        if (r->prefix == selected) prefixList_->setCurrentItem(item);
    }
    // If the remembered row is gone or filtered out, the first row becomes current, so that the
    // edit and delete buttons have a row to act on. An empty list has no current item.
    if (!prefixList_->currentItem() && prefixList_->topLevelItemCount() > 0)
        prefixList_->setCurrentItem(prefixList_->topLevelItem(0));
}

void PrefixWindow::showOperators() {
    // Remembered by code, so a row whose name was changed stays selected after the redraw even if
    // it moves.
    const QString selected = operatorList_->currentItem() ? operatorList_->currentItem()->text(1) : QString();
    // Rebuilds the list from operators_ without a query; there is no filter here, so each stored
    // copy gets a row.
    std::vector<const OperatorRow*> rows;
    for (const OperatorRow& o : operators_) rows.push_back(&o);
    std::stable_sort(rows.begin(), rows.end(), [](const OperatorRow* a, const OperatorRow* b) {
        return QString::compare(a->name, b->name, Qt::CaseInsensitive) < 0;
    });
    operatorList_->clear();
    for (const OperatorRow* o : rows) {
        auto* item = new QTreeWidgetItem({o->name, o->code, o->ussd});
        operatorList_->addTopLevelItem(item);
        if (o->code == selected) operatorList_->setCurrentItem(item);
    }
    if (!operatorList_->currentItem() && operatorList_->topLevelItemCount() > 0)
        operatorList_->setCurrentItem(operatorList_->topLevelItem(0));
}

// Searches the rows on screen, not prefixes_: a prefix hidden by the filter is not found, gives
// false and leaves the selection alone.
bool PrefixWindow::selectPrefix(const QString& prefix) {
    for (int i = 0; i < prefixList_->topLevelItemCount(); ++i)
        if (prefixList_->topLevelItem(i)->text(0) == prefix) {
            prefixList_->setCurrentItem(prefixList_->topLevelItem(i));
            return true;
        }
    return false;
}

// The counterpart for operators, matching the whole code in column 1.
bool PrefixWindow::selectOperator(const QString& code) {
    for (int i = 0; i < operatorList_->topLevelItemCount(); ++i)
        if (operatorList_->topLevelItem(i)->text(1) == code) {
            operatorList_->setCurrentItem(operatorList_->topLevelItem(i));
            return true;
        }
    return false;
}

// Stores the form in the way mode_ says: 1 inserts a new prefix, 2 gives an existing one another
// operator. Each early return leaves the mode and the input in place, so the user can correct the
// form and try again.
void PrefixWindow::savePrefix() {
    if (prefix_->text().isEmpty()) return;
    // Besides a box never touched, this catches an edited prefix for which editPrefix found no
    // operator.
    if (operatorBox_->currentIndex() < 0) {
        formMessage(QStringLiteral("Pilih Operator terlebih dahulu."), QStringLiteral("Please select Carrier first."));
        return;
    }
    // The result, cut to 12 characters, is the key for the duplicate check, the database and the
    // list. It is put back in the field so that the user sees the form in which it is stored.
    const QString prefix = ADD_PREFIX_NEGARA(prefix_->text()).left(12);
    prefix_->setText(prefix);
    const QString code = operatorBox_->currentData().toString();
    const QString name = operatorBox_->currentText();
    // Looked up in the full copy and not in the list, so a duplicate is noticed even while a
    // filter hides it.
    const auto found = std::find_if(prefixes_.begin(), prefixes_.end(), [&](const PrefixRow& r) { return r.prefix == prefix; });
    if (mode_ == 1 && found != prefixes_.end()) {
        formMessage(QStringLiteral("Prefix sudah terdapat dalam daftar."), QStringLiteral("Prefix already in the list."));
        return;
    }
    QString error;
    const bool ok = mode_ == 1 ? insertPrefix(prefix, code, &error) : updatePrefix(prefix, code, &error);
    if (!ok) {
        WRITE_LOG(error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        return;
    }
    // The copy follows only after the statement succeeded. The iterator is used in the update
    // branch alone, because push_back may invalidate it.
    if (mode_ == 1) {
        prefixes_.push_back({prefix, code, name});
    } else if (found != prefixes_.end()) {
        found->code = code;
        found->operatorName = name;
    }
    // Back to adding: editPrefix had locked the field, so it is enabled again here.
    mode_ = 1;
    prefix_->clear();
    prefix_->setEnabled(true);
    // The redraw comes before the selection because it replaces every item. If the current filter
    // hides the saved prefix, selectPrefix changes nothing.
    showPrefixes();
    selectPrefix(prefix);
    prefix_->setFocus();
}

// Puts the current row into the form and switches to changing. Nothing is stored until savePrefix
// runs.
void PrefixWindow::editPrefix() {
    QTreeWidgetItem* item = prefixList_->currentItem();
    if (!item) return;
    mode_ = 2;
    prefix_->setText(item->text(0));
    // Locked because the prefix is the key of the update; only the operator can be changed in this
    // mode.
    prefix_->setEnabled(false);
    // The operator with the row's code, or the next one in code order.
    const QString code = item->text(2);
    // The box is ordered by name, so all entries are scanned for the smallest code not below the
    // row's, compared as text. With entries 51021, 51001 and 51011 and the row's code 51010, 51021
    // is taken first, 51001 is skipped as too small and 51011 replaces 51021. An exact match wins
    // because no accepted code can be smaller. If none qualifies, best stays -1 and the box shows
    // no choice.
    int best = -1;
    QString bestCode;
    for (int i = 0; i < operatorBox_->count(); ++i) {
        const QString c = operatorBox_->itemData(i).toString();
        if (c >= code && (best < 0 || c < bestCode)) {
            best = i;
            bestCode = c;
        }
    }
    operatorBox_->setCurrentIndex(best);
    operatorBox_->setFocus();
}

void PrefixWindow::removePrefix() {
    QTreeWidgetItem* item = prefixList_->currentItem();
    if (!item) return;
    // Copied because the item is deleted when showPrefixes rebuilds the list, while the text is
    // still needed for the erase.
    const QString prefix = item->text(0);
    QString error;
    if (!deletePrefix(prefix, &error)) {
        WRITE_LOG(error);
        MESSAGEEX(error, kCaption, MSG_EXCLAMATION);
        return;
    }
    // The database row is gone at this point; dropping it from the copy saves reading the table
    // again.
    prefixes_.erase(std::remove_if(prefixes_.begin(), prefixes_.end(), [&](const PrefixRow& r) { return r.prefix == prefix; }),
                    prefixes_.end());
    mode_ = 1;
    showPrefixes();
    prefixList_->setFocus();
}

// Copies the current row into the form below the list. The change is stored by addOperator, which
// serves for both new and edited operators.
void PrefixWindow::editOperator() {
    QTreeWidgetItem* item = operatorList_->currentItem();
    if (!item) return;
    name_->setText(item->text(0));
    code_->setText(item->text(1));
    ussd_->setText(item->text(2));
    // The code the row had before editing. The code field stays open for typing, so addOperator
    // needs this to find the listed prefixes that belong to the edited operator.
    editedCode_ = item->text(1);
    name_->setFocus();
}

void PrefixWindow::removeOperator() {
    QTreeWidgetItem* item = operatorList_->currentItem();
    if (!item) return;
    const QString code = item->text(1);
    // Any answer but 1 leaves the operator in place. The question is asked because prefixes refer
    // to operators by this code.
    if (MESSAGEEX(QStringLiteral("Mobile Country Code(MCC) merupakan referensi fitur Prefix Nomor.\r\nMenghapus record MCC "
                                 "bisa berakibat fitur Prefix Nomor tidak berjalan sempurna.\r\n\r\nApakah anda yakin akan "
                                 "menghapus record ini ?"),
                  kCaption, MSG_QUESTION, QStringLiteral("&Ya|&Tidak"), 2) != 1)
        return;
    QString error;
    if (!deleteOperator(code, &error)) {
        // The row stays listed: it is still stored.
        WRITE_LOG(QStringLiteral("Seting_Prefix.Hapus_Operator_button failed. ") + error);
        MESSAGEEX(error, kCaption, MSG_INFORMATION);
        return;
    }
    operators_.erase(std::remove_if(operators_.begin(), operators_.end(), [&](const OperatorRow& o) { return o.code == code; }),
                     operators_.end());
    // The box on the first tab still holds the removed operator; the next tab change rebuilds it.
    operatorBoxStale_ = true;
    // Read again from the database because the operator names in prefixes_ are copies. The
    // prefixes of the removed operator remain listed, now with an empty name from the left join.
    loadPrefixes();
    showOperators();
    operatorList_->setFocus();
}

// Saves the operator form. Whether it inserts or updates depends on the code being in the
// database, not on whether editOperator filled the form. Name and code are required; the USSD
// number may be empty.
void PrefixWindow::addOperator() {
    if (name_->text().isEmpty()) {
        MESSAGEEX(QStringLiteral("Nama Operator mohon diisi."), kCaption, MSG_INFORMATION);
        return;
    }
    if (code_->text().isEmpty()) {
        MESSAGEEX(QStringLiteral("Kode Operator (Mobile Country Code) mohon diisi."), kCaption, MSG_INFORMATION);
        return;
    }
    const OperatorRow row{code_->text(), name_->text(), ussd_->text()};
    // Shared by the lookup, the insert and the update, so that each failure is both logged and
    // shown.
    const auto fail = [](const QString& error) {
        WRITE_LOG(QStringLiteral("Seting_Prefix.Add_Operator failed. ") + error);
        MESSAGEEX(error, kCaption, MSG_INFORMATION);
    };
    QString error;
    bool exists = false;
    // If the lookup itself fails there is no telling insert from update, so the method ends with
    // the form untouched.
    if (!findOperator(row.code, &exists, &error)) {
        fail(error);
        return;
    }
    if (!exists) {
        if (insertOperator(row, &error)) {
            // Added to the copy only once stored; the flag then brings the new operator into the
            // prefix form's box at the next tab change.
            operators_.push_back(row);
            operatorBoxStale_ = true;
        } else {
            fail(error);
        }
    } else if (updateOperator(row, &error)) {
        // Replaces the whole entry in place, so the name and USSD number shown match what was just
        // written.
        for (OperatorRow& o : operators_)
            if (o.code == row.code) o = row;
    } else {
        fail(error);
    }
    // Set only when the form was filled by editOperator. The listed prefixes hold their own copy
    // of the operator's name and would otherwise go on showing the old one until the next reload.
    if (!editedCode_.isEmpty()) {
        for (PrefixRow& p : prefixes_)
            if (p.code == editedCode_) {
                p.code = row.code;
                p.operatorName = row.name;
            }
        showPrefixes();
    }
    name_->clear();
    code_->clear();
    ussd_->clear();
    // Forgotten together with the form, so that the next operator typed in does not relabel the
    // prefixes of this one.
    editedCode_.clear();
    // The list must be rebuilt before the row is selected, because a newly added code has no item
    // until then.
    showOperators();
    selectOperator(row.code);
    operatorList_->setFocus();
}

}  // namespace tavo::harlok

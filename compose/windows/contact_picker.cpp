/*
 * Lets the user search the contact cache and choose one or several contacts. Typing starts a short
 * delay, after which the model counts the matches for the new word; rows are then read in pages as
 * the table asks for them. choose() turns the selected rows into records, which the caller reads
 * after exec() has returned Accepted. CARI_KONTAK and CARI_KONTAK2 wrap the dialog for a single
 * contact and, when called from another thread, run it on the GUI thread and wait for the answer.
 */
#include "compose/windows/contact_picker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "compose/sent.h"
#include "compose/windows/sent_window.h"
#include "compose/windows/texts.h"
#include "database/cache_store.h"
#include "utility/window_registry.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"

namespace tavo::sent {
namespace {

// Counting and reading must use the same columns, or the row count would not fit the pages.
const QStringList SEARCH_COLUMNS{QStringLiteral("NAMA_KONTAK"), QStringLiteral("NO_HANDPHONE")};

}  // namespace

ContactPageModel::ContactPageModel(QObject* parent) : QAbstractTableModel(parent) { setWord({}); }

// Cached pages belong to one word, so they are dropped inside the model reset together with the
// old count. If the cache cannot be opened the list is simply empty. The reset also clears the
// selection of an attached view, which is why the picker selects a row again afterwards.
void ContactPageModel::setWord(const QString& word) {
    beginResetModel();
    word_ = word.trimmed();
    pages_.clear();
    CacheFile f(CacheKind::Kontak);
    count_ = f.open() ? f.countContaining(SEARCH_COLUMNS, word_) : 0;
    endResetModel();
}

int ContactPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(count_); }

int ContactPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Finds the record by page and offset: row 250 is on page 2, which is read from offset 200, and is
// entry 50 there. Rows already held cost no read.
KONTAK_LIST_TPS ContactPageModel::contact(int row) const {
    if (row < 0 || row >= count_) return {};
    const int page = row / PAGE;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // The test comes before the new page is added, so at most 21 pages, or 2,100 contacts, are
        // held. Dropping them all is cheap to do, as a page is simply read again when needed.
        if (pages_.size() > 20) pages_.clear();
        std::vector<KONTAK_LIST_TPS> rows;
        CacheFile f(CacheKind::Kontak);
        if (f.open()) {
            for (const QVariantList& r :
                 f.rowsContaining(QStringLiteral("INAMA_KONTAK"), SEARCH_COLUMNS, word_, qint64(page) * PAGE, PAGE)) {
                KONTAK_LIST_TPS k;
                fromCacheRow(r, &k);
                rows.push_back(std::move(k));
            }
        }
        rowsRead_ += long(rows.size());
        // An empty or short page is stored as well. Its missing rows give empty records, and it is
        // not read again until the pages are cleared.
        it = pages_.emplace(page, std::move(rows)).first;
    }
    const size_t i = size_t(row % PAGE);
    return i < it->second.size() ? it->second[i] : KONTAK_LIST_TPS{};
}

// Display and accessible text are the same, so a screen reader gets what the cell shows.
QVariant ContactPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    const KONTAK_LIST_TPS k = contact(index.row());
    switch (index.column()) {
        case 0: return k.NAMA_KONTAK;
        case 1: return k.NO_HANDPHONE;
        default: return k.KOTA;
    }
}

QVariant ContactPageModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return T("KolomNama", "Nama");
        case 1: return T("KolomNomor", "Nomor HP");
        default: return T("KolomKota", "Kota");
    }
}

ContactPicker::ContactPicker(bool several, QWidget* parent) : QDialog(parent) {
    setWindowTitle(T("CariKontak", "Cari Kontak"));
    setAccessibleName(windowTitle());
    new FocusBox(this);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(T("CariNamaNomor", "&Cari nama atau nomor :"), this);
    search_ = new QLineEdit(this);
    search_->setAccessibleName(T("CariNamaNomorNama", "Cari nama atau nomor"));
    label->setBuddy(search_);
    layout->addWidget(label);
    layout->addWidget(search_);
    model_ = new ContactPageModel(this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setAccessibleName(T("DaftarKontak", "Daftar Kontak"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    // A number of 20 characters fits its column whole; a name gets half as much again.
    const int margin = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) + 4;
    const int numberWidth = table_->fontMetrics().horizontalAdvance(QStringLiteral("+0000000000000000000")) + margin;
    // With a number column of 160 pixels the name gets 240; the city, as the last section, takes
    // the remaining width.
    table_->setColumnWidth(0, numberWidth * 3 / 2);
    table_->setColumnWidth(1, numberWidth);
    table_->verticalHeader()->hide();
    table_->setTabKeyNavigation(false);
    layout->addWidget(table_, 1);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(T("Pilih", "&Pilih"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(T("PilihNama", "Pilih"));
    auto* cancel = box->addButton(T("BatalPilih", "&Batal"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(T("BatalNama", "Batal"));
    // Without auto-default, Enter presses neither button by itself; the event filter below decides
    // what Enter does.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    layout->addWidget(box);
    connect(ok, &QPushButton::clicked, this, &ContactPicker::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableView::doubleClicked, this, &ContactPicker::choose);
    auto* searchDelay = new QTimer(this);
    // Each edit restarts the timer, so the cache is searched once typing has paused for 200 ms,
    // not at every key.
    searchDelay->setSingleShot(true);
    searchDelay->setInterval(200);
    connect(search_, &QLineEdit::textEdited, searchDelay, qOverload<>(&QTimer::start));
    connect(searchDelay, &QTimer::timeout, this, [this] {
        model_->setWord(search_->text());
        // The new word has cleared the selection; selecting the first match lets the user choose
        // it without going to the table.
        if (model_->rowCount() > 0) table_->selectRow(0);
    });
    search_->installEventFilter(this);
    table_->installEventFilter(this);
    if (model_->rowCount() > 0) table_->selectRow(0);
    ADD_THREAD_RECORD(KIND_CARI_KONTAK, this);
    closeOnExitFlag(this);
    resize(520, 420);
    search_->setFocus();
}

bool ContactPicker::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter may arrive before the search delay has run out, so the current word is applied
            // now. This reset clears the selection, and the next step selects the first match for
            // choose().
            if (o == search_) model_->setWord(search_->text());
            if (o == search_ && !table_->selectionModel()->hasSelection() && model_->rowCount() > 0) table_->selectRow(0);
            choose();
            return true;
        }
        // Down and PageDown lead from the search field into the list. The key is consumed, so it
        // moves the focus without also moving the current row.
        if (o == search_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown)) {
            table_->setFocus();
            if (!table_->selectionModel()->hasSelection() && model_->rowCount() > 0) table_->selectRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The set puts the rows in list order whatever order they were clicked in: selecting row 7 and
// then row 2 gives 2, 7. Without a selection the current row counts as the choice.
void ContactPicker::choose() {
    std::set<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows.insert(i.row());
    if (rows.empty() && table_->currentIndex().isValid()) rows.insert(table_->currentIndex().row());
    chosen_.clear();
    for (int r : rows) {
        KONTAK_LIST_TPS k = model_->contact(r);
        // contact() gives an empty record for a row it cannot read; the id test keeps such records
        // out of the result.
        if (k.ID_KONTAK != 0) chosen_.push_back(std::move(k));
    }
    // With nothing usable chosen the dialog stays open, so an accepted picker has at least one
    // contact.
    if (chosen_.empty()) return;
    accept();
}

}  // namespace tavo::sent

namespace tavo {

// Returns the chosen contact's id, or 0 when the dialog is cancelled.
long CARI_KONTAK() {
    if (!sent::onGuiThread()) {
        long id = 0;
        // The blocking call keeps this thread waiting until the lambda is done, so its reference
        // to the local id stays valid. On the GUI thread itself such a call would deadlock, hence
        // the test before it.
        QMetaObject::invokeMethod(qApp, [&id] { id = CARI_KONTAK(); }, Qt::BlockingQueuedConnection);
        return id;
    }
    sent::ContactPicker picker(false);
    if (picker.exec() != QDialog::Accepted || picker.chosen().empty()) return 0;
    return long(picker.chosen().front().ID_KONTAK);
}

CARI_KONTAK2_RESULT CARI_KONTAK2() {
    if (!sent::onGuiThread()) {
        CARI_KONTAK2_RESULT r;
        QMetaObject::invokeMethod(qApp, [&r] { r = CARI_KONTAK2(); }, Qt::BlockingQueuedConnection);
        return r;
    }
    // This default result is what the caller gets on cancel.
    CARI_KONTAK2_RESULT r;
    sent::ContactPicker picker(false);
    if (picker.exec() != QDialog::Accepted || picker.chosen().empty()) return r;
    // k refers into the picker's own list, so its values are copied out before the picker is
    // destroyed. Number and name are cut to 20 and 60 characters.
    const KONTAK_LIST_TPS& k = picker.chosen().front();
    r.ID_KONTAK = long(k.ID_KONTAK);
    r.NO_HANDPHONE = k.NO_HANDPHONE.left(20);
    r.NAMA_KONTAK = k.NAMA_KONTAK.left(60);
    return r;
}

}  // namespace tavo

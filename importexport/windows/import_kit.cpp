/*
 * Shared building blocks of the import wizards: a modal progress window that runs a job on a
 * worker thread, a read-only table model fed by callbacks, a searchable list over that model, and
 * a list that pairs fields with file titles. Job and window share one progress record, which a
 * timer copies to the progress queue and paints as a bar; cancelling only sets a flag in it. The
 * lists show data held elsewhere, so RowsModel::reload() or MatchList::refresh() has to follow a
 * change to that data.
 */
#include "importexport/windows/import_kit.h"

#include <QRadioButton>

#include <QButtonGroup>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "importexport/vadrel.h"
#include "utility/progress_queue.h"
#include "utility/vum.h"

namespace tavo::vadrel {

namespace {
// Source of the queue keys, counted up from 1, so that two progress windows don't share a queue
// entry.
std::atomic<long> nextKey{1};
}

// --- Progress window -----------------------------------------------------------------------

ImportProgressDialog::ImportProgressDialog(long kind, const QString& caption, const QString& prompt,
                                           const QString& titlePrefix, std::function<void(JobProgress&)> job,
                                           QWidget* parent)
    : QDialog(parent), kind_(kind), key_(nextKey++), titlePrefix_(titlePrefix), job_(std::move(job)) {
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(new QLabel(QStringLiteral("Mohon ditunggu......."), this));
    bar_ = new QProgressBar(this);
    bar_->setAccessibleName(caption);
    // An empty range makes the bar a busy indicator until tick() sees a total above zero.
    bar_->setRange(0, 0);
    layout->addWidget(bar_);
    cancel_ = new QPushButton(QStringLiteral("&Batal"), this);
    cancel_->setAccessibleName(QStringLiteral("Batal"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // This only asks: the job has to look at the flag itself, and the window stays open until
        // the worker has ended.
        progress_.cancel = true;
        cancel_->setEnabled(false);
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    layout->addLayout(row);
    setMinimumWidth(420);
    new FocusBox(this);
    timer_ = new QTimer(this);
    // Polls no faster than every 20 ms: a tickMs() of 5 gives 20, one of 100 stays 100.
    timer_->setInterval(std::max(20, tickMs()));
    connect(timer_, &QTimer::timeout, this, &ImportProgressDialog::tick);
}

ImportProgressDialog::~ImportProgressDialog() {
    // Destroying a std::thread that is still joinable terminates the program, so the worker is
    // told to stop and waited for, even if tick() never closed the window.
    progress_.cancel = true;
    if (worker_.joinable()) worker_.join();
}

// Blocks in the modal loop until tick() closes the window. The result is true if no cancel was
// requested; a cancel that comes during the last item still gives false, so false doesn't mean
// that nothing was done.
bool ImportProgressDialog::run() {
    exec();
    if (worker_.joinable()) worker_.join();
    return !progress_.cancel;
}

void ImportProgressDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown again, and assigning a new worker over a joinable one would terminate
    // the program.
    if (started_) return;
    started_ = true;
    // The queue entry is added before the worker and the timer start, since both post updates
    // under its key.
    ADD_QUEUE_PROGRESS(kind_, key_);
    worker_ = std::thread([this] {
        // Runs outside the window's thread, so the job may report through progress_ but must not
        // touch widgets.
        job_(progress_);
        UPDATE_QUEUE_PROGRESS(key_, 2, progress_.total, progress_.total);
        // Called on the worker itself and before finished_ is set, so tick() can't close the
        // window while this cleanup is still running.
        closeThreadDb();
        finished_ = true;
    });
    timer_->start();
}

void ImportProgressDialog::reject() {
    // Escape or the close box ask the job to stop; the window closes when it has.
    progress_.cancel = true;
    cancel_->setEnabled(false);
}

void ImportProgressDialog::tick() {
    // Program exit acts like the cancel button: the job gets the flag, and the window still waits
    // for it to end.
    if (glo::FLAG_EXIT_PROGRAM != 0) progress_.cancel = true;
    if (!finished_) UPDATE_QUEUE_PROGRESS(key_, 1, progress_.done, progress_.total);
    const PROGRESS_STATE s = GET_QUEUE_PROGRESS(key_);
    if (s.STATUS == 1 && s.TOTAL > 0) {
        // Totals are long but QProgressBar takes int, so larger ones are capped at INT_MAX.
        bar_->setRange(0, int(std::min<long>(s.TOTAL, INT_MAX)));
        // QProgressBar ignores values above its maximum, so 12 done of 10 is shown as 10.
        bar_->setValue(int(std::min(s.DONE, s.TOTAL)));
        if (!titlePrefix_.isEmpty()) setWindowTitle(titlePrefix_ + QString::number(s.DONE));
    }
    // Closing needs both the worker's flag and a queue state of 2 or 0. The entry is removed and
    // the timer stopped before done(), so no later tick uses a removed key.
    if (finished_ && (s.STATUS == 2 || s.STATUS == 0)) {
        REMOVE_QUEUE_PROGRESS(key_);
        timer_->stop();
        if (worker_.joinable()) worker_.join();
        done(QDialog::Accepted);
    }
}

// --- Rows model -----------------------------------------------------------------------------

RowsModel::RowsModel(QStringList headers, std::function<int()> count, std::function<QString(int, int)> cell,
                     QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), count_(std::move(count)), cell_(std::move(cell)) {}

// The table is flat, so a valid parent, which is a cell, has no children. The count is asked from
// the callback on every call and isn't cached.
int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_(); }
int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::UserRole)) return {};
    const QString t = cell_(index.row(), index.column());
    // Only the shown text is cut to 255 characters; tooltips, searching and sorting get the whole
    // text through the other two roles.
    if (role == Qt::DisplayRole) return t.left(255);
    return t;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return headers_.value(section);
    return section + 1;
}

void RowsModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

// There is nothing to replace here: the reset makes attached views and proxies ask the callbacks
// again.
void RowsModel::reload() {
    beginResetModel();
    endResetModel();
}

// --- Search list ----------------------------------------------------------------------------

namespace {
// Orders numbers by value and texts without regard to case.
class OrderProxy : public QSortFilterProxyModel {
public:
    bool numeric = false;
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Compares the uncut texts. By value 9 comes before 10, as text 10 comes first; in numeric
    // mode a text that isn't a number counts as 0. Texts that differ only in case keep their
    // source order through the row numbers.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const QString x = a.data(Qt::UserRole).toString(), y = b.data(Qt::UserRole).toString();
        if (numeric) return x.toLongLong() < y.toLongLong();
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.row() < b.row();
    }
};
}  // namespace

SearchList::SearchList(RowsModel* model, const QList<Tab>& tabs, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), tabList_(tabs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabBar_ = new QTabBar(this);
    for (const Tab& t : tabs) tabBar_->addTab(t.caption);
    tabBar_->setAccessibleName(accessibleName + QStringLiteral(" urutan"));
    layout->addWidget(tabBar_);
    auto* row = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setAccessibleName(QStringLiteral("Cari"));
    search_->setClearButtonEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Cari :"), this);
    label->setBuddy(search_);
    row->addWidget(label);
    row->addWidget(search_, 1);
    layout->addLayout(row);
    hint_ = new QLabel(this);
    hint_->setVisible(false);
    layout->addWidget(hint_);
    auto* proxy = new OrderProxy(this);
    proxy_ = proxy;
    proxy_->setSourceModel(model);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setFilterRole(Qt::UserRole);
    view_ = new QTableView(this);
    view_->setModel(proxy_);
    view_->setAccessibleName(accessibleName);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    // Measures at most about 200 rows per column, which keeps fitColumns() quick on long lists.
    view_->horizontalHeader()->setResizeContentsPrecision(200);
    layout->addWidget(view_, 1);
    connect(tabBar_, &QTabBar::currentChanged, this, &SearchList::chooseTab);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { proxy_->setFilterFixedString(t); });
    // The tabs were added before the signal was connected, so the first tab's column and order are
    // applied by hand.
    chooseTab(0);
}

void SearchList::chooseTab(int index) {
    // Also covers an empty tab list, for which the constructor still passes 0.
    if (index < 0 || index >= tabList_.size()) return;
    const Tab& t = tabList_[index];
    static_cast<OrderProxy*>(proxy_)->numeric = t.numeric;
    proxy_->setFilterKeyColumn(t.column);
    proxy_->sort(t.column, Qt::AscendingOrder);
    // sort() returns early when column and direction are unchanged, so this is what sorts again
    // when two tabs share a column but differ in numeric.
    proxy_->invalidate();
    // Clearing the box runs the textChanged handler, which drops the old filter, so a newly chosen
    // tab starts with all rows.
    search_->clear();
}

void SearchList::fitColumns() {
    view_->resizeColumnsToContents();
    for (int c = 0; c < proxy_->columnCount(); ++c)
        view_->setColumnWidth(c, std::min(view_->columnWidth(c), 300));
}

// Counts the rows left by the search filter, not those of the source model.
int SearchList::visibleRows() const { return proxy_->rowCount(); }

void SearchList::setHint(const QString& hint) {
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
}

// --- Matching list --------------------------------------------------------------------------

MatchList::MatchList(const QStringList& headers, bool showNumber, const QString& editCaption,
                     const QString& accessibleName, QWidget* parent)
    : QWidget(parent), showNumber_(showNumber) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QTableWidget(0, int(headers.size()), this);
    list_->setHorizontalHeaderLabels(headers);
    list_->setAccessibleName(accessibleName);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    edit_ = namedButton(editCaption, this);
    buttons->addWidget(edit_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(edit_, &QPushButton::clicked, this, &MatchList::editCurrent);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editCurrent(); });
}

// Both pointers are kept, not copied, so table and titles have to outlive their use here, and
// edits go straight into the caller's table.
void MatchList::setTable(MatchTable* table, const HeaderList* titles) {
    table_ = table;
    titles_ = titles;
    refresh();
}

void MatchList::refresh() {
    // Read before the row count changes, because shrinking the list can move the current row. No
    // current row (-1) becomes 0.
    const int current = std::max(0, list_->currentRow());
    list_->setRowCount(table_ ? int(table_->size()) : 0);
    if (!table_) return;
    const int titleColumn = showNumber_ ? 2 : 1;
    for (int r = 0; r < table_->size(); ++r) {
        const MatchRow& m = (*table_)[r];
        QStringList cells;
        if (showNumber_) cells << QString::number(m.NO);
        cells << m.FIELD1 << m.FIELD2;
        if (showNumber_) cells << (m.FIELD2.isEmpty() ? QString() : m.KOLOM);
        for (int c = 0; c < cells.size() && c < list_->columnCount(); ++c) {
            // Takes away a choice box left by editCurrent(), which would otherwise cover the new
            // text.
            list_->removeCellWidget(r, c);
            auto* item = new QTableWidgetItem(cells[c]);
            list_->setItem(r, c, item);
        }
        Q_UNUSED(titleColumn);
    }
    // Current row 5 in a table that now has 3 rows becomes row 2; an empty table gives -1, which
    // selects nothing.
    list_->setCurrentCell(std::min(current, int(table_->size()) - 1), 0);
}

// Places a choice box over the title cell of the current row. The table changes only when the user
// picks an entry, through take().
void MatchList::editCurrent() {
    if (!table_ || !titles_) return;
    const int row = list_->currentRow();
    if (row < 0 || row >= table_->size()) return;
    const int titleColumn = showNumber_ ? 2 : 1;
    auto* box = new QComboBox(list_);
    box->setAccessibleName(QStringLiteral("Diambil dari ?"));
    // Each entry names its title (cut to 30 characters) and its column, so long titles
    // that begin alike stay apart.
    int chosen = -1;
    for (int i = 0; i < titles_->size(); ++i) {
        const HeaderEntry& h = (*titles_)[i];
        box->addItem(h.HEADERTEXT.isEmpty() ? QString() : h.HEADERTEXT.left(30) + QStringLiteral("  [") + h.STR_KOLOM + u']');
        // Title and column both have to agree, so of two file columns with the same title only the
        // matched one is preselected. Without a match chosen stays -1 and the box starts blank.
        if (!(*table_)[row].FIELD2.isEmpty() && h.HEADERTEXT == (*table_)[row].FIELD2 && h.STR_KOLOM == (*table_)[row].KOLOM)
            chosen = i;
    }
    box->setCurrentIndex(chosen);
    list_->setCellWidget(row, titleColumn, box);
    box->setFocus();
    box->showPopup();
    connect(box, &QComboBox::activated, this, [this, row](int index) {
        // Deferred to the event loop because take() refreshes the list and so removes the very box
        // whose signal is being handled.
        QTimer::singleShot(0, this, [this, row, index] { take(row, index); });
    });
}

void MatchList::take(int row, int index) {
    // Checked again because the table may have been exchanged or shortened between the choice and
    // this delayed call.
    if (!table_ || row >= table_->size()) return;
    matchByHand(&(*table_)[row], *titles_, index);
    refresh();
    // refresh() keeps whichever row was current, so the edited row is selected again explicitly.
    list_->setCurrentCell(row, 0);
    list_->setFocus();
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

void showNotices(const QStringList& notices) {
    if (notices.isEmpty()) return;
    QStringList shown = notices.mid(0, 20);
    QString text = shown.join(QStringLiteral("\r\n\r\n"));
    // With 25 notices, 20 are listed and this line reports the other 5.
    if (notices.size() > 20)
        text += QStringLiteral("\r\n\r\n... dan %1 baris lain tanpa nomor HP.").arg(notices.size() - 20);
    MESSAGEEX(text, QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
}

void showWriteFailures(const WriteResult& result) {
    QString text = QStringLiteral("Import selesai dengan kesalahan.\r\n%1 baris gagal disimpan.").arg(result.failed);
    // At most five error texts are listed, while the count above covers all failed rows.
    if (!result.errors.isEmpty()) text += QStringLiteral("\r\n\r\n") + result.errors.mid(0, 5).join(QStringLiteral("\r\n"));
    MESSAGEEX(text, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
}

QLabel* pageHeading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

// The accessible name comes from the caption unless one is given, without the shortcut mark:
// "&Batal" is announced as "Batal".
QPushButton* namedButton(const QString& text, QWidget* parent, const QString& name) {
    auto* b = new QPushButton(text, parent);
    QString n = name.isEmpty() ? text.trimmed() : name;
    n.remove(u'&');
    b->setAccessibleName(n.trimmed());
    return b;
}

// The id is what the group reports for the checked button, so it has to be unique within the
// group.
QRadioButton* namedRadio(const QString& text, QButtonGroup* group, int id, QWidget* parent) {
    auto* r = new QRadioButton(text, parent);
    QString name = text.trimmed();
    name.remove(u'&');
    r->setAccessibleName(name);
    group->addButton(r, id);
    return r;
}

}  // namespace tavo::vadrel

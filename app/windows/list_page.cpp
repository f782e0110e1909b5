/*
 * Builds one list page from its spec and runs it: caption, sub-tabs with their search fields, the
 * table over a ListModel and, where the spec names them, a text pane and a delete action. The
 * constructor reads no rows; load does the first read. Typing and tab changes lead to applyView,
 * which builds the wanted view from the current tab, its field and minId_ and passes it on only
 * when it differs from the model's. After a read selectRow picks the current row, and
 * showHighlighted fills the pane and announces the record's id.
 */
#include "app/windows/list_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/windows/frozen_table.h"
#include "app/windows/group_header.h"
#include "app/windows/list_delegate.h"

namespace tavo {
namespace {

// Typing pauses this long before the list is read again: keystrokes that arrive while
// a read is pending make one read.
constexpr int SEARCH_PAUSE_MS = 40;

// A field added to CacheView has to be compared here as well, or applyView will miss a change in
// it.
bool sameView(const CacheView& a, const CacheView& b) {
    return a.key == b.key && a.reverse == b.reverse && a.filterField == b.filterField && a.filterText == b.filterText &&
           a.minId == b.minId;
}

}  // namespace

ListPage::ListPage(const ListSpec& spec, std::unique_ptr<ListSource> source, QWidget* parent)
    : QWidget(parent), spec_(spec) {
    setObjectName(spec_.page);
    auto* layout = new QVBoxLayout(this);

    caption_ = new QLabel(spec_.title, this);
    caption_->setObjectName(spec_.captionControl);
    QFont f = caption_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    caption_->setFont(f);
    layout->addWidget(caption_);

    searches_ = new QStackedWidget(this);
    // Without a sheet name there is no tab bar, and subTab() then answers 1.
    if (!spec_.sheet.isEmpty()) {
        tabs_ = new QTabBar(this);
        tabs_->setObjectName(spec_.sheet);
        tabs_->setAccessibleName(spec_.sheet);
        for (const SubTabSpec& t : spec_.tabs) tabs_->addTab(t.caption);
        layout->addWidget(tabs_);
    }
    // A tab without a search still gets an empty row and a null field, so that the stack, fields_
    // and spec_.tabs share one index.
    for (const SubTabSpec& t : spec_.tabs) {
        auto* row = new QWidget(searches_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        QLineEdit* field = nullptr;
        if (t.search != SearchKind::None) {
            field = new QLineEdit(row);
            field->setObjectName(t.fieldName);
            field->setMaxLength(t.fieldWidth);
            field->setAccessibleName(t.prompt.isEmpty() ? t.caption.trimmed() : t.prompt);
            const int chars = std::max(t.fieldWidth, 10);
            // The visible width stays between 10 and 40 average characters: a field of 4 is drawn
            // 10 wide, one of 100 is drawn 40 wide.
            field->setMinimumWidth(field->fontMetrics().averageCharWidth() * std::min(chars, 40));
            if (t.search == SearchKind::Date) field->setPlaceholderText(QStringLiteral("dd-mm-yyyy"));
            h->addWidget(field);
            if (!t.prompt.isEmpty()) {
                auto* prompt = new QLabel(t.prompt, row);
                prompt->setBuddy(field);
                h->addWidget(prompt);
            }
            h->addStretch(1);
        }
        fields_.push_back(field);
        searches_->addWidget(row);
    }
    // Keeps the search row at its own height and leaves the spare space to the table.
    searches_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(searches_);

    FrozenTableView* frozen = nullptr;
    if (spec_.frozenColumns > 0) table_ = frozen = new FrozenTableView(this);
    else table_ = new QTableView(this);
    table_->setObjectName(spec_.list);
    table_->setAccessibleName(spec_.title);
    model_ = new ListModel(spec_, std::move(source), this);
    table_->setModel(model_);
    table_->setItemDelegate(new ListDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus out of the table instead of stepping through its cells.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    // FrozenTableView::moveCursor adds pixel distances to the horizontal scroll value, so that
    // value has to count pixels.
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets eventFilter see key presses before the table handles them.
    table_->installEventFilter(this);

    if (!spec_.groups.empty()) {
        groups_ = new GroupHeader(table_, spec_.groups, this);
        layout->addWidget(groups_);
    }
    layout->addWidget(table_, 1);

    if (!spec_.pane.isEmpty()) {
        pane_ = new QPlainTextEdit(this);
        pane_->setObjectName(spec_.pane);
        pane_->setAccessibleName(QStringLiteral("Pesan"));
        pane_->setReadOnly(true);
        pane_->setMaximumHeight(pane_->fontMetrics().height() * 6);
        layout->addWidget(pane_);
    }
    if (!spec_.deleteName.isEmpty()) {
        delete_ = new QAction(QStringLiteral("Hapus"), this);
        delete_->setObjectName(spec_.deleteName);
        addAction(delete_);
    }

    // Must come before freeze, which copies the column widths, row height and icon size set here.
    applyMetrics();
    if (frozen) frozen->freeze(spec_.frozenColumns);

    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(SEARCH_PAUSE_MS);
    connect(searchTimer_, &QTimer::timeout, this, [this] { applyView(); });
    for (size_t i = 0; i < fields_.size(); ++i) {
        QLineEdit* field = fields_[i];
        // Tabs without a search have a null field and nothing to connect.
        if (!field) continue;
        switch (spec_.tabs[i].search) {
            case SearchKind::Filter:
                // Starting a running timer begins its wait again, so the list is read once the
                // typing has paused.
                connect(field, &QLineEdit::textChanged, this, [this] { searchTimer_->start(); });
                break;
            // A half-typed date cannot be looked up, so this waits for Return or for the field to
            // lose focus.
            case SearchKind::Date: connect(field, &QLineEdit::editingFinished, this, [this] { dateSearch(); }); break;
            default: break;
        }
    }
    if (tabs_) {
        // A tab brings its own key and direction, so the list is read at once, without the typing
        // pause.
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            searches_->setCurrentIndex(index);
            applyView();
        });
    }
    // Connected after setModel, which replaces the selection model. The frozen columns share it,
    // so moves made there arrive here too.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showHighlighted(); });
}

void ListPage::applyMetrics() {
    // Dialog units: a quarter of the average character width across, an eighth of the
    // character height down.
    const QFontMetrics fm = table_->fontMetrics();
    const int across = fm.averageCharWidth();
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        const int w = spec_.columns[c].width;
        // A width of 0 in the spec hides the column.
        table_->setColumnHidden(int(c), w == 0);
        // Multiplies before dividing to keep precision: 60 units at an average width of 7 pixels
        // give 60 * 7 / 4 = 105 pixels.
        if (w > 0) table_->setColumnWidth(int(c), w * across / 4);
    }
    // Twelve units make one and a half font heights: a height of 16 gives a row of 24. The second
    // term guarantees at least 2 spare pixels with very small fonts.
    const int rowHeight = std::max(12 * fm.height() / 8, fm.height() + 2);
    table_->verticalHeader()->setMinimumSectionSize(rowHeight);
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Keeps the 4 to 3 shape of the drawn icons: a row of 24 gives 29 by 22.
    table_->setIconSize(QSize((rowHeight - 2) * 4 / 3, rowHeight - 2));
}

// Tabs count from 1 here while fields_ counts from 0. A number out of range gives null, as does a
// tab without a field.
QLineEdit* ListPage::searchField(int tab) const {
    return tab >= 1 && tab <= int(fields_.size()) ? fields_[size_t(tab - 1)] : nullptr;
}

int ListPage::currentRow() const {
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// With no current row this passes -1, which the model answers with 0; currentRecord gets an empty
// row in the same way.
qint64 ListPage::currentId() const { return model_->idAt(currentRow()); }

QVariantList ListPage::currentRecord() const { return model_->rowAt(currentRow()); }

int ListPage::subTab() const { return tabs_ ? tabs_->currentIndex() + 1 : 1; }

void ListPage::setSubTab(int tab) {
    // The tab bar signals only a real change, so choosing the tab that is already current reads
    // nothing.
    if (tabs_) tabs_->setCurrentIndex(tab - 1);
}

CacheView ListPage::wantedView() const {
    // A tab bar without a current tab makes subTab() 0; the clamp turns that into the first tab.
    const size_t i = size_t(std::clamp(subTab(), 1, int(spec_.tabs.size())) - 1);
    const SubTabSpec& t = spec_.tabs[i];
    CacheView v;
    v.key = t.key;
    v.reverse = t.reverse;
    // Text in a Date or Inert field is not a filter, so those tabs show the full, counted list.
    if (t.search == SearchKind::Filter && fields_[i]) {
        v.filterField = t.field;
        v.filterText = fields_[i]->text();
    }
    v.minId = minId_;
    return v;
}

void ListPage::applyView() {
    // A pending search is covered by this call, because wantedView reads the field as it stands
    // now.
    searchTimer_->stop();
    const CacheView v = wantedView();
    // An unchanged view keeps its rows, selection and scroll position.
    if (sameView(v, model_->view())) return;
    model_->setView(v);
    selectRow(0);
}

// Applies typed text without waiting for the pause; does nothing when no search is pending.
void ListPage::flushSearch() {
    if (searchTimer_->isActive()) applyView();
}

// Reads even when the view is unchanged. applyView would skip the first read, as a new model
// already carries the first tab's key and direction.
void ListPage::load() {
    model_->setView(wantedView());
    selectRow(0);
}

// Only stored here; it takes effect at the next load, reread or applyView.
void ListPage::setMinId(qint64 minId) { minId_ = minId; }

void ListPage::setHeader(int column, const QString& text) { model_->setHeader(column, text); }

void ListPage::reread() {
    // Record, row and scroll position are saved first, because the model reset clears the current
    // index.
    const qint64 id = currentId();
    const int row = currentRow();
    const int top = table_->verticalScrollBar()->value();
    const CacheView v = wantedView();
    if (sameView(v, model_->view())) model_->reload();
    else model_->setView(v);
    int again = model_->rowOfId(id);
    // A record that is gone is replaced by the one now at its row number, or by the last row: with
    // row 7 of 8 rows removed, row 6 is chosen. An empty list gives -1, which selectRow takes as
    // no row.
    if (again < 0) again = std::min(std::max(row, 0), model_->rowCount() - 1);
    // Keeps the record at the same height on screen: row 57 with row 50 on top is offset 7, so if
    // the record moves to row 60 the top becomes 53. A negative offset just scrolls the row into
    // view.
    selectRow(again, row >= 0 ? row - top : -1);
}

void ListPage::selectRow(int row, int topOffset) {
    // A row out of range clears the current row, and the pane and the listeners are told of that.
    if (row < 0 || row >= model_->rowCount()) {
        table_->setCurrentIndex({});
        showHighlighted();
        return;
    }
    // The current cell has to lie in a column that is shown, so hidden leading columns are passed
    // over.
    int column = 0;
    while (column < model_->columnCount() - 1 && table_->isColumnHidden(column)) ++column;
    const QModelIndex index = model_->index(row, column);
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (topOffset >= 0) table_->verticalScrollBar()->setValue(std::max(0, row - topOffset));
    else table_->scrollTo(index);
    // currentRowChanged stays silent when the row was already current, so this is called directly
    // too. highlightChanged can therefore come twice for one move, and receivers must bear the
    // repeat.
    showHighlighted();
}

void ListPage::showHighlighted() {
    const QVariantList row = currentRecord();
    if (pane_) pane_->setPlainText(spec_.paneField >= 0 && spec_.paneField < row.size() ? row[spec_.paneField].toString()
                                                                                         : QString());
    // Sends 0 when no row is current.
    emit highlightChanged(row.isEmpty() ? 0 : row.front().toLongLong());
}

void ListPage::dateSearch() {
    QLineEdit* field = searchField(subTab());
    if (!field) return;
    const QDate d = QDate::fromString(field->text().trimmed(), QStringLiteral("dd-MM-yyyy"));
    // Text that is not a full date leaves the selection alone. The empty list is ruled out because
    // rowOfKey would answer 0 for it.
    if (!d.isValid() || model_->rowCount() == 0) return;
    const SubTabSpec& t = spec_.tabs[size_t(subTab() - 1)];
    // In date order newest first, rows of later days come before the typed day.
    const QDateTime bound = t.reverse ? QDateTime(d, QTime(23, 59, 59)) : QDateTime(d, QTime(0, 0));
    // A day beyond the last record selects the last row, since rowOfKey stays within the list.
    selectRow(model_->rowOfKey({bound}));
}

// Handles keys pressed in the table, so that typing there edits the tab's search field while the
// focus stays on the list. Returning true keeps the key from the table; other keys and events pass
// through.
bool ListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
        // The key is swallowed even when there is no delete action or no current record.
        if (delete_ && currentId() != 0) delete_->trigger();
        return true;
    }
    const size_t tab = size_t(subTab() - 1);
    const SearchKind kind = spec_.tabs[tab].search;
    QLineEdit* field = fields_[tab];
    if (key->key() == Qt::Key_Backspace) {
        if (field && (kind == SearchKind::Filter || kind == SearchKind::Inert)) {
            QString t = field->text();
            t.chop(1);
            // setText emits textChanged, which starts the search pause for a Filter field. An
            // Inert field has no such connection, so just its text changes.
            field->setText(t);
        }
        return true;
    }
    const QString text = key->text();
    // Arrow keys, Return and combinations with Ctrl, Alt or Meta fail this test and go on to the
    // table.
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable) return QWidget::eventFilter(watched, event);
    if (field && (kind == SearchKind::Filter || kind == SearchKind::Inert)) {
        // When the field is full the character is dropped, but the key still counts as handled.
        if (field->text().size() < field->maxLength()) field->setText(field->text() + text);
        return true;
    }
    if (spec_.stepSearch) {
        // Jumps to the first row whose key starts with the typed character; without a match the
        // selection stays.
        const int row = model_->rowStartingWith(text.left(1));
        if (row >= 0) selectRow(row);
    }
    // Swallows printable keys in the remaining cases too, so the table's built-in keyboard search
    // does not start.
    return true;
}

}  // namespace tavo

/*
 * Keeps rows in memory and shows them sorted and filtered through a list of positions: a row
 * number of the view is an index into shown_, whose value is an index into rows_. Each change of
 * the rows, the order column or the filter goes through rebuild(), which makes shown_ anew inside
 * a model reset. The table view turns key presses into text of a search line; its owner has to
 * connect that line to setFilter().
 */
#include "contacts/windows/row_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace tavo::polwen {

void RowListModel::setHeads(const QStringList& heads) {
    heads_ = heads;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RowListModel::setRows(std::vector<ListRow> rows) {
    rows_ = std::move(rows);
    rebuild();
}

void RowListModel::setOrderColumn(int column) {
    if (column == column_) return;
    column_ = column;
    rebuild();
}

void RowListModel::setFilter(const QString& text) {
    // Unchanged text returns early, which spares the view a reset and the loss of its selection.
    if (text == filter_) return;
    filter_ = text;
    rebuild();
}

void RowListModel::rebuild() {
    beginResetModel();
    // Order of the whole list by the column; the filter then keeps that order.
    std::vector<int> all(rows_.size());
    for (int i = 0; i < int(all.size()); ++i) all[size_t(i)] = i;
    const int c = column_;
    // The id settles ties: "budi" with id 7 and "Budi" with id 3 compare equal without case, so id
    // 3 comes first.
    std::stable_sort(all.begin(), all.end(), [&](int a, int b) {
        const int cmp = rows_[size_t(a)].cells[c].compare(rows_[size_t(b)].cells[c], Qt::CaseInsensitive);
        return cmp != 0 ? cmp < 0 : rows_[size_t(a)].id < rows_[size_t(b)].id;
    });
    shown_.clear();
    for (int i : all)
        if (filter_.isEmpty() || rows_[size_t(i)].cells[c].contains(filter_, Qt::CaseInsensitive)) shown_.push_back(i);
    endResetModel();
}

void RowListModel::removeId(qint64 id) {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [id](const ListRow& r) { return r.id == id; }), rows_.end());
    rebuild();
}

void RowListModel::removeShownRow(int row) {
    if (row < 0 || row >= int(shown_.size())) return;
    // The erase shifts the later rows, so the positions in shown_ are wrong until rebuild() has
    // run.
    rows_.erase(rows_.begin() + shown_[size_t(row)]);
    rebuild();
}

qint64 RowListModel::idAt(int row) const {
    return row >= 0 && row < int(shown_.size()) ? rows_[size_t(shown_[size_t(row)])].id : 0;
}

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

// Must match the size of ListRow::cells, which data() indexes by column without a check.
int RowListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(shown_.size())) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rows_[size_t(shown_[size_t(index.row())])].cells[index.column()];
    return {};
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return heads_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TypeToFilterView::TypeToFilterView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
}

void TypeToFilterView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        // The key is consumed even when no handler is set.
        if (onDelete) onDelete();
        return;
    }
    if (line_) {
        if (event->key() == Qt::Key_Backspace) {
            QString t = line_->text();
            // Does nothing on an empty text, so Backspace needs no check.
            t.chop(1);
            line_->setText(t);
            return;
        }
        // With the line already empty, Escape goes on to the table's own handling at the end.
        if (event->key() == Qt::Key_Escape && !line_->text().isEmpty()) {
            line_->clear();
            return;
        }
        const QString text = event->text();
        // Combinations with Ctrl or Alt are left to the table, and so are keys without printable
        // text, such as the arrows.
        if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            line_->setText(line_->text() + text);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace tavo::polwen

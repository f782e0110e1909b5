#pragma once
// The lists of the members and birthday windows: rows held by the window itself, shown
// in one column's order and narrowed to the rows whose column contains a typed text.
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

class QLineEdit;

namespace tavo::polwen {

struct ListRow {
    qint64 id = 0;
    QString cells[3];
};

class RowListModel : public QAbstractTableModel {
public:
    explicit RowListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setHeads(const QStringList& heads);
    void setRows(std::vector<ListRow> rows);
    // Order by a column (case ignored, then by id) and narrow on the same column.
    void setOrderColumn(int column);
    // Rows whose order column contains text (case ignored); empty shows all.
    void setFilter(const QString& text);
    // Drops every row of that id (all of them: a contact can show in several rows).
    void removeId(qint64 id);
    // Drops one shown row.
    void removeShownRow(int row);
    qint64 idAt(int row) const;
    qsizetype total() const { return qsizetype(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rebuild();

    QStringList heads_;
    std::vector<ListRow> rows_;
    std::vector<int> shown_;  // indexes into rows_ in order, filtered
    int column_ = 0;
    QString filter_;
};

// A list that feeds what is typed on it into a search line (Backspace takes a character
// back, Escape clears it) and hands the Delete key to onDelete.
class TypeToFilterView : public QTableView {
public:
    explicit TypeToFilterView(QWidget* parent = nullptr);
    void setSearchLine(QLineEdit* line) { line_ = line; }
    std::function<void()> onDelete;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    QLineEdit* line_ = nullptr;
};

}  // namespace tavo::polwen

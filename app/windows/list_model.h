#pragma once
// Table model of a main-window list: reads only the pages of rows on screen from its
// source, in the view's order and filter, and formats and decorates them.
#include <QAbstractTableModel>
#include <QStringList>
#include <list>
#include <map>
#include <memory>

#include "app/windows/list_source.h"
#include "app/windows/list_specs.h"

namespace tavo {

class ListModel : public QAbstractTableModel {
public:
    enum Role { SelectedForegroundRole = Qt::UserRole + 1, SelectedBackgroundRole, RecordIdRole };
    static constexpr int PAGE_ROWS = 100;

    ListModel(const ListSpec& spec, std::unique_ptr<ListSource> source, QObject* parent = nullptr);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A filtered list is not counted: its rows are read a page at a time as the list
    // scrolls down, so a search costs only the rows it shows.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const ListSpec& spec() const { return spec_; }
    const CacheView& view() const { return view_; }
    // A new order or filter: the list is read again from its first row.
    void setView(const CacheView& view);
    // Reads the list again (count and pages) with the same view.
    void reload();
    void setHeader(int column, const QString& text);

    // The row as read from the source (empty when out of range) and its id.
    QVariantList rowAt(int row) const;
    qint64 idAt(int row) const;
    int rowOfId(qint64 id);
    // Row where rows at or after these key values begin.
    int rowOfKey(const QVariantList& values);
    // First row whose first key field starts with prefix; -1 when none.
    int rowStartingWith(const QString& prefix);
    qint64 total() const;
    // Page reads since the model was made (for tests and the benchmark).
    int pageReads() const { return pageReads_; }

private:
    const std::vector<QVariantList>* pageOf(qint64 page) const;
    bool counted() const { return view_.filterText.isEmpty(); }
    // Reads on until the row is among the rows read (filtered lists); false past the end.
    bool reach(qint64 row);
    QString display(const ColumnSpec& c, const QVariantList& row) const;

    const ListSpec& spec_;
    std::unique_ptr<ListSource> source_;
    CacheView view_;
    qint64 count_ = 0;
    bool complete_ = true;  // every row of a filtered list has been read
    QStringList headers_;
    mutable std::map<qint64, std::vector<QVariantList>> pages_;
    mutable std::list<qint64> recent_;
    mutable int pageReads_ = 0;
};

}  // namespace tavo

/*
 * Serves a view or combo box from the group cache without loading the whole list: setWord counts
 * the matching rows, and group reads a block of 100 rows when one of them is first asked for. The
 * blocks are kept in pages_ between calls from data, and setWord discards them because they belong
 * to the former word.
 */
#include "database/windows/group_page_model.h"

#include <QColor>

#include "database/cache_store.h"
#include "utility/vum.h"

namespace tavo {
namespace {

const QStringList SEARCH_COLUMNS{QStringLiteral("NAMA_GRUP")};

}  // namespace

GroupPageModel::GroupPageModel(QObject* parent) : QAbstractTableModel(parent) { setWord({}); }

void GroupPageModel::setWord(const QString& word) {
    beginResetModel();
    word_ = word.trimmed();
    pages_.clear();
    CacheFile f(CacheKind::Grup);
    // A cache file that cannot be opened gives a count of 0, so the model is then empty.
    count_ = f.open() ? f.countContaining(SEARCH_COLUMNS, word_) : 0;
    endResetModel();
}

int GroupPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(count_); }

int GroupPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

GRUP_LIST_TPS GroupPageModel::group(int row) const {
    if (row < 0 || row >= count_) return {};
    // Row 250 lies in page 2, which is read from offset 200, and is entry 50 there.
    const int page = row / PAGE;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // At most 21 pages, or 2100 rows, stay in memory; needing one more drops them all.
        if (pages_.size() > 20) pages_.clear();
        std::vector<GRUP_LIST_TPS> rows;
        CacheFile f(CacheKind::Grup);
        if (f.open()) {
            for (const QVariantList& r :
                 f.rowsContaining(QStringLiteral("INAMA_GRUP"), SEARCH_COLUMNS, word_, qint64(page) * PAGE, PAGE)) {
                GRUP_LIST_TPS g;
                fromCacheRow(r, &g);
                rows.push_back(std::move(g));
            }
        }
        rowsRead_ += long(rows.size());
        it = pages_.emplace(page, std::move(rows)).first;
    }
    const size_t i = size_t(row % PAGE);
    // A page can hold fewer rows than count_ promised, for instance when the cache file did not
    // open, hence the bounds test.
    return i < it->second.size() ? it->second[i] : GRUP_LIST_TPS{};
}

QVariant GroupPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole) return index.row() % 2 == 1 ? QVariant(QColor(240, 240, 255)) : QVariant();
    if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::UserRole) return qlonglong(group(index.row()).ID_GRUP);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const GRUP_LIST_TPS g = group(index.row());
    if (index.column() == 0) return g.NAMA_GRUP;
    return QString::number(g.ID_GRUP);
}

QVariant GroupPageModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr2(QStringLiteral("Nama Grup"), QStringLiteral("Group Name")) : QStringLiteral("ID");
}

}  // namespace tavo

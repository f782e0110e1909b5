/*
 * Serves a Qt table from a ListSource one page at a time: a cell request goes through rowAt to
 * pageOf, which keeps the pages used last. The model has no rows until setView or reload runs, and
 * both end in reload, which drops the pages and reopens the source. Without a filter the source
 * supplies the row count and pages are read in whatever order the view asks. With a filter the
 * count grows as fetchMore reads on, until a short page marks the end. The lookups by id, key or
 * prefix get a position from the source and call reach to bring it among the rows read.
 */
#include "app/windows/list_model.h"

#include <QFont>
#include <limits>

#include "app/windows/list_icons.h"
#include "app/windows/list_look.h"

namespace tavo {
namespace {

// At 100 rows a page, at most 1200 rows stay in memory.
constexpr size_t KEPT_PAGES = 12;

// Swaps each line break or tab for one space, so the length stays the same and a CR LF pair
// becomes two spaces.
QString oneLine(QString s) {
    for (QChar& c : s)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    return s;
}

}  // namespace

// spec is kept by reference and must outlive the model; it needs at least one tab, since front()
// is read here. The headers are copied because setHeader may change them.
ListModel::ListModel(const ListSpec& spec, std::unique_ptr<ListSource> source, QObject* parent)
    : QAbstractTableModel(parent), spec_(spec), source_(std::move(source)) {
    for (const ColumnSpec& c : spec_.columns) headers_ << c.header;
    view_.key = spec_.tabs.front().key;
    view_.reverse = spec_.tabs.front().reverse;
}

ListModel::~ListModel() = default;

// A table row has no children, so a valid parent has 0 rows. The count is capped because Qt rows
// are int.
int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::min<qint64>(count_, std::numeric_limits<int>::max()));
}

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(spec_.columns.size()); }

void ListModel::setView(const CacheView& view) {
    view_ = view;
    reload();
}

void ListModel::reload() {
    beginResetModel();
    pages_.clear();
    recent_.clear();
    source_->reopen();
    if (counted()) {
        // No page is read here; data() pulls pages in when the view asks for cells.
        count_ = source_->count(view_);
        complete_ = true;
    } else {
        ++pageReads_;
        // pageOf would still see the previous view's complete_ and count_ at this point, so the
        // first page is read directly. The -1 stands for a total that is not known yet.
        std::vector<QVariantList> first = source_->page(view_, 0, PAGE_ROWS, -1);
        count_ = qint64(first.size());
        complete_ = count_ < PAGE_ROWS;
        pages_.emplace(0, std::move(first));
        recent_.push_front(0);
    }
    endResetModel();
}

bool ListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void ListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || complete_) return;
    // While the list is incomplete count_ is a multiple of 100, so the division gives the next
    // unread page: 200 rows read means page 2, which starts at row 200.
    const qint64 page = count_ / PAGE_ROWS;
    const std::vector<QVariantList>* rows = pageOf(page);
    const qint64 n = qint64(rows->size());
    complete_ = n < PAGE_ROWS;
    // A filtered list of exactly 300 rows is found complete only when page 3 comes back empty.
    // There is nothing to insert then, and Qt must not be told of an empty range.
    if (n == 0) return;
    beginInsertRows({}, int(count_), int(count_ + n - 1));
    // Has to change between the begin and end calls, as views may ask for rowCount as soon as
    // endInsertRows runs.
    count_ += n;
    endInsertRows();
}

// The loop ends because each fetchMore either adds rows or sets complete_. An unfiltered list is
// complete from the start and reads nothing here.
bool ListModel::reach(qint64 row) {
    while (row >= count_ && !complete_) fetchMore({});
    return row < count_;
}

void ListModel::setHeader(int column, const QString& text) {
    if (column < 0 || column >= headers_.size() || headers_[column] == text) return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// The pointer holds until its page is dropped or reload clears the pages; adding other pages does
// not move it. recent_ lists the cached pages, last used first, and must name the same pages as
// pages_.
const std::vector<QVariantList>* ListModel::pageOf(qint64 page) const {
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        ++pageReads_;
        it = pages_.emplace(page, source_->page(view_, page * PAGE_ROWS, PAGE_ROWS, complete_ ? count_ : -1)).first;
        recent_.push_front(page);
        // The page just read is at the front, so dropping from the back cannot hit it.
        while (recent_.size() > KEPT_PAGES) {
            pages_.erase(recent_.back());
            recent_.pop_back();
        }
    } else if (recent_.front() != page) {
        recent_.remove(page);
        recent_.push_front(page);
    }
    return &it->second;
}

QVariantList ListModel::rowAt(int row) const {
    if (row < 0 || row >= count_) return {};
    const std::vector<QVariantList>* p = pageOf(row / PAGE_ROWS);
    // Row 250 is entry 50 of page 2. If the source returned fewer rows than its count promised,
    // the answer is an empty row.
    const size_t i = size_t(row % PAGE_ROWS);
    return i < p->size() ? (*p)[i] : QVariantList{};
}

qint64 ListModel::idAt(int row) const {
    const QVariantList r = rowAt(row);
    return r.isEmpty() ? 0 : r.front().toLongLong();
}

// 0 means no record, matching what idAt returns for a missing row. In a filtered list this may
// read further pages to get to the record.
int ListModel::rowOfId(qint64 id) {
    if (id == 0) return -1;
    const qint64 p = source_->positionOfId(view_, id);
    return p >= 0 && reach(p) ? int(p) : -1;
}

int ListModel::rowOfKey(const QVariantList& values) {
    const qint64 p = source_->positionOfKey(view_, values);
    reach(p);
    // A position past the end becomes the last row. An empty list gives 0, which is not a valid
    // row, so callers check rowCount first.
    return int(std::min<qint64>(p, std::max<qint64>(0, count_ - 1)));
}

int ListModel::rowStartingWith(const QString& prefix) {
    const qint64 id = source_->firstIdStartingWith(view_, prefix);
    return id ? rowOfId(id) : -1;
}

qint64 ListModel::total() const { return source_->total(); }

// A missing field shows as empty text, except in a Number column, where it shows as 0.
QString ListModel::display(const ColumnSpec& c, const QVariantList& row) const {
    const QVariant v = c.field < row.size() ? row[c.field] : QVariant();
    switch (c.format) {
        // Cut before the line breaks are replaced, so a long message is not scanned in full for
        // each cell.
        case ColumnFormat::Text: return oneLine(v.toString().left(c.cut));
        case ColumnFormat::Date: {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        }
        case ColumnFormat::Time: {
            const QDateTime t = v.toDateTime();
            return t.isValid() ? t.time().toString(QStringLiteral("hh:mm:ss")) : QString();
        }
        case ColumnFormat::Number: return QString::number(v.toLongLong());
        case ColumnFormat::Raw: return v.toString();
    }
    return {};
}

// Answered in two stages: text, alignment and record id need just the row, so rowLook is worked
// out only for the roles after them. An invalid result leaves the view's default in place.
QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= int(spec_.columns.size())) return {};
    const ColumnSpec& c = spec_.columns[size_t(index.column())];
    const QVariantList row = rowAt(index.row());
    if (row.isEmpty()) return {};
    switch (role) {
        case Qt::DisplayRole: return display(c, row);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        case RecordIdRole: return row.front();
        default: break;
    }
    const RowLook look = rowLook(spec_.kind, row);
    const auto iconName = [&]() -> QString {
        if (index.column() == look.modemColumn) return look.modemIcon;
        if (index.column() == look.messageColumn) return look.messageIcon;
        return {};
    };
    switch (role) {
        case Qt::DecorationRole: {
            const QString name = iconName();
            return name.isEmpty() ? QVariant() : QVariant(listIcon(name));
        }
        // Gives the icon's name as text, so what a cell shows can be told without looking at the
        // picture.
        case Qt::AccessibleDescriptionRole: {
            const QString name = iconName();
            return name.isEmpty() ? QVariant() : QVariant(name);
        }
        case Qt::FontRole:
            if (index.column() < look.boldColumns) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::ForegroundRole: return look.colours.text.isValid() ? QVariant(look.colours.text) : QVariant();
        case Qt::BackgroundRole:
            return look.colours.background.isValid() ? QVariant(look.colours.background) : QVariant();
        case SelectedForegroundRole:
            return look.colours.selectedText.isValid() ? QVariant(look.colours.selectedText) : QVariant();
        case SelectedBackgroundRole:
            return look.colours.selectedBackground.isValid() ? QVariant(look.colours.selectedBackground) : QVariant();
        default: return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    // Row numbers count from 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

}  // namespace tavo

/*
 * Shows a centred label for each column group and keeps it over the group's columns. The
 * constructor creates the labels in group order, so labels_ and groups_ share their indexes.
 * place() takes positions from the table's horizontal header and runs again when a section is
 * resized, the header geometry changes, the table scrolls sideways or the bar itself is resized.
 */
#include "app/windows/group_header.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace tavo {

GroupHeader::GroupHeader(QTableView* table, const std::vector<GroupSpec>& groups, QWidget* parent)
    : QWidget(parent), table_(table), groups_(groups) {
    for (const GroupSpec& g : groups_) {
        auto* l = new QLabel(g.text, this);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setAccessibleName(g.text);
        labels_.push_back(l);
    }
    QHeaderView* h = table_->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { place(); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The width is nominal because the bar expands sideways; the height is fixed at one text line plus
// 6 pixels.
QSize GroupHeader::sizeHint() const { return {100, fontMetrics().height() + 6}; }

void GroupHeader::resizeEvent(QResizeEvent*) { place(); }

void GroupHeader::place() {
    QHeaderView* h = table_->horizontalHeader();
    // The header's left edge inside the table, as seen from this bar.
    const int origin = h->mapTo(table_, QPoint(0, 0)).x() + table_->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    for (size_t i = 0; i < groups_.size(); ++i) {
        const GroupSpec& g = groups_[i];
        int left = -1, right = -1;
        for (int c = g.first; c <= g.last; ++c) {
            if (h->isSectionHidden(c)) continue;
            // This position already has the scroll offset taken off, which is why scrolling has to
            // trigger place().
            const int pos = h->sectionViewportPosition(c);
            if (left < 0) left = pos;
            // Ends up at the right edge of the last visible column: for columns 2 to 4 with 4
            // hidden and 3 at 160, 40 wide, it is 200.
            right = pos + h->sectionSize(c);
        }
        if (left < 0) {
            labels_[i]->hide();
            continue;
        }
        labels_[i]->setGeometry(origin + left, 0, right - left, height());
        labels_[i]->show();
    }
}

}  // namespace tavo

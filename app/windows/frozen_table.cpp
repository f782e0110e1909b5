/*
 * Lays a second table over the left edge of this one, so that the leading columns stay visible
 * while the rest scrolls sideways. freeze builds the overlay once and copies the main table's look
 * into it. From then on, signal connections carry column widths, row heights and the vertical
 * scroll position across, and resizeEvent fits the overlay again. moveCursor and scrollTo allow
 * for the strip of viewport that the overlay covers.
 */
#include "app/windows/frozen_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace tavo {

FrozenTableView::FrozenTableView(QWidget* parent) : QTableView(parent) {}

// May be called again with another count: the overlay and its connections are made on the first
// call, while the look and the hidden columns are copied anew on each one. A model must be set, as
// the column loop uses model() unchecked.
void FrozenTableView::freeze(int columns) {
    columns_ = columns;
    if (!frozen_) {
        frozen_ = new QTableView(this);
        frozen_->setObjectName(objectName() + QStringLiteral("_FROZEN"));
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->verticalHeader()->hide();
        frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        viewport()->stackUnder(frozen_);
        // columns_ is read when the signal arrives, so a later freeze with a different count is
        // respected. A wider frozen column also widens the overlay.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            if (section < columns_) {
                frozen_->setColumnWidth(section, size);
                updateFrozenGeometry();
            }
        });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) { frozen_->setRowHeight(section, size); });
        // The two scroll bars drive each other. The loop ends by itself because a slider emits
        // valueChanged only when its value really changes.
        connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
                &QAbstractSlider::setValue);
    }
    frozen_->setModel(model());
    // Has to follow setModel, which gives the overlay a selection model of its own. Sharing this
    // one makes a click in either view select the same row.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(itemDelegate());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setIconSize(iconSize());
    frozen_->setShowGrid(showGrid());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    for (int c = 0; c < model()->columnCount(); ++c) {
        // With columns_ 2 in a table of 5 columns, 0 and 1 are shown and 2 to 4 are hidden.
        frozen_->setColumnHidden(c, c >= columns_);
        if (c < columns_) frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->show();
    updateFrozenGeometry();
}

int FrozenTableView::frozenWidth() const {
    int w = 0;
    for (int c = 0; c < columns_; ++c) w += columnWidth(c);
    return w;
}

void FrozenTableView::updateFrozenGeometry() {
    if (!frozen_) return;
    const int left = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts to the right of a visible vertical header and covers header plus viewport
    // height, which keeps its rows level with those beneath.
    frozen_->setGeometry(frameWidth() + left, frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
}

void FrozenTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    updateFrozenGeometry();
}

QModelIndex FrozenTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (frozen_ && action == MoveLeft && current.column() >= columns_) {
        const int x = visualRect(current).topLeft().x();
        if (x < frozenWidth()) {
            // Scrolls back by the part of the cell that lies under the overlay. With a frozen
            // width of 120, a cell at x 70 and a scroll value of 300, the new value is 250 and the
            // cell starts at 120.
            const int newValue = horizontalScrollBar()->value() + x - frozenWidth();
            horizontalScrollBar()->setValue(newValue);
        }
    }
    return current;
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Scrolling to a frozen column itself would drag the list back to its left end. The row is
    // therefore reached through the column just right of the overlay; columnAt gives -1 when there
    // is none, and max then picks columns_.
    if (!frozen_ || index.column() >= columns_) QTableView::scrollTo(index, hint);
    else QTableView::scrollTo(model()->index(index.row(), std::max(columns_, columnAt(frozenWidth() + 1))), hint);
}

}  // namespace tavo

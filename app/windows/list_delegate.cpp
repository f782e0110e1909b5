/*
 * Writes the row's selected colours into the option's palette after the base class has filled it;
 * where the model gives no colour, the palette's own highlight colours remain.
 */
#include "app/windows/list_delegate.h"

#include "app/windows/list_model.h"

namespace tavo {

void ListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant text = index.data(ListModel::SelectedForegroundRole);
    const QVariant background = index.data(ListModel::SelectedBackgroundRole);
    if (text.isValid()) option->palette.setColor(QPalette::HighlightedText, text.value<QColor>());
    if (background.isValid()) option->palette.setColor(QPalette::Highlight, background.value<QColor>());
}

}  // namespace tavo

#pragma once
// Draws a list's cells with the row's own selected colours where it has them
// (a blacklisted contact yellow on red, an outbox row with failed attempts red).
#include <QStyledItemDelegate>

namespace tavo {

class ListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tavo

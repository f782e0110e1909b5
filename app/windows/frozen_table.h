#pragma once
// A table whose first columns stay in place when it scrolls sideways: a second view
// over the same model and selection lies on top of them.
#include <QTableView>

namespace tavo {

class FrozenTableView : public QTableView {
public:
    explicit FrozenTableView(QWidget* parent = nullptr);
    // Call after the model is set and the columns are sized.
    void freeze(int columns);
    QTableView* frozenView() const { return frozen_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void updateFrozenGeometry();
    int frozenWidth() const;

    QTableView* frozen_ = nullptr;
    int columns_ = 0;
};

}  // namespace tavo

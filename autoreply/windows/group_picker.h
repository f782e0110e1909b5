#pragma once
// Group picker: the groups in name order narrowed by a "contains" search; Enter, a
// double click or " &Pilih" chooses.
#include <QDialog>

class QLineEdit;
class QTableView;

namespace tavo {
class GroupPageModel;
}

namespace tavo::lomitar {

class GroupPicker : public QDialog {
public:
    explicit GroupPicker(QWidget* parent = nullptr);
    QLineEdit* searchEdit() const { return search_; }
    QTableView* table() const { return table_; }
    GroupPageModel* model() const { return model_; }
    // The chosen group's id (0 until one is chosen).
    long chosen() const { return chosen_; }
    void choose();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* search_;
    QTableView* table_;
    GroupPageModel* model_;
    long chosen_ = 0;
};

}  // namespace tavo::lomitar

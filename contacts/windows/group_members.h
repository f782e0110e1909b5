#pragma once
// "Daftar Kontak ": the members of one group, narrowed by typing, removable one by one.
#include "contacts/windows/polwen_window.h"
#include "contacts/windows/row_list.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo::polwen {

class GroupMembersWindow : public PolwenWindow {
public:
    GroupMembersWindow(qint64 groupId, QWidget* parent = nullptr);

    TypeToFilterView* list() const { return list_; }
    QLineEdit* searchLine() const { return search_; }
    QLabel* countLabel() const { return count_; }
    RowListModel* model() const { return model_; }
    // Asks, then takes the selected contact out of the group.
    void removeSelected();

private:
    void load();
    void showCount();

    qint64 group_;
    RowListModel* model_ = nullptr;
    TypeToFilterView* list_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace tavo::polwen

#pragma once
// "Daftar Penerima SMS Ulang Tahun": the contacts whose birthday SMS was made, one row
// per contact and group, copied by a worker behind a progress window when it opens.
#include <memory>
#include <vector>

#include "contacts/windows/polwen_window.h"
#include "contacts/windows/row_list.h"

class QLineEdit;
class QProgressBar;
class QTabWidget;

namespace tavo::polwen {

inline constexpr long KIND_QUERY_BROWSE_ULTAH = 107;

// The worker: copies the marked contacts into rows (name, number, group) and reports
// through the progress row of key (1 running, 2 finished); stops when the row is removed
// or the program exits. False when the count failed (logged, shown; the row removed).
bool QUERY_BROWSE_ULTAH(long key, std::vector<ListRow>* rows);

// "Memproses Data.......": runs the worker on a thread of its own and waits for it, with a
// progress bar and a Cancel button. The rows copied (none when it failed or was cancelled).
std::vector<ListRow> WINDOW_QUERY_BROWSE_ULTAH(QWidget* parent);

class BirthdayListWindow : public PolwenWindow {
public:
    explicit BirthdayListWindow(QWidget* parent = nullptr);

    TypeToFilterView* list() const { return list_; }
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* searchLine(int tab) const { return search_[tab]; }
    RowListModel* model() const { return model_; }
    bool loaded() const { return loaded_; }
    void removeSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tabChosen(int tab);

    bool started_ = false;
    bool loaded_ = false;
    RowListModel* model_ = nullptr;
    TypeToFilterView* list_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* search_[3] = {};
};

}  // namespace tavo::polwen

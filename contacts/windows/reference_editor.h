#pragma once
// The province, city and salutation editors: one window design driven by a family table.
#include "contacts/windows/polwen_window.h"
#include "database/rows_reference.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavo::polwen {

class ReferenceEditor : public PolwenWindow {
public:
    explicit ReferenceEditor(RefList list, QWidget* parent = nullptr);

    QLineEdit* entry() const { return entry_; }
    QTableWidget* list() const { return list_; }
    bool editing() const;
    // Selects the row with that name (tests); false when none.
    bool selectName(const QString& name);

    void add();
    void change();
    void cancel();
    void save();
    void remove();

protected:
    void relabel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(qint64 selectId);
    void setEditing(bool on);
    void failed(const RefWrite& w, const QString& logText);
    qint64 selectedId() const;

    RefList kind_;
    int mode_ = 0;  // 1 adding, 0 changing
    qint64 editId_ = 0;
    QLineEdit* entry_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace tavo::polwen

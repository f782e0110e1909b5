#pragma once
// A page of the main window with one list: its caption, sort sub-tabs and search
// fields, the list, the message pane and the delete action.
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/windows/list_model.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;

namespace tavo {

class GroupHeader;

class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(const ListSpec& spec, std::unique_ptr<ListSource> source, QWidget* parent = nullptr);

    const ListSpec& spec() const { return spec_; }
    QTableView* list() const { return table_; }
    ListModel* model() const { return model_; }
    QLabel* caption() const { return caption_; }
    QPlainTextEdit* pane() const { return pane_; }
    QTabBar* subSheet() const { return tabs_; }
    GroupHeader* groupHeader() const { return groups_; }
    // The page's delete action (INBOX_HAPUS, ...); nullptr for a list without one.
    QAction* deleteAction() const { return delete_; }
    // Search field of a sub-tab (1-based); nullptr when it has none.
    QLineEdit* searchField(int tab) const;

    // The highlighted row: its id (0: none) and its record as the cache holds it.
    qint64 currentId() const;
    QVariantList currentRecord() const;
    template <class R>
    bool currentRecord(R* r) const {
        const QVariantList row = currentRecord();
        if (row.isEmpty()) return false;
        fromCacheRow(row, r);
        return true;
    }
    int currentRow() const;

    // Chosen sub-tab, 1-based (1 for a list without sub-tabs).
    int subTab() const;
    void setSubTab(int tab);

    // First read, from the first row.
    void load();
    // Reads the list again keeping the highlighted row (by id) and the scroll place.
    void reread();
    // Shows only rows with an id of at least minId (0: all); read at the next re-read.
    void setMinId(qint64 minId);
    // Headers of columns (for the contact list's own field captions).
    void setHeader(int column, const QString& text);
    // Runs a pending search at once (the search waits for a pause in the typing).
    void flushSearch();
    // Sizes columns and rows in dialog units of the current font.
    void applyMetrics();

signals:
    void highlightChanged(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CacheView wantedView() const;
    void applyView();
    void selectRow(int row, int topOffset = -1);
    void showHighlighted();
    void dateSearch();

    const ListSpec& spec_;
    ListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* caption_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* searches_ = nullptr;
    std::vector<QLineEdit*> fields_;
    GroupHeader* groups_ = nullptr;
    QPlainTextEdit* pane_ = nullptr;
    QAction* delete_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    qint64 minId_ = 0;
};

}  // namespace tavo

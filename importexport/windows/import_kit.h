#pragma once
// Pieces shared by the import wizards: the modal progress window that runs a job on a
// worker thread, a table model over rows held in memory, a searchable list with ordering
// tabs, and the column-matching list with its in-place drop list.
#include <QAbstractTableModel>
#include <QDialog>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <functional>
#include <thread>

#include "importexport/import_contact.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableView;
class QTableWidget;
class QTimer;

class QButtonGroup;
class QRadioButton;

namespace tavo::vadrel {

// Runs job on a worker thread behind a modal window with a progress bar and "Batal". The
// window adds a progress row of its kind, moves the bar every tick, and closes when the
// job has ended (also after Cancel, once the job noticed it) or the program shuts down.
class ImportProgressDialog : public QDialog {
public:
    ImportProgressDialog(long kind, const QString& caption, const QString& prompt, const QString& titlePrefix,
                         std::function<void(JobProgress&)> job, QWidget* parent = nullptr);
    ~ImportProgressDialog() override;
    // Shows the window until the job has ended; false when it was cancelled.
    bool run();
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void tick();

    long kind_;
    long key_;
    QString titlePrefix_;
    std::function<void(JobProgress&)> job_;
    JobProgress progress_;
    std::atomic<bool> finished_{false};
    std::thread worker_;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    bool started_ = false;
};

// Rows of a list held by the window: count and the text of a cell.
class RowsModel : public QAbstractTableModel {
public:
    RowsModel(QStringList headers, std::function<int()> count, std::function<QString(int row, int column)> cell,
              QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setHeaders(const QStringList& headers);
    // The rows changed.
    void reload();

private:
    QStringList headers_;
    std::function<int()> count_;
    std::function<QString(int, int)> cell_;
};

// A list with ordering tabs above it: each tab orders the rows by its column (numbers by
// value) and its search field narrows them to rows whose column contains the text.
class SearchList : public QWidget {
public:
    struct Tab {
        QString caption;
        int column = 0;
        bool numeric = false;
    };
    SearchList(RowsModel* model, const QList<Tab>& tabs, const QString& accessibleName, QWidget* parent = nullptr);
    QTableView* view() const { return view_; }
    QLineEdit* search() const { return search_; }
    QTabBar* tabs() const { return tabBar_; }
    int visibleRows() const;
    void setHint(const QString& hint);
    // Columns as wide as the texts of the first rows.
    void fitColumns();

private:
    void chooseTab(int index);

    QList<Tab> tabList_;
    QTabBar* tabBar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* hint_ = nullptr;
    QTableView* view_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
};

// The column-matching list: field, matched title, column id; "Edit" turns the title cell of
// the current row into a drop list of the file's titles.
class MatchList : public QWidget {
public:
    MatchList(const QStringList& headers, bool showNumber, const QString& editCaption, const QString& accessibleName,
              QWidget* parent = nullptr);
    void setTable(MatchTable* table, const HeaderList* titles);
    void refresh();
    // Starts the drop list on the current row (the "Edit" button).
    void editCurrent();
    QTableWidget* table() const { return list_; }
    QPushButton* editButton() const { return edit_; }

private:
    void take(int row, int index);

    MatchTable* table_ = nullptr;
    const HeaderList* titles_ = nullptr;
    bool showNumber_;
    QTableWidget* list_ = nullptr;
    QPushButton* edit_ = nullptr;
};

// A label whose text wraps.
QLabel* wrappedLabel(const QString& text, QWidget* parent = nullptr);
// A page's heading: bold, a fifth larger than the window's font.
QLabel* pageHeading(const QString& text, QWidget* parent);
// A button named for users of assistive tools by its caption without "&" (or by `name`).
QPushButton* namedButton(const QString& text, QWidget* parent = nullptr, const QString& name = {});
// A radio button of `group` with id `id`, named by its caption without "&".
QRadioButton* namedRadio(const QString& text, QButtonGroup* group, int id, QWidget* parent);
// Shows the notices of a run once, in one box (the first 20 and how many more).
void showNotices(const QStringList& notices);
// The failures of a writer: the count of failed rows and the first messages.
void showWriteFailures(const WriteResult& result);

}  // namespace tavo::vadrel

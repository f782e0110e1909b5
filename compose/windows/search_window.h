/*
 * Declares a window that owns at most one search thread at a time and learns of its results by
 * polling, so that the widgets are used on the GUI thread alone.
 */
#pragma once
// The SMS search window: a word, "Cari", the rows found so far, progress and Cancel.
#include <QPointer>
#include <memory>
#include <thread>

#include "compose/sms_search.h"
#include "compose/windows/sent_window.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tavo::sent {

class SearchWindow : public SentWindow {
public:
    SearchWindow();
    ~SearchWindow() override;
    QLineEdit* wordEdit() const { return word_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTableWidget* table() const { return table_; }
    // True until the thread has been joined, which poll does shortly after the search itself has
    // ended.
    bool busy() const { return worker_.joinable(); }
    void startSearch();
    void cancelSearch();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void poll();
    void stopWorker();

    QLineEdit* word_;
    QPushButton* search_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QTableWidget* table_;
    QTimer* timer_;
    std::thread worker_;
    // Shared with the worker; null until the first search.
    std::shared_ptr<SearchState> state_;
};

}  // namespace tavo::sent

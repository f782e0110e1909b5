#pragma once
// "Backup Data" and "Restore Data": three pages, two progress bars fed by the worker's
// progress state, cancel by question; the work runs on a thread of its own.
#include <QDialog>
#include <QString>

#include "importexport/backup_format.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace tavo::vadrel {

class ArchiveDialog : public QDialog {
public:
    enum class Mode { Backup, Restore };
    explicit ArchiveDialog(Mode mode, QWidget* parent = nullptr);
    ~ArchiveDialog() override;

    QLineEdit* pathEdit() const { return path_; }
    QLineEdit* nameEdit() const { return name_; }  // backup only
    int page() const;
    // One tick of the timer (tests call it instead of waiting a second).
    void tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(int page);
    void next();
    void back();
    void choose();
    void start();
    void askCancel();
    void resetBars();
    BackupProgress& state() const;

    Mode mode_;
    QString caption_;      // "Backup" or "Restore"
    QStackedWidget* pages_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* text1_ = nullptr;
    QLabel* text2_ = nullptr;
    QProgressBar* bar1_ = nullptr;
    QProgressBar* bar2_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* process_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    QString startedFolder_;
    bool closing_ = false;
};

// Runs fn on a thread that the library joins at its end (a dialog may close first).
void startLibraryWorker(std::function<void()> fn);
void joinLibraryWorkers();

}  // namespace tavo::vadrel

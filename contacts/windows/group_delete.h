#pragma once
// "Hapus Kontak - Grup": deletes every contact of one group on a worker thread and
// follows it with a progress bar; it cannot be closed while the worker runs.
#include <atomic>
#include <cstdint>

#include "contacts/windows/polwen_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavo::polwen {

// Shared by the window and its worker (one deletion at a time).
struct GroupDeleteState {
    std::atomic<std::uint8_t> status{0};  // 0 not started, 1 running, 2 finished
    std::atomic<std::uint8_t> stop{0};    // set by the window
    std::atomic<long> position{0};        // the contact being deleted, from 1
};
GroupDeleteState& groupDeleteState();

// The worker: deletes the group's contacts one by one, each with its memberships and rule
// rows in one transaction, and their cache rows; stops after the current contact on a stop
// request or program exit, leaving the rest untouched; recounts the groups at the end.
void PROSES_HAPUS_KONTAK_GRUP(const QString& idGrup, const QString& namaGrup = {});
// Waits for a worker the window started (program end, tests).
void joinGroupDeleteWorker();

class GroupDeleteWindow : public PolwenWindow {
public:
    GroupDeleteWindow(qint64 groupId, const QString& groupName, QWidget* parent = nullptr);

    QProgressBar* bar() const { return bar_; }
    // Counts the members and starts the worker; false when the count failed (the window closes).
    bool start();

protected:
    void relabel() override;
    void tick() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    qint64 group_;
    QString name_;
    bool started_ = false;
    QLabel* prompt_ = nullptr;
    QLabel* prompt2_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace tavo::polwen

#pragma once
// Open-window registry: one row per open dialog (instance id, window kind, window),
// so a dialog exists at most once. Safe to call from any thread; the windows
// themselves live on the GUI thread.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tavo {

struct QTHREAD_ROW {
    long ID = 0;              // instance id, 1 to 100000000
    std::uint8_t KIND = 0;    // window kind code
    QPointer<QWidget> WINDOW; // null once the window is gone (or when none was given)
};

// Adds a row for an opening window and returns its new instance id. The row goes away
// by itself when the window is destroyed.
long ADD_THREAD_RECORD(std::uint8_t kind, QWidget* window);
// Instance id of the first row of that kind, 0 when none.
long IS_RUNNING_WINDOW(std::uint8_t kind);
// Brings the window of the first row with that id to the front (on the GUI thread).
void FOKUS_WINDOW(long id);
// Removes the rows with that instance id / of that kind.
void HAPUS_THREAD_RECORD(long id);
void HAPUS_THREAD_RECORD_BY_ID_DIALOG(long kind);
// A copy of the rows in queue order (for walks such as the program lock).
std::vector<QTHREAD_ROW> threadRecords();

}  // namespace tavo

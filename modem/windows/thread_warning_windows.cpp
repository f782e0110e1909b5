/*
 * Runs two small modal dialogs, one that lists the registered windows and one that warns of a
 * failing modem. Both own a timer that watches the exit flag and call reject() when it is raised,
 * which ends exec() and lets the calling function return during shutdown. The list also uses its
 * timer to rebuild the whole table from threadRecords().
 */
#include "modem/windows/thread_warning_windows.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/window_common.h"
#include "utility/window_registry.h"

namespace tavo::kiz {

ThreadListWindow::ThreadListWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Global Thread"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTableWidget(0, 4);
    list_->setHorizontalHeaderLabels({QStringLiteral("# Thread"), QStringLiteral("Flag Dialog"),
                                      QStringLiteral("Window Handle"), QStringLiteral("is Hide ?")});
    list_->setAccessibleName(windowTitle());
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list_);
    resize(480, 300);
    redraw();
    new FocusBox(this);
    timer_ = new QTimer(this);
    timer_->setInterval(windowTickMs());
    connect(timer_, &QTimer::timeout, this, [this] {
        // Leaves before redraw(), so the registry is not read again once the program is ending.
        if (glo::FLAG_EXIT_PROGRAM) {
            reject();
            return;
        }
        redraw();
    });
    timer_->start();
}

// Replaces every cell; setItem() deletes the item it displaces. The selection is kept by row
// position, not by thread ID, and a position past the new end is not selected again.
void ThreadListWindow::redraw() {
    const auto rows = threadRecords();
    const int keep = list_->currentRow();
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // internalWinId() reads the handle without creating one, whereas winId() would force a
        // native window just because it is listed. A record without a window shows 0.
        const QStringList cells = {QString::number(rows[r].ID), QString::number(rows[r].KIND),
                                   QString::number(rows[r].WINDOW ? qulonglong(rows[r].WINDOW->internalWinId()) : 0),
                                   QStringLiteral("0")};
        for (int c = 0; c < cells.size(); ++c) list_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (keep >= 0 && keep < list_->rowCount()) list_->selectRow(keep);
}

ModemErrorWarning::ModemErrorWarning(bool registered, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Peringatan Modem Error......."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Program mendeteksi adanya modem yang error.")));
    layout->addWidget(new QLabel(QStringLiteral("Jika anda mencabut modem, mohon hubungkan kembali.")));
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setAccessibleName(windowTitle());
    layout->addWidget(bar);
    if (registered) ADD_THREAD_RECORD(137, this);  // the row goes with the window
    new FocusBox(this);
    timer_ = new QTimer(this);
    // Half a tick: with the default of 1000 ms the exit flag is looked at every 500 ms.
    timer_->setInterval(windowTickMs() / 2);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM) reject();
    });
    timer_->start();
}

}  // namespace tavo::kiz

namespace tavo {

void DEBUG_GLOBAL_THREAD() {
    kiz::ThreadListWindow w;
    w.exec();
}

void CHECK_KONEKSI_MODEM_ERROR(const QString& registerFlag) {
    kiz::ModemErrorWarning w(registerFlag == QLatin1String("1"));
    w.exec();
}

}  // namespace tavo

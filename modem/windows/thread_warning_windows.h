#pragma once
// "Global Thread" (the open-window registry, live) and "Peringatan Modem Error.......".
#include <QDialog>

class QTableWidget;
class QTimer;

namespace tavo::kiz {

class ThreadListWindow : public QDialog {
public:
    explicit ThreadListWindow(QWidget* parent = nullptr);
    QTableWidget* list() const { return list_; }
    void redraw();

private:
    QTableWidget* list_;
    QTimer* timer_;
};

class ModemErrorWarning : public QDialog {
public:
    explicit ModemErrorWarning(bool registered, QWidget* parent = nullptr);

private:
    QTimer* timer_;
};

}  // namespace tavo::kiz

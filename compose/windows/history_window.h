#pragma once
// A contact's SMS: its inbox and sent rows from the list caches, newest first, and
// "Kirim SMS" to the contact.
#include "compose/windows/sent_window.h"

class QPushButton;
class QTableWidget;

namespace tavo::sent {

class HistoryWindow : public SentWindow {
public:
    explicit HistoryWindow(long idKontak);
    QTableWidget* table() const { return table_; }
    QPushButton* sendButton() const { return send_; }
    QString number() const { return number_; }
    // "Kirim SMS": a compose window to the contact; returns it.
    QWidget* sendSms();

private:
    long idKontak_;
    QString number_;
    QString name_;
    QTableWidget* table_;
    QPushButton* send_;
};

}  // namespace tavo::sent

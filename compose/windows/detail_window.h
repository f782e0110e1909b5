#pragma once
// One inbox SMS: date, time, number, contact, modem and text; "Balas" writes the reply
// below it, "Teruskan" opens the forward window with the text.
#include "compose/compose_data.h"
#include "compose/windows/compose_window.h"

class QLabel;
class QPlainTextEdit;

namespace tavo::sent {

class DetailWindow : public ComposeWindow {
    Q_OBJECT
public:
    DetailWindow(long idInbox, bool largeFont);
    const InboxDetail& detail() const { return detail_; }
    bool found() const { return found_; }
    QPlainTextEdit* messageView() const { return message_; }
    QPushButton* replyButton() const { return reply_; }
    QPushButton* forwardButton() const { return forward_; }
    // "Balas": shows the reply part and gives it the focus.
    void showReply();
    // "Teruskan": the forward window with this SMS; returns it.
    QWidget* forward();

protected:
    bool recipientsJob(std::function<std::vector<Recipient>()>* job) override;

private:
    InboxDetail detail_;
    bool found_ = false;
    QPlainTextEdit* message_;
    QPushButton* reply_;
    QPushButton* forward_;
    QWidget* replyPart_ = nullptr;
};

}  // namespace tavo::sent

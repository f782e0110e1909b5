#pragma once
// The outbox windows by channel: hand every waiting SMS of one channel to another, or
// delete them; and the window that copies or moves a group's memberships.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "database/outbox_channel.h"

class QButtonGroup;
class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

namespace tavo {

class GroupPageModel;

inline constexpr std::uint8_t WINDOW_KIND_MOVE_SMS_OUTBOX_MODEM = 101;
inline constexpr std::uint8_t WINDOW_KIND_COPY_MOVE_GRUP_KONTAK = 105;
inline constexpr std::uint8_t WINDOW_KIND_DELETE_SMS_OUTBOX_MODEM = 142;

// The channel of a text of SET_LIST_MODEM(1): "Masking" 9903, "Otomatis" 9901, "Modem n" n.
long outboxChannelOfText(const QString& text);

// Runs one piece of work off the GUI thread while the window shows a busy bar and
// refuses to close; done() runs on the GUI thread afterwards.
class BackgroundDialog : public QDialog {
public:
    explicit BackgroundDialog(QWidget* parent = nullptr);
    ~BackgroundDialog() override;
    bool busy() const { return worker_ != nullptr; }

protected:
    void runInBackground(std::function<void()> work, std::function<void()> done);
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    QProgressBar* busyBar_;
    std::vector<QWidget*> lockWhileBusy_;

private:
    QThread* worker_ = nullptr;
};

class OutboxChannelWindow : public BackgroundDialog {
public:
    enum Mode { Move, Delete };
    explicit OutboxChannelWindow(Mode mode, QWidget* parent = nullptr);
    QComboBox* sourceBox() const { return source_; }
    QComboBox* targetBox() const { return target_; }  // null in the delete window
    QPushButton* actionButton() const { return action_; }
    long source() const { return sourceChannel_; }
    long target() const { return targetChannel_; }
    // Tests: how the statement is tried.
    void setOptions(const OutboxChannelOptions& options) { options_ = options; }

private:
    void onAction();
    bool checksPass();
    void finished(const OutboxChannelOutcome& outcome);

    Mode mode_;
    QComboBox* source_;
    QComboBox* target_ = nullptr;
    QPushButton* action_;
    QPushButton* exit_;
    long sourceChannel_ = 1;
    long targetChannel_ = 2;
    OutboxChannelOptions options_;
};

class GroupCopyWindow : public BackgroundDialog {
public:
    explicit GroupCopyWindow(QWidget* parent = nullptr);
    QComboBox* sourceBox() const { return source_; }
    QComboBox* targetBox() const { return target_; }
    QRadioButton* copyOption() const { return copy_; }
    QRadioButton* moveOption() const { return move_; }
    QPushButton* processButton() const { return process_; }

private:
    void onProcess();

    GroupPageModel* sourceModel_;
    GroupPageModel* targetModel_;
    QComboBox* source_;
    QComboBox* target_;
    QRadioButton* copy_;
    QRadioButton* move_;
    QPushButton* process_;
    QPushButton* exit_;
};

// Open the windows through the window table (a second call raises the open one).
void MOVE_SMS_OUTBOX_MODEM(const QString& argument = QStringLiteral("1"));
void DELETE_SMS_OUTBOX_MODEM(const QString& argument = QStringLiteral("1"));
void COPY_MOVE_GRUP_KONTAK();

// Registers MOVE_SMS_OUTBOX_MODEM, DELETE_SMS_OUTBOX_MODEM and COPY_MOVE_GRUP_KONTAK.
void registerOutboxGroupWindows();

}  // namespace tavo

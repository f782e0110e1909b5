#pragma once
// Small shared dialogs other libraries open: the program-lock password, the wait for the
// database server, a date-and-time interval with a modem, and the CSV reading options.
// Each runs modal on the GUI thread and returns its answer when it closes.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QTimer;

namespace tavo {

inline constexpr std::uint8_t WINDOW_KIND_GET_PASSWORD = 44;
inline constexpr std::uint8_t WINDOW_KIND_GET_TANGGAL_JAM_MODEM = 45;

// Password prompt of the program lock. In lock mode it stays on top of every other window
// and is application-modal, so it can be reached while the rest of the program is locked.
class PasswordDialog : public QDialog {
public:
    explicit PasswordDialog(bool lockMode = false, QWidget* parent = nullptr);
    QLineEdit* entry() const { return entry_; }
    QPushButton* okButton() const { return ok_; }

private:
    void onOk();
    QLineEdit* entry_;
    QPushButton* ok_;
};

// 1 when the typed text equals glo::PASSWORD_UNLOCK (both trimmed), else 0.
std::uint8_t GET_PASSWORD(std::uint8_t lockMode = 0);

// Waits for the database server: asks check() every half second (off the GUI thread) and
// closes with 1 when it answers true; after each minute asks whether to wait another.
class DatabaseWaitDialog : public QDialog {
public:
    using Check = std::function<bool()>;
    // stopped: an outside reason to give up (a termination request during start-up).
    explicit DatabaseWaitDialog(Check check, std::function<bool()> stopped = {}, QWidget* parent = nullptr);
    ~DatabaseWaitDialog() override;
    QProgressBar* progress() const { return progress_; }
    // Hundredths of a second per minute of waiting; tests shorten it.
    void setLimit(int hundredths);

private:
    struct Probe;
    void tick();
    Check check_;
    std::function<bool()> stopped_;
    QProgressBar* progress_;
    QTimer* timer_;
    int limit_ = 6000;
    int waited_ = 0;
    Probe* probe_;
};

// 1 when the database server answers (ISRUNNING_SERVICE_TAVO_SMS), 0 when the user gave up.
std::uint8_t KONEK_DATABASE();
// The same with another check (the start-up starts and prepares the service in it).
std::uint8_t KONEK_DATABASE(const DatabaseWaitDialog::Check& check, const std::function<bool()>& stopped = {});

struct TANGGAL_JAM_MODEM {
    QDate DARI_TANGGAL;
    QTime DARI_JAM;
    QDate SAMPAI_TANGGAL;
    QTime SAMPAI_JAM;
    QString MODEM;  // "Semua Modem" or "Modem n"; empty when the window was left without OK
};

class DateIntervalDialog : public QDialog {
public:
    explicit DateIntervalDialog(const QString& purpose, QWidget* parent = nullptr);
    TANGGAL_JAM_MODEM result() const { return result_; }
    QDateEdit* fromDate() const { return fromDate_; }
    QTimeEdit* fromTime() const { return fromTime_; }
    QDateEdit* untilDate() const { return untilDate_; }
    QTimeEdit* untilTime() const { return untilTime_; }
    QComboBox* modem() const { return modem_; }
    QGroupBox* group() const { return group_; }
    QPushButton* okButton() const { return ok_; }

private:
    void onOk();
    QGroupBox* group_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* untilDate_;
    QTimeEdit* untilTime_;
    QComboBox* modem_;
    QPushButton* ok_;
    TANGGAL_JAM_MODEM result_;
};

// purpose "hapus" titles the group for deleting. Without OK: null dates and times, empty modem.
TANGGAL_JAM_MODEM GET_TANGGAL_JAM_MODEM(const QString& purpose = {});

// "Opsi File CSV": column separator (T ; / K , / B tab), text delimiter (2 " / 1 '),
// first data row (1 / 2).
class CsvOptionsDialog : public QDialog {
public:
    explicit CsvOptionsDialog(const QString& codes, QWidget* parent = nullptr);
    // The three codes chosen now.
    QString chosenCodes() const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* exitButton() const { return exit_; }

private:
    QButtonGroup* separator_;
    QButtonGroup* delimiter_;
    QButtonGroup* firstRow_;
    QPushButton* ok_;
    QPushButton* exit_;
};

// OK: the three chosen codes; otherwise codes unchanged.
QString OPSI_FILE_CSV(const QString& codes);

// Registers the dialogs with a window kind for runModalWindow: "GET_PASSWORD" (args: lock
// mode) answers 1/0; "GET_TANGGAL_JAM_MODEM" (args: purpose) answers 1 when OK was pressed.
void registerSmallDialogs();

}  // namespace tavo

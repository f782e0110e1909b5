/*
 * Declares the Qt dialogs for working with the modems: sending a command or a USSD code, showing
 * modem information, editing one modem's settings, listing the modems, and confirming the deletion
 * of a whole table. The list window is the usual starting point: the modem number selected there
 * is handed on to the configuration form and the USSD request. Each dialog keeps its own state in
 * members, and all but ModemInfoDialog hold a timer. DeleteAllDialog also owns a thread, whose
 * result has to come back to the GUI thread before the dialog can close.
 */
#pragma once
// The classes behind the modem windows (tests drive them through these accessors).
#include <QDialog>
#include <QPointer>
#include <thread>

// Forward declarations are enough because the accessors only pass pointers on; code that calls
// into the widgets has to include their Qt headers itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tavo::kiz {

// "Set Command To Modem": one AT command through the modem's thread (request 14).
class AtCommandDialog : public QDialog {
public:
    explicit AtCommandDialog(long modem, QWidget* parent = nullptr);
    QLineEdit* commandField() const { return command_; }
    QPushButton* executeButton() const { return execute_; }
    QPlainTextEdit* answerBox() const { return answer_; }
    bool busy() const { return busy_; }

private:
    void execute();
    void tick();
    void finish(const QString& answer);

    long n_;
    bool busy_ = false;
    bool handedOver_ = false;
    long waited_ = 0;
    QLineEdit* command_;
    QPushButton* execute_;
    QPlainTextEdit* answer_;
    QTimer* timer_;
};

// "Cek Pulsa, Daftar Promo SMS": a USSD code through one modem (request 13).
class UssdDialog : public QDialog {
public:
    // The modem is passed as text: the list window gives the selected number, while the registered
    // factory passes its first argument, which is empty when there was none.
    explicit UssdDialog(const QString& modem, QWidget* parent = nullptr);
    QComboBox* modemBox() const { return modemBox_; }
    QComboBox* profileBox() const { return profile_; }
    QLineEdit* numberField() const { return number_; }
    QPushButton* okButton() const { return ok_; }
    QPlainTextEdit* resultBox() const { return result_; }
    // The answer as the window holds it (line feeds turned into CR LF).
    QString resultText() const { return resultText_; }
    QString statusText() const;
    long chosenModem() const { return modem_; }
    int state() const { return state_; }
    void send();

private:
    void selectModemProfile();
    void profileChosen(int index);
    void startRequest();
    void tick();
    void setControlsEnabled(bool on);
    void showResult(const QString& text);

    struct Profile {
        QString name;
        QString code;
    };
    std::vector<Profile> profiles_;
    long modem_ = 0;
    int state_ = 0;
    int ticks_ = 0;
    int limit_ = 30;
    QString code_;
    QString resultText_;
    QComboBox* modemBox_;
    QComboBox* profile_;
    QLineEdit* number_;
    QPushButton* ok_;
    QPushButton* exit_;
    QPlainTextEdit* result_;
    QLabel* status_;
    QTimer* timer_;
};

// "Informasi Modem": what the modem threads read from every slot.
class ModemInfoDialog : public QDialog {
public:
    // Takes no registration flag; the factory adds the thread record itself when its first
    // argument is "1".
    explicit ModemInfoDialog(QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return text_; }
    QString text() const { return textValue_; }

private:
    QString textValue_;
    QPlainTextEdit* text_;
};

// One modem's configuration form; extended adds the read period and the send pause.
class ModemConfigForm : public QDialog {
public:
    // The registered factories check the number with glo::isModem before they build the form. Of
    // the names registered there, UPDATE_KONFIGURASI_MODEM passes false for extended, the KARSEL
    // and VELMOR ones pass true.
    ModemConfigForm(long modem, bool extended, QWidget* parent = nullptr);
    long modem() const { return n_; }
    QComboBox* roleBox() const { return role_; }
    QComboBox* portBox() const { return port_; }
    QComboBox* baudBox() const { return baud_; }
    QComboBox* dataBitsBox() const { return dataBits_; }
    QComboBox* parityBox() const { return parity_; }
    QComboBox* stopBitsBox() const { return stopBits_; }
    QComboBox* flowBox() const { return flow_; }
    QLineEdit* imsiField() const { return imsi_; }
    QLineEdit* ownNumberField() const { return ownNumber_; }
    QCheckBox* inboxBox() const { return inbox_; }
    // This and the two pause accessors can return null, since their members start as null and
    // belong to the extended form; test the pointer before using it.
    QLineEdit* periodField() const { return period_; }
    QLineEdit* pauseSecondsField() const { return pauseSeconds_; }
    QLineEdit* pauseCountField() const { return pauseCount_; }
    QCheckBox* limitBox() const { return limitOn_; }
    QLineEdit* limitCountField() const { return limitCount_; }
    QLineEdit* date1Field() const { return date1_; }
    QLineEdit* time1Field() const { return time1_; }
    QLineEdit* date2Field() const { return date2_; }
    QLineEdit* time2Field() const { return time2_; }
    QLineEdit* counterField() const { return counter_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* defaultsNotice() const { return notice_; }
    QLabel* operatorLabel() const { return operator_; }
    // True when the load filled in a standard value.
    bool defaultsApplied() const { return defaults_; }
    // Saves as the button does; false when a check kept the form open.
    bool save();

protected:
    void changeEvent(QEvent* e) override;

private:
    void load();
    void setTexts();
    void tick();
    void updatePeriodEnabled();

    long n_;
    bool extended_;
    bool defaults_ = false;
    long loadedCounter_ = 0;
    QString textsFor_;
    QLabel* help1_;
    QLabel* help2_;
    QLabel* roleLabel_;
    QLabel* operatorLabelCaption_;
    QLabel* ownNumberLabel_;
    QComboBox* role_;
    QLabel* operator_;
    QComboBox* port_;
    QComboBox* baud_;
    QComboBox* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
    QComboBox* flow_;
    QLineEdit* imsi_;
    QLineEdit* ownNumber_;
    QCheckBox* inbox_;
    QLineEdit* period_ = nullptr;
    QLineEdit* pauseSeconds_ = nullptr;
    QLineEdit* pauseCount_ = nullptr;
    QLabel* notice_;
    QCheckBox* limitOn_;
    QLineEdit* limitCount_;
    QLineEdit* date1_;
    QLineEdit* time1_;
    QLineEdit* date2_;
    QLineEdit* time2_;
    QLineEdit* counter_;
    QPushButton* reset_;
    QPushButton* save_;
    QPushButton* cancel_;
    QTimer* timer_;
};

// "Konfigurasi Modem": the modem list and its tools.
class ModemListWindow : public QDialog {
public:
    // The constructor adds no thread record, whatever the flag says; KONFIGURASI_MODEM does that
    // around its modal loop.
    explicit ModemListWindow(bool registered, QWidget* parent = nullptr);
    QTableWidget* list() const { return list_; }
    // The modem number of the selected row, or 0 when nothing is selected.
    long selectedModem() const;
    void redraw();
    void editSelected();
    void balanceCheck();

protected:
    void changeEvent(QEvent* e) override;

private:
    void setTexts();
    void tick();

    // Grows by 100 with each firing of timer_ and returns to 0 after a redraw made by tick; other
    // redraws leave it as it is.
    long ticks_ = 0;
    // The language the texts were last set for, empty until setTexts has run; it lets setTexts
    // skip work that is already done.
    QString textsFor_;
    QTableWidget* list_;
    QLabel* help_;
    QPushButton* wizard_;
    QPushButton* edit_;
    QPushButton* bulk_;
    QPushButton* info_;
    QPushButton* balance_;
    QPushButton* exit_;
    QTimer* timer_;
};

// The delete-all confirmation.
class DeleteAllDialog : public QDialog {
public:
    DeleteAllDialog(const QString& tableKey, const QString& caption, bool registered, QWidget* parent = nullptr);
    // Waits for a running delete, so destroying the dialog can block for as long as the database
    // needs.
    ~DeleteAllDialog() override;
    QLineEdit* numberField() const { return typed_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString shownNumber() const;
    QString statusText() const;
    bool running() const { return running_; }
    // Does what a click on the delete button does. It returns before the delete is done: running()
    // stays true until finished has been called through the event loop, so a caller that waits
    // must keep processing events.
    void confirm();

protected:
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void setTexts();
    void newNumber();
    // Runs on the GUI thread, queued there by the worker; ok is true exactly when error is empty.
    void finished(bool ok, const QString& error);

    QString key_;
    // Identifies the progress entry that the constructor adds and the destructor removes.
    long progressKey_ = 0;
    // Read and written on the GUI thread only, which is why a plain bool will do although a worker
    // exists.
    bool running_ = false;
    std::thread worker_;  // joined when the dialog goes, so no delete runs on into the exit
    // Besides the language, it marks the first call of setTexts: while it is empty, the caption
    // given by the caller is kept unless the language is English.
    QString textsFor_;
    QLabel* text1_;
    QLabel* text2_;
    QLabel* text3_;
    // The label's text is the only copy of the expected number; confirm compares the input with
    // it, so nothing else may be written into this label.
    QLabel* number_;
    QLineEdit* typed_;
    QPushButton* delete_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QLabel* status_;
    QTimer* timer_;
};

}  // namespace tavo::kiz

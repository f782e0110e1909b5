#pragma once
// "SMS Terjadwal": one scheduled SMS made or changed.
#include "database/sched_row_builder.h"
#include "smssettings/windows/settings_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace tavo::harlok {

class ScheduleWindow : public SettingsWindow {
public:
    // action 1 changes the row with that id, 0 makes a new one; others save nothing.
    ScheduleWindow(int action, qint64 id, QWidget* parent = nullptr);

    // The interval radios by kind ("H", "M", "B", "T"), the shown page's kind.
    QRadioButton* intervalRadio(const QString& kind) const;
    QString shownPage() const;
    // Date fields of a page ("H", "M", "B", "T"): day-month-year, empty for none.
    QLineEdit* dateField(const QString& kind) const;
    QTimeEdit* timeField(const QString& kind) const;
    QTimeEdit* endTimeField() const { return endTime_; }
    QSpinBox* repeatField() const { return repeat_; }
    QComboBox* weekdayBox() const { return weekday_; }
    QComboBox* monthDayBox() const { return monthDay_; }
    QRadioButton* contactRadio() const { return contactRadio_; }
    QRadioButton* groupRadio() const { return groupRadio_; }
    QLineEdit* contactField() const { return contactName_; }
    QComboBox* groupBox() const { return group_; }
    QComboBox* modemBox() const { return modem_; }
    QPlainTextEdit* messageField() const { return message_; }
    QLabel* counterLabel() const { return counter_; }
    QLineEdit* commandField() const { return command_; }
    QCheckBox* flashBox() const { return flash_; }
    QCheckBox* noSendBox() const { return noSend_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The contact the picker chose (the picker's result), as a choice in the picker does.
    void chooseContact(qint64 id, const QString& name, const QString& number);
    // The editor's state as a save takes it.
    SentJadwalEditorState state() const;

protected:
    void applyLabels() override;

private:
    void load();
    void showPage();
    void updateCounter();
    void pickContact();
    void save();
    void selectChannel(long channel);
    long channelOfText() const;

    int action_;
    qint64 id_;
    SentJadwalRowValues loaded_;
    qint64 kontakId_ = 0;
    QString kontakNama_;
    QString kontakNo_;
    int loadedWeekday_ = 0;
    bool loadedRow_ = false;

    QGroupBox* intervalBox_ = nullptr;
    QButtonGroup* intervalGroup_ = nullptr;
    QRadioButton* radioH_ = nullptr;
    QRadioButton* radioM_ = nullptr;
    QRadioButton* radioB_ = nullptr;
    QRadioButton* radioT_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QGroupBox* pageH_ = nullptr;
    QGroupBox* pageM_ = nullptr;
    QGroupBox* pageB_ = nullptr;
    QGroupBox* pageT_ = nullptr;
    QLineEdit* dateH_ = nullptr;
    QLineEdit* dateM_ = nullptr;
    QLineEdit* dateB_ = nullptr;
    QLineEdit* dateT_ = nullptr;
    QTimeEdit* timeH_ = nullptr;
    QTimeEdit* timeM_ = nullptr;
    QTimeEdit* timeB_ = nullptr;
    QTimeEdit* timeT_ = nullptr;
    QTimeEdit* endTime_ = nullptr;
    QSpinBox* repeat_ = nullptr;
    QComboBox* weekday_ = nullptr;
    QComboBox* monthDay_ = nullptr;
    QGroupBox* recipientBox_ = nullptr;
    QButtonGroup* recipientGroup_ = nullptr;
    QRadioButton* contactRadio_ = nullptr;
    QRadioButton* groupRadio_ = nullptr;
    QLineEdit* contactName_ = nullptr;
    QPushButton* contactPick_ = nullptr;
    QComboBox* group_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    QGroupBox* modemGroup_ = nullptr;
    QComboBox* modem_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QLabel* counter_ = nullptr;
    QLineEdit* command_ = nullptr;
    QCheckBox* flash_ = nullptr;
    QCheckBox* noSend_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // Captions that change with the language.
    QLabel* lMessage_ = nullptr;
    QLabel* lModem_ = nullptr;
    QLabel* lDateT_ = nullptr;
    QLabel* lTimeT_ = nullptr;
    QLabel* lTimeH_ = nullptr;
    QLabel* lDateH_ = nullptr;
    QLabel* lEndH_ = nullptr;
    QLabel* lRepeat_ = nullptr;
    QLabel* lTimeM_ = nullptr;
    QLabel* lDateM_ = nullptr;
    QLabel* lDay_ = nullptr;
    QLabel* lDayB_ = nullptr;
    QLabel* lTimeB_ = nullptr;
    QLabel* lDateB_ = nullptr;
    QLabel* lCommand_ = nullptr;
};

// "dd-MM-yyyy" of a date field; an invalid date for an empty or unreadable field.
QDate fieldDate(const QLineEdit* field);

}  // namespace tavo::harlok

#pragma once
// "Seting Pendaftaran Otomatis (REG)": registration by SMS, its period, the replies of
// REG and UNREG, the reply channel and the guard against repeats. Save checks, writes
// the keys and their globals, and keeps the window open.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace tavo {
class GroupPageModel;
}

namespace tavo::lomitar {

class RegWindow : public QWidget {
public:
    explicit RegWindow(QWidget* parent = nullptr);

    enum Reply { Interval, FormatWrong, FormatRight, GroupWrong, CityWrong, UnregFail, UnregOk, UnregUnknown, ReplyCount };
    QPlainTextEdit* reply(Reply r) const { return replies_[r]; }
    QCheckBox* activeBox() const { return active_; }
    QComboBox* formatBox() const { return format_; }
    QLabel* exampleLabel() const { return example_; }
    QDateEdit* firstDate() const { return date1_; }
    QDateEdit* lastDate() const { return date2_; }
    QTimeEdit* firstTime() const { return time1_; }
    QTimeEdit* lastTime() const { return time2_; }
    QCheckBox* regAutoReply() const { return regReply_; }
    QCheckBox* regAutoForward() const { return regForward_; }
    QCheckBox* moveBox() const { return move_; }
    QComboBox* groupBox() const { return group_; }
    QCheckBox* unregAutoReply() const { return unregReply_; }
    QCheckBox* unregAutoForward() const { return unregForward_; }
    QRadioButton* sameModemRadio() const { return same_; }
    QRadioButton* fixedModemRadio() const { return fixed_; }
    QComboBox* channelBox() const { return channelBox_; }
    QLabel* noteLabel() const { return note_; }
    QCheckBox* skipBox() const { return skip_; }
    QSpinBox* hoursBox() const { return hours_; }
    long channel() const { return channel_; }
    // The "Variabel" action of a tab (1 " Balasan REG ", 2 " Seting UNREG ").
    void insertPlaceholder(int tab, const QString& name);
    // Presses " &Simpan": true when the keys were written.
    bool save();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showExample();
    void channelChosen(const QString& text);

    QPlainTextEdit* replies_[ReplyCount] = {};
    QPlainTextEdit* lastReply_ = nullptr;
    QCheckBox* active_ = nullptr;
    QComboBox* format_ = nullptr;
    QLabel* example_ = nullptr;
    QDateEdit* date1_ = nullptr;
    QDateEdit* date2_ = nullptr;
    QTimeEdit* time1_ = nullptr;
    QTimeEdit* time2_ = nullptr;
    QLabel* length_ = nullptr;
    QCheckBox* regReply_ = nullptr;
    QCheckBox* regForward_ = nullptr;
    QCheckBox* move_ = nullptr;
    QComboBox* group_ = nullptr;
    GroupPageModel* groups_ = nullptr;
    QCheckBox* unregReply_ = nullptr;
    QCheckBox* unregForward_ = nullptr;
    QRadioButton* same_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QComboBox* channelBox_ = nullptr;
    QLabel* note_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QSpinBox* hours_ = nullptr;
    long channel_ = 0;
};

}  // namespace tavo::lomitar

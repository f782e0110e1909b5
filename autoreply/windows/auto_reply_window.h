#pragma once
// "Seting Auto-Reply": the global reply and its switch, the contact replies (kept in the
// window until Save, deletions at once) with their switch, the channel and the repeat
// guard; and the form of one contact reply.
#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace tavo {
class PlaceholderMenu;
}

namespace tavo::lomitar {

struct ReplyRow {
    qint64 id = 0;     // the contact
    QString name;      // 254
    QString number;    // 20
    QString text;      // 1600
    int flash = 0;     // 1 = flash SMS
};

// The window's contact replies in name order.
class ReplyRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    std::vector<ReplyRow>& rows() { return rows_; }
    void changed();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<ReplyRow> rows_;
};

// The form of one contact reply: mode 0 adds a row for a chosen contact, 1 changes the
// row of that contact. Writes only rows.
class ReplyRuleForm : public QDialog {
public:
    ReplyRuleForm(std::uint8_t mode, qint64 id, std::vector<ReplyRow>& rows, QWidget* parent = nullptr);
    QLineEdit* contactField() const { return contact_; }
    QPlainTextEdit* textBox() const { return text_; }
    QCheckBox* flashBox() const { return flash_; }
    QLabel* counterLabel() const { return counter_; }
    PlaceholderMenu* placeholders() const { return menu_; }
    void pickContact();
    bool save();

private:
    std::uint8_t mode_;
    qint64 id_;
    std::vector<ReplyRow>& rows_;
    QString name_, number_;
    QLineEdit* contact_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* flash_ = nullptr;
    QLabel* counter_ = nullptr;
    PlaceholderMenu* menu_ = nullptr;
};

class AutoReplyWindow : public QWidget {
public:
    explicit AutoReplyWindow(QWidget* parent = nullptr);
    QPlainTextEdit* globalText() const { return global_; }
    QCheckBox* globalSwitch() const { return globalSwitch_; }
    QCheckBox* contactSwitch() const { return contactSwitch_; }
    QTableView* table() const { return table_; }
    ReplyRowsModel* model() const { return model_; }
    QRadioButton* sameModemRadio() const { return same_; }
    QRadioButton* fixedModemRadio() const { return fixed_; }
    QComboBox* channelBox() const { return channelBox_; }
    QCheckBox* skipBox() const { return skip_; }
    QSpinBox* hoursBox() const { return hours_; }
    PlaceholderMenu* placeholders() const { return menu_; }
    void newRule();
    void editRule();
    void deleteRule();
    bool save();

private:
    qint64 selectedId() const;
    void showSelected();

    QPlainTextEdit* global_ = nullptr;
    QCheckBox* globalSwitch_ = nullptr;
    QCheckBox* contactSwitch_ = nullptr;
    QLabel* counter_ = nullptr;
    QTableView* table_ = nullptr;
    ReplyRowsModel* model_ = nullptr;
    QPlainTextEdit* selectedText_ = nullptr;
    QRadioButton* same_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QComboBox* channelBox_ = nullptr;
    QLabel* hint_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QSpinBox* hours_ = nullptr;
    PlaceholderMenu* menu_ = nullptr;
    long channel_ = 0;
};

}  // namespace tavo::lomitar

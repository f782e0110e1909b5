#pragma once
// "Seting Auto-Forward": the global rule (saved by its own button), the group and contact
// rules (edited one at a time, each save one transaction), the header, the channel and
// the repeat guard (stored as they change); and the two lists that pick a rule.
#include <QDialog>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace tavo::lomitar {

// A list of the forward rules of one kind: contact rules (true) or group rules; the
// chosen sender id, 0 when closed without a choice.
class ForwardRuleList : public QDialog {
public:
    ForwardRuleList(bool contacts, QWidget* parent = nullptr);
    QLineEdit* nameEdit() const { return name_; }
    QTableWidget* table() const { return table_; }
    long chosen() const { return chosen_; }
    void choose();

private:
    void filter(const QString& word);
    bool contacts_;
    QLineEdit* name_;
    QTableWidget* table_;
    long chosen_ = 0;
};

// The picker of the rule lists (tests put their own in): contacts true, groups false.
using RuleListPicker = std::function<long(bool contacts)>;
void setForwardRuleListPicker(RuleListPicker picker);

// A name field with its picker button; holds the id of the contact or group shown.
struct PickedField {
    qint64 id = 0;
    QLineEdit* name = nullptr;
    QPushButton* button = nullptr;
    bool group = false;
    void set(qint64 newId);
    void clear();
};

class AutoForwardWindow : public QWidget {
public:
    explicit AutoForwardWindow(QWidget* parent = nullptr);
    ~AutoForwardWindow() override;

    enum Mode { Browsing = 0, New = 1, Change = 2, Delete = 4 };
    // Global tab.
    QCheckBox* globalSwitch() const { return globalSwitch_; }
    QRadioButton* globalToContact() const { return globalK_; }
    QRadioButton* globalToGroup() const { return globalG_; }
    PickedField& globalContact() { return globalContact_; }
    PickedField& globalGroup() { return globalGroup_; }
    bool saveGlobal();
    // Group rules.
    QCheckBox* groupSwitch() const { return groupSwitch_; }
    PickedField& incomingGroup() { return inGroup_; }
    QRadioButton* groupToContact() const { return groupK_; }
    QRadioButton* groupToGroup() const { return groupG_; }
    PickedField& groupTargetContact() { return groupTargetContact_; }
    PickedField& groupTargetGroup() { return groupTargetGroup_; }
    QPushButton* groupButton(int i) const { return groupButtons_[i]; }  // New, Edit, Delete, Save, Cancel
    int groupMode() const { return groupMode_; }
    void startGroup(int mode, long id = 0);
    bool saveGroupRule();
    void cancelGroup();
    // Contact rules.
    QCheckBox* contactSwitch() const { return contactSwitch_; }
    PickedField& incomingContact() { return inContact_; }
    QRadioButton* contactToContact() const { return contactK_; }
    QRadioButton* contactToGroup() const { return contactG_; }
    QRadioButton* contactByKeyword() const { return contactF_; }
    PickedField& contactTargetContact() { return contactTargetContact_; }
    PickedField& contactTargetGroup() { return contactTargetGroup_; }
    QPushButton* contactButton(int i) const { return contactButtons_[i]; }
    int contactMode() const { return contactMode_; }
    void startContact(int mode, long id = 0);
    bool saveContactRule();
    void cancelContact();
    // Header, channel, repeats.
    QCheckBox* headerBox() const { return header_; }
    QRadioButton* sameModemRadio() const { return same_; }
    QRadioButton* fixedModemRadio() const { return fixed_; }
    QComboBox* channelBox() const { return channelBox_; }
    QLabel* hintLabel() const { return hint_; }
    QCheckBox* skipBox() const { return skip_; }
    QSpinBox* hoursBox() const { return hours_; }

private:
    void groupState();
    void contactState();
    void storeChannel();
    bool groupTaken(qint64 id, const QString& name);

    bool loading_ = true;
    QCheckBox* globalSwitch_ = nullptr;
    QRadioButton* globalK_ = nullptr;
    QRadioButton* globalG_ = nullptr;
    PickedField globalContact_, globalGroup_;
    QCheckBox* groupSwitch_ = nullptr;
    PickedField inGroup_, groupTargetContact_, groupTargetGroup_;
    QRadioButton* groupK_ = nullptr;
    QRadioButton* groupG_ = nullptr;
    QPushButton* groupButtons_[5] = {};
    int groupMode_ = Browsing;
    qint64 groupRuleId_ = 0;
    QCheckBox* contactSwitch_ = nullptr;
    PickedField inContact_, contactTargetContact_, contactTargetGroup_;
    QRadioButton* contactK_ = nullptr;
    QRadioButton* contactG_ = nullptr;
    QRadioButton* contactF_ = nullptr;
    QPushButton* contactButtons_[5] = {};
    int contactMode_ = Browsing;
    qint64 contactRuleId_ = 0;
    QCheckBox* header_ = nullptr;
    QRadioButton* same_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QComboBox* channelBox_ = nullptr;
    QLabel* hint_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QSpinBox* hours_ = nullptr;
    long channel_ = 0;
};

}  // namespace tavo::lomitar

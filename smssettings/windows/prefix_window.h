/*
 * Declares a settings window that keeps prefix rows and operator rows in memory beside the widgets
 * that list, filter and edit them. Loading and showing are separate methods, and each of the two
 * lists has its own filter field, edit button and delete button. The prefix form and the operator
 * form carry their own edit state, so one can be in the middle of a change while the other is not.
 */
#pragma once
// "Seting Prefix Nomor": the number prefixes of each operator, the operators, and the two
// switches of the automatic modem choice by prefix.
#include <vector>

#include "smssettings/prefix_rows.h"
#include "smssettings/windows/settings_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace tavo::harlok {

class PrefixWindow : public SettingsWindow {
public:
    explicit PrefixWindow(QWidget* parent = nullptr);

    // The accessors return the member pointers unchecked. The widgets remain the window's, so a
    // caller must neither delete them nor keep them longer than the window.
    QCheckBox* activeBox() const { return active_; }
    QRadioButton* keepSendingRadio() const { return keepSending_; }
    QRadioButton* holdRadio() const { return hold_; }
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* prefixField() const { return prefix_; }
    QComboBox* operatorBox() const { return operatorBox_; }
    QPushButton* savePrefixButton() const { return savePrefix_; }
    QPushButton* editPrefixButton() const { return editPrefix_; }
    QPushButton* deletePrefixButton() const { return deletePrefix_; }
    QTabWidget* orderTabs() const { return orderTabs_; }
    QLineEdit* prefixFilter() const { return prefixFilter_; }
    QLineEdit* operatorFilter() const { return operatorFilter_; }
    QTreeWidget* prefixList() const { return prefixList_; }
    QTreeWidget* operatorList() const { return operatorList_; }
    QPushButton* editOperatorButton() const { return editOperator_; }
    QPushButton* deleteOperatorButton() const { return deleteOperator_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* codeField() const { return code_; }
    QLineEdit* ussdField() const { return ussd_; }
    QPushButton* addOperatorButton() const { return addOperator_; }
    // Gives the current state of the prefix form, 1 or 2 as noted at mode_; the form starts in 1.
    int prefixMode() const { return mode_; }

    // Selects the list row of a prefix / an operator code (tests, keyboard).
    bool selectPrefix(const QString& prefix);
    bool selectOperator(const QString& code);

private:
    void savePrefix();
    void editPrefix();
    void removePrefix();
    void editOperator();
    void removeOperator();
    void addOperator();
    void loadPrefixes();
    void loadOperatorBox();
    void showPrefixes();
    void showOperators();

    // Both lists are held by value, so a change to a row here is not yet a change in storage.
    std::vector<PrefixRow> prefixes_;
    std::vector<OperatorRow> operators_;
    int mode_ = 1;                // prefix form: 1 add, 2 change
    QString editedCode_;          // the code the operator form was filled with by Edit
    bool operatorBoxStale_ = false;

    // Each widget pointer starts as null, so an accessor called before the widget is created
    // returns null and not an undefined address.
    QCheckBox* active_ = nullptr;
    QRadioButton* keepSending_ = nullptr;
    QRadioButton* hold_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QComboBox* operatorBox_ = nullptr;
    QPushButton* savePrefix_ = nullptr;
    QPushButton* editPrefix_ = nullptr;
    QPushButton* deletePrefix_ = nullptr;
    QTabWidget* orderTabs_ = nullptr;
    QLineEdit* prefixFilter_ = nullptr;
    QLineEdit* operatorFilter_ = nullptr;
    QTreeWidget* prefixList_ = nullptr;
    QTreeWidget* operatorList_ = nullptr;
    QPushButton* editOperator_ = nullptr;
    QPushButton* deleteOperator_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* ussd_ = nullptr;
    QPushButton* addOperator_ = nullptr;
};

}  // namespace tavo::harlok

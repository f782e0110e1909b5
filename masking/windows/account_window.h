/*
 * Declares the account dialog, which keeps the provider rows and the current address beside its
 * widgets, and offers read access to those widgets and the address.
 */
#pragma once
// "Seting SMS Masking": the masking account with its connection and balance test.
#include <QDialog>
#include <QVector>

#include "masking/windows/provider_list.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavo::mask {

class AccountWindow : public QDialog {
public:
    explicit AccountWindow(QWidget* parent = nullptr);

    QComboBox* providerBox() const { return provider_; }
    QLineEdit* userField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QCheckBox* confirmBox() const { return confirm_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* saveButton() const { return save_; }
    QString address() const { return address_; }

protected:
    // Overridden because both accept() and reject() end here, which makes it the place to restore
    // the balance after a test.
    void done(int result) override;

private:
    void labelChosen(int index);
    void testConnection();
    void confirmToggled(bool on);
    void save();

    QVector<ProviderRow> rows_;
    // Belongs to the label selected in provider_; changed by a choice of the user, not by typing.
    QString address_;
    // True from the start of a test until a save or the closing of the dialog.
    bool testedUnsaved_ = false;
    QComboBox* provider_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* confirm_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace tavo::mask

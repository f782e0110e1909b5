#pragma once
// "Seting Auto Forward (Custom)": the server contact of the forward server and the
// switches of the global forward rule. One save per opening.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavo::lomitar {

class AfServerWindow : public QWidget {
public:
    explicit AfServerWindow(QWidget* parent = nullptr);
    QLineEdit* numberField() const { return number_; }
    QCheckBox* enableBox() const { return enable_; }
    QCheckBox* anySenderBox() const { return anySender_; }
    QCheckBox* mustBeContactBox() const { return mustBeContact_; }
    QPushButton* saveButton() const { return save_; }
    long contactId() const { return contact_; }
    void pickServer();
    bool save();

private:
    void showNumber();

    long contact_ = 0;
    QLineEdit* number_ = nullptr;
    QCheckBox* enable_ = nullptr;
    QCheckBox* anySender_ = nullptr;
    QCheckBox* mustBeContact_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace tavo::lomitar

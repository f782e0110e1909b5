#pragma once
// "Data Kontak": one contact created, changed or deleted with its group memberships in
// one transaction, then the contact cache, the names in the message lists and the
// birthday SMS brought up to date.
#include <QList>

#include "common/records_kontak.h"
#include "contacts/windows/polwen_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tavo::polwen {

class ContactForm : public PolwenWindow {
public:
    // request 1 new, 2 change, 4 delete.
    ContactForm(long id, int request, QWidget* parent = nullptr);

    // Takes the screen values and writes them; the form closes on success.
    void save();
    // Adds the group of that name (as the group choice does); false when there is none.
    bool chooseGroup(const QString& name);
    void removeSelectedGroup();
    QStringList groupNames() const;
    // Fills the choice lists again, keeping what is chosen.
    void readChoices();

protected:
    void relabel() override;
    void changeEvent(QEvent* event) override;

private:
    void load();
    void openEditor(int list);
    bool duplicateNumber(const QString& number);
    void birthday(long id, const QDate& born);
    void updateCache(long id, const KONTAK& c, const QString& city, const QString& province);

    long id_;
    int request_;
    QString loadedNumber_;
    QDate loadedBirth_;
    QList<QPair<QString, long>> groups_;  // the contact's groups: name, id

    QTabWidget* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* sapaan_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* postcode_ = nullptr;
    QLineEdit* birth_ = nullptr;
    QComboBox* religion_ = nullptr;
    QComboBox* gender_ = nullptr;
    QComboBox* city_ = nullptr;
    QComboBox* province_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QComboBox* groupChoice_ = nullptr;
    QListWidget* groupList_ = nullptr;
    QPushButton* removeGroup_ = nullptr;
    QPushButton* sapaanButton_ = nullptr;
    QPushButton* cityButton_ = nullptr;
    QPushButton* provinceButton_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLineEdit* fields_[10] = {};
    QList<QPair<QLabel*, QPair<const char*, const char*>>> labels_;
};

}  // namespace tavo::polwen

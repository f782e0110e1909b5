#pragma once
// The keyword rule form: one rule with its reply, flags, priority and sender filter.
// Modal; Save writes the rule and its contact or group list in one transaction.
#include <QDialog>
#include <functional>

#include "autoreply/windows/rule_store.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavo {
class PlaceholderMenu;
}

namespace tavo::lomitar {

// The pickers the form calls (tests put their own in).
using IdPicker = std::function<long()>;
void setRuleFormPickers(IdPicker group, IdPicker contact);
// The contact picker CARI_KONTAK / group picker CARI_GRUP, or the test's.
long pickContact();
long pickGroup();

class RuleForm : public QDialog {
public:
    RuleForm(std::uint8_t mode, long id, QWidget* parent = nullptr);

    QLineEdit* keywordEdit() const { return keyword_; }
    QRadioButton* exactRadio() const { return exact_; }
    QRadioButton* containedRadio() const { return contained_; }
    QGroupBox* andOrGroup() const { return andOrGroup_; }
    QRadioButton* andRadio() const { return and_; }
    QRadioButton* orRadio() const { return or_; }
    QSpinBox* priorityBox() const { return priority_; }
    QPlainTextEdit* replyBox() const { return reply_; }
    QLabel* counterLabel() const { return counter_; }
    QCheckBox* autoReplyBox() const { return autoReply_; }
    QCheckBox* autoForwardBox() const { return autoForward_; }
    QCheckBox* signatureBox() const { return signature_; }
    QRadioButton* filterRadio(QChar flag) const;
    QListWidget* groupList() const { return groups_; }
    QListWidget* contactList() const { return contacts_; }
    PlaceholderMenu* placeholders() const { return menu_; }
    long ruleId() const { return id_; }

    void addGroup();
    void removeGroup();
    void addContact();
    void removeContact();
    // Presses " &Simpan": true when the rule was written (the form then closes).
    bool save();

private:
    void addToList(QListWidget* list, long id, bool group);
    QString flagBalas() const;
    void updateCounter(bool withSignature);

    std::uint8_t mode_;
    long id_;
    QLineEdit* keyword_ = nullptr;
    QRadioButton* exact_ = nullptr;
    QRadioButton* contained_ = nullptr;
    QGroupBox* andOrGroup_ = nullptr;
    QRadioButton* and_ = nullptr;
    QRadioButton* or_ = nullptr;
    QSpinBox* priority_ = nullptr;
    QPlainTextEdit* reply_ = nullptr;
    QLabel* counter_ = nullptr;
    QCheckBox* autoReply_ = nullptr;
    QCheckBox* autoForward_ = nullptr;
    QCheckBox* signature_ = nullptr;
    QRadioButton* balas_[4] = {};
    QListWidget* groups_ = nullptr;
    QListWidget* contacts_ = nullptr;
    PlaceholderMenu* menu_ = nullptr;
};

}  // namespace tavo::lomitar

#pragma once
// The compose windows: to typed or picked numbers (and the forward), to groups, to
// contacts by a filter.
#include <vector>

#include "compose/compose_data.h"
#include "compose/windows/compose_window.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tavo::sent {

class KontakWindow : public ComposeWindow {
    Q_OBJECT
public:
    // forward: the hand-over's text without recipients ("Teruskan SMS").
    KontakWindow(const ComposeHandover& h, bool forward);
    QLineEdit* numbersEdit() const { return numbers_; }
    QPushButton* pickButton() const { return pick_; }
    QPushButton* draftButton() const { return draft_; }
    void pickContacts();
    void saveDraft();

protected:
    bool recipientsJob(std::function<std::vector<Recipient>()>* job) override;

private:
    QLineEdit* numbers_;
    QPushButton* pick_;
    QPushButton* draft_ = nullptr;
};

class GrupWindow : public ComposeWindow {
    Q_OBJECT
public:
    explicit GrupWindow(const ComposeHandover& h);
    QTableWidget* groupTable() const { return groups_; }
    // Ticks the group of that id; false when there is none.
    bool checkGroup(long id, bool on = true);
    std::vector<long> checkedGroups() const;

protected:
    bool recipientsJob(std::function<std::vector<Recipient>()>* job) override;

private:
    QTableWidget* groups_;
};

class FilterWindow : public ComposeWindow {
    Q_OBJECT
public:
    explicit FilterWindow(const ComposeHandover& h);
    QComboBox* agamaBox() const { return agama_; }
    QComboBox* sapaanBox() const { return sapaan_; }
    QComboBox* jkBox() const { return jk_; }
    QComboBox* kotaBox() const { return kota_; }
    QComboBox* propinsiBox() const { return propinsi_; }
    QComboBox* grupBox() const { return grup_; }
    QLabel* countLabel() const { return count_; }
    ContactFilter filter() const;
    void updateCount();

protected:
    bool recipientsJob(std::function<std::vector<Recipient>()>* job) override;

private:
    QComboBox* agama_;
    QComboBox* sapaan_;
    QComboBox* jk_;
    QComboBox* kota_;
    QComboBox* propinsi_;
    QComboBox* grup_;
    QLabel* count_;
};

// Opens a compose window on the GUI thread with this hand-over.
QWidget* openKontakWindow(const ComposeHandover& h, bool forward);

}  // namespace tavo::sent

/*
 * Holds the input fields, the copied input and the progress of a save that goes on after the click
 * on Simpan. save() fills values_ and starts step_, whose timeouts run applySlot once per slot,
 * and finish() ends the dialog. saving_ links them: while it is true, the controls stay disabled
 * and reject() is ignored.
 */
#pragma once
// "Konfigurasi Modem Serentak": the ticked groups of settings applied to every modem slot.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tavo::kiz {

class BulkConfigForm : public QDialog {
public:
    explicit BulkConfigForm(QWidget* parent = nullptr);

    // The accessors return widgets that belong to the dialog, so the pointers are valid only as
    // long as it exists.
    QCheckBox* roleTick() const { return roleOn_; }
    QCheckBox* inboxTick() const { return inboxOn_; }
    QCheckBox* pauseTick() const { return pauseOn_; }
    QCheckBox* limitTick() const { return limitOn_; }
    QComboBox* roleBox() const { return role_; }
    QCheckBox* inboxBox() const { return inbox_; }
    QLineEdit* periodField() const { return period_; }
    QLineEdit* pauseSecondsField() const { return pauseSeconds_; }
    QLineEdit* pauseCountField() const { return pauseCount_; }
    QCheckBox* limitBox() const { return limitActive_; }
    QLineEdit* limitCountField() const { return limitCount_; }
    QLineEdit* date1Field() const { return date1_; }
    QLineEdit* time1Field() const { return time1_; }
    QLineEdit* date2Field() const { return date2_; }
    QLineEdit* time2Field() const { return time2_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // True from Simpan until the last slot and the template keys are written.
    bool saving() const { return saving_; }
    // Starts the save as the button does; false when a check refused it.
    bool save();

protected:
    void reject() override;

private:
    void enableGroups();
    void applySlot();
    void finish();

    // Input as it was when save() accepted it. The group ticks are not part of it; applySlot reads
    // them from the widgets.
    struct Values {
        QString role;
        QString inbox;
        long period = 0;
        long pauseSeconds = 0;
        long pauseCount = 0;
        QString limitActive;
        long limitCount = 0;
        long date1 = 0, date2 = 0, time1 = 0, time2 = 0;
    };
    Values values_;
    bool saving_ = false;
    // Slot to write next, counted from 1; 0 until the first save.
    long slot_ = 0;
    QCheckBox* roleOn_;
    QCheckBox* inboxOn_;
    QCheckBox* pauseOn_;
    QCheckBox* limitOn_;
    QComboBox* role_;
    QCheckBox* inbox_;
    QLineEdit* period_;
    QLineEdit* pauseSeconds_;
    QLineEdit* pauseCount_;
    QCheckBox* limitActive_;
    QLineEdit* limitCount_;
    QLineEdit* date1_;
    QLineEdit* time1_;
    QLineEdit* date2_;
    QLineEdit* time2_;
    QPushButton* save_;
    QPushButton* cancel_;
    // Fires once per slot, while timer_ repeats and only watches for program exit.
    QTimer* step_;
    QTimer* timer_;
};

}  // namespace tavo::kiz

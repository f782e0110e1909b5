#pragma once
// "Konfigurasi": the program-wide settings in tabs. "Simpan" checks, writes each key
// through the settings rules (so the running program uses it at once) and closes.
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace tavo {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    QCheckBox* detailPopupBox() const { return detailPopup_; }
    QCheckBox* conversationBox() const { return conversation_; }
    QCheckBox* bigFontBox() const { return bigFont_; }
    QSpinBox* incompleteSpin() const { return incomplete_; }
    QLineEdit* inboxDaysField() const { return inboxDays_; }
    QLineEdit* sentDaysField() const { return sentDays_; }
    QLineEdit* captionField(int i) const { return captions_[std::size_t(i)]; }
    QPlainTextEdit* signatureText() const { return signature_; }
    QLabel* signatureCounter() const { return signatureCount_; }
    QComboBox* validityList() const { return validity_; }
    QSpinBox* timeoutSpin() const { return timeout_; }
    QSpinBox* intervalSpin() const { return interval_; }
    QSpinBox* outboxFromSpin() const { return outboxFrom_; }
    QSpinBox* outboxToSpin() const { return outboxTo_; }
    QSpinBox* roundRobinSpin() const { return roundRobin_; }
    QCheckBox* readPhoneMemoryBox() const { return readPhoneMemory_; }

    // Checks and writes; true when everything was written (the dialog then closes).
    bool save();

private:
    void load();
    void tick();
    void showSignatureLength();

    QString loadedValidity_;
    QTimer* timer_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QCheckBox* detailPopup_ = nullptr;
    QCheckBox* conversation_ = nullptr;
    QCheckBox* bigFont_ = nullptr;
    QSpinBox* incomplete_ = nullptr;
    QLineEdit* inboxDays_ = nullptr;
    QLineEdit* sentDays_ = nullptr;
    std::array<QLineEdit*, 10> captions_{};
    QPlainTextEdit* signature_ = nullptr;
    QLabel* signatureCount_ = nullptr;
    QComboBox* validity_ = nullptr;
    QSpinBox* timeout_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* outboxFrom_ = nullptr;
    QSpinBox* outboxTo_ = nullptr;
    QSpinBox* roundRobin_ = nullptr;
    QCheckBox* readPhoneMemory_ = nullptr;
    // Running values at opening, the modem threads' comparison copies.
    long tmpInterval_ = 0, tmpRetry_ = 0, tmpTimeout_ = 0;
    QString tmpValidity_;
};

// Validity list texts and their stored codes.
QString validityCode(const QString& listText);  // empty when none of the fifteen
QString validityText(const QString& code);      // empty when none of the fifteen

void registerSettingsWindows();

}  // namespace tavo

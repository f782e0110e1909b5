#pragma once
// "Konfigurasi": the program-wide settings in tabs. "Simpan" checks, writes every key in
// one transaction, then sets the running globals from the store and closes.
#include <QDialog>
#include <QString>
#include <array>
#include <utility>
#include <vector>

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
    QLineEdit* birthdayTimeField(int i) const { return birthdayTimes_[std::size_t(i)]; }
    QPlainTextEdit* birthdayMessageText() const { return birthdayMessage_; }
    QComboBox* birthdayModemList() const { return birthdayModemList_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* recipientsButton() const { return recipients_; }
    QPlainTextEdit* signatureText() const { return signature_; }
    QLabel* signatureCounter() const { return signatureCount_; }
    QLineEdit* lockPasswordField() const { return lockPassword_; }
    QLineEdit* lockConfirmField() const { return lockConfirm_; }
    QCheckBox* deleteProtectionBox() const { return deleteProtection_; }
    QPushButton* changeProtectionButton() const { return changeProtection_; }
    QLineEdit* deletePasswordField() const { return deletePassword_; }
    QLineEdit* deleteConfirmField() const { return deleteConfirm_; }
    QComboBox* inboxSoundList() const { return inboxSound_; }
    QComboBox* sentSoundList() const { return sentSound_; }
    QPushButton* playInboxButton() const { return playInbox_; }
    QPushButton* playSentButton() const { return playSent_; }
    QCheckBox* notifyInboxBox() const { return notifyInbox_; }
    QCheckBox* notifySentBox() const { return notifySent_; }
    QComboBox* countryList() const { return country_; }
    QLabel* prefixLabel() const { return prefixShown_; }
    QComboBox* languageList() const { return language_; }
    QComboBox* validityList() const { return validity_; }
    QSpinBox* timeoutSpin() const { return timeout_; }
    QSpinBox* intervalSpin() const { return interval_; }
    QSpinBox* outboxFromSpin() const { return outboxFrom_; }
    QSpinBox* outboxToSpin() const { return outboxTo_; }
    QSpinBox* roundRobinSpin() const { return roundRobin_; }
    QCheckBox* readPhoneMemoryBox() const { return readPhoneMemory_; }
    QCheckBox* runAtStartupBox() const { return runAtStartup_; }
    QLineEdit* serverNumberField() const { return serverNumber_; }  // nullptr outside the "pxu" build
    QPushButton* sendLogButton() const { return sendLog_; }

    // The prefix the save will store.
    QString prefix() const { return prefix_; }
    long birthdayModem() const { return birthdayModem_; }
    // A country chosen by its name (as the list does); an unknown name keeps the prefix.
    void chooseCountry(const QString& name);
    // Plays the chosen sound of a list (nothing for "Tanpa Suara"); the file's path, or "".
    QString playChosen(const QComboBox* list);

    // Checks and writes; true when everything was written (the dialog then closes).
    bool save();

private:
    QWidget* buildBirthdayTab();
    QWidget* buildProtectionTab();
    QWidget* buildSoundTab();
    QWidget* buildRegionalTab();
    QWidget* buildServerLogTab();
    void load();
    void tick();
    void showSignatureLength();
    void unlockProtection();
    void sendLogNow();
    // The key/value pairs a save writes, in order; false (after its message) on a bad time.
    bool collect(std::vector<std::pair<QString, QString>>* keys);

    QString loadedValidity_;
    QString loadedLanguage_;
    std::array<QString, 2> loadedSounds_;
    std::array<QString, 3> loadedTimeTexts_;
    std::array<long, 3> loadedTimes_{};
    std::array<long, 9> loadedQuotas_{};
    QString prefix_;
    long birthdayModem_ = 0;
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
    std::array<QLineEdit*, 3> birthdayTimes_{};
    QPlainTextEdit* birthdayMessage_ = nullptr;
    QComboBox* birthdayModemList_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* recipients_ = nullptr;
    QPlainTextEdit* signature_ = nullptr;
    QLabel* signatureCount_ = nullptr;
    QLineEdit* lockPassword_ = nullptr;
    QLineEdit* lockConfirm_ = nullptr;
    QCheckBox* deleteProtection_ = nullptr;
    QPushButton* changeProtection_ = nullptr;
    QLineEdit* deletePassword_ = nullptr;
    QLineEdit* deleteConfirm_ = nullptr;
    QComboBox* inboxSound_ = nullptr;
    QComboBox* sentSound_ = nullptr;
    QPushButton* playInbox_ = nullptr;
    QPushButton* playSent_ = nullptr;
    QCheckBox* notifyInbox_ = nullptr;
    QCheckBox* notifySent_ = nullptr;
    QComboBox* country_ = nullptr;
    QLabel* prefixShown_ = nullptr;
    QComboBox* language_ = nullptr;
    QComboBox* validity_ = nullptr;
    QSpinBox* timeout_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* outboxFrom_ = nullptr;
    QSpinBox* outboxTo_ = nullptr;
    QSpinBox* roundRobin_ = nullptr;
    QCheckBox* readPhoneMemory_ = nullptr;
    QCheckBox* runAtStartup_ = nullptr;
    QLineEdit* serverNumber_ = nullptr;
    QPushButton* sendLog_ = nullptr;
    // Running values at opening, the modem threads' comparison copies.
    long tmpInterval_ = 0, tmpRetry_ = 0, tmpTimeout_ = 0;
    QString tmpValidity_;
};

// Validity list texts and their stored codes.
QString validityCode(const QString& listText);  // empty when none of the fifteen
QString validityText(const QString& code);      // empty when none of the fifteen
// A time number (hundredths since midnight plus one, 0 none) as "HH:MM:SS", "" for 0.
QString timeNumberText(long timeNumber);
// "HH:MM:SS" (blanks allowed for none; missing minutes or seconds are 0) as a time
// number; ok is false for a text that is no time of day.
long timeNumberOf(const QString& text, bool* ok);

void registerSettingsWindows();

}  // namespace tavo

#pragma once
// The main window's own contact form (page TAB_KONTAK_BARU_EDIT): new, change and delete
// set-ups, the member list with its group drop list, the drop lists of salutation, city
// and province, and the save.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tavo {

// The language rule of the main window's own texts: "Bahasa Indonesia" or blank,
// "Inggris(English)", or another value (texts that have no rule for it stay as they are).
enum class MainLanguage { Indonesian, English, Other };
MainLanguage mainLanguage();

class ContactFormPage : public QWidget {
public:
    enum Mode { None = 0, New = 1, Change = 2, Delete = 4 };

    explicit ContactFormPage(QWidget* parent = nullptr);

    // Called to show the form page, and after a save to go back to the return page.
    void setShowPage(std::function<void()> f) { showPage_ = std::move(f); }
    void setDone(std::function<void()> f) { done_ = std::move(f); }

    // KONTAK_BARU; number and a fixed Indonesian heading for INBOX_/SENT_SIMPAN_KONTAK.
    void setupNew(const QString& number = {}, bool storeNumber = false);
    // KONTAK_EDIT / KONTAK_HAPUS; false when the contact was not found or not read.
    bool setupChange(long id);
    bool setupDelete(long id);
    // KOSONGKAN_KONTAK_BARU_EDIT.
    void clear();
    // SIMPAN_KONTAK_BARU_EDIT.
    void save();
    // The number field left: the country prefix added.
    void numberAccepted();
    // HAPUS_KONTAK_GRUP.
    void removeSelectedGroup();
    // The page is shown: button texts by mode and language, the group list re-read, the
    // first inner tab.
    void pageShown();
    // Re-fills a drop list (DROP_PROPINSI, DROP_KOTA, DROP_SAPAAN of the refresh walk).
    void refill(int dropList);
    // Re-reads the group drop list.
    void refillGroups();
    // The free fields' captions from the settings.
    void labelFields();

    int mode() const { return mode_; }
    long contactId() const { return id_; }
    QStringList memberNames() const;
    QToolButton* editorButton(int dropList) const;  // the SAPAAN, KOTA, PROPINSI buttons
    QPushButton* saveButton() const { return save_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* heading() const { return heading_; }
    QComboBox* groupChoice() const { return groupChoice_; }

private:
    bool setupExisting(long id, Mode mode);
    void emptyFields();
    void setHeading(const char* id, const char* en, bool fixedIndonesian = false);
    void addGroup(int index);
    void birthday(long id, const QDate& born);
    QDate typedBirth(bool* ok) const;

    std::function<void()> showPage_;
    std::function<void()> done_;
    Mode mode_ = None;
    bool dropsFilled_ = false;
    long id_ = 0;
    QString loadedNumber_;
    QDate loadedBirth_;
    QString flagNomorAktif_;
    QDate tanggalTerkirim_;
    QList<QPair<QString, long>> members_;

    QLabel* picture_ = nullptr;
    QLabel* heading_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* postcode_ = nullptr;
    QLineEdit* birth_ = nullptr;
    QComboBox* city_ = nullptr;
    QComboBox* province_ = nullptr;
    QComboBox* sapaan_ = nullptr;
    QComboBox* religion_ = nullptr;
    QComboBox* gender_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLineEdit* fields_[10] = {};
    QLabel* fieldLabels_[10] = {};
    QCheckBox* blacklist_ = nullptr;
    QComboBox* groupChoice_ = nullptr;
    QListWidget* memberList_ = nullptr;
    QToolButton* removeGroup_ = nullptr;
    QToolButton* editors_[3] = {};
    QPushButton* save_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// The main window's own group form (page TAB_GRUP_BARU_EDIT).
class GroupFormPage : public QWidget {
public:
    enum Mode { None = 0, New = 1, Change = 2, Delete = 4 };

    explicit GroupFormPage(QWidget* parent = nullptr);
    void setShowPage(std::function<void()> f) { showPage_ = std::move(f); }

    void setupNew();
    void setupChange(long id, const QString& name, const QString& note);
    void setupDelete(long id, const QString& name, const QString& note);
    void clear();
    void save();
    void pageShown();

    int mode() const { return mode_; }
    long groupId() const { return id_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* heading() const { return heading_; }

private:
    void setup(Mode mode, const char* heading, long id, const QString& name, const QString& note);

    std::function<void()> showPage_;
    Mode mode_ = None;
    long id_ = 0;
    QLabel* picture_ = nullptr;
    QLabel* heading_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace tavo

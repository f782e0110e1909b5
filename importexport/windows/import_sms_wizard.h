#pragma once
// "Panduan Impor SMS": file kind and target table, the file and its column matching, the
// check and the import; the date and time format dialog and the enlarged list.
#include <QDialog>

#include "importexport/import_sms.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace tavo::vadrel {

class MatchList;
class RowsModel;
class SearchList;

class SmsImportWizard : public QDialog {
public:
    explicit SmsImportWizard(QWidget* parent = nullptr);

    int page() const;
    void next();
    void back();
    // The file chosen (as " Cari" does after its dialog).
    void setFile(const QString& path);
    void csvOptions();
    void formats();
    void verify();
    void runImport();

    SmsImportOptions& options() { return options_; }
    MatchTable& matching() { return match_; }
    const HeaderList& titles() const { return titles_; }
    const SmsImportRows& staged() const { return staged_; }
    QString target() const;
    QButtonGroup* kindGroup() const { return kind_; }
    QButtonGroup* targetGroup() const { return target_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* verifyButton() const { return verify_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* csvOptionsButton() const { return opsi_; }
    MatchList* matchList() const { return matchList_; }
    SearchList* stagedList() const { return list_; }

private:
    void showPage(int page);
    void chooseFile();
    void readTitles();
    void openEnlarged();

    SmsImportOptions options_;
    MatchTable match_;
    HeaderList titles_;
    SmsImportRows staged_;
    QString lastFolder_;
    bool verified_ = false;

    QStackedWidget* pages_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QButtonGroup* target_ = nullptr;
    QLabel* headings_[2] = {};
    QLabel* prompts_[2] = {};
    QLineEdit* file_ = nullptr;
    QPushButton* opsi_ = nullptr;
    MatchList* matchList_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* import_ = nullptr;
    RowsModel* model_ = nullptr;
    SearchList* list_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
};

// "Informasi Pencocokan Field": the date order and the time format of the file.
class SmsFormatDialog : public QDialog {
public:
    SmsFormatDialog(const QString& dateOrder, const QString& timeFormat, QWidget* parent = nullptr);
    QString dateOrder() const;
    QString timeFormat() const;
    QButtonGroup* dateGroup() const { return date_; }
    QButtonGroup* timeGroup() const { return time_; }

private:
    QButtonGroup* date_ = nullptr;
    QButtonGroup* time_ = nullptr;
};

// The two values as the dialog returns them: unchanged unless " &Simpan" was pressed.
void INFORMASI_PENCOCOKAN_FIELD(QString* dateOrder, QString* timeFormat, QWidget* parent = nullptr);

// The staged SMS's cells: "No. Baris", "Tanggal", "Jam", "Nomor HP", "Pesan", "Modem Ke".
QString stagedSmsCell(const SmsImportRow& r, int column);

}  // namespace tavo::vadrel

#pragma once
// "Panduan Import Kontak": source, file, column matching, options, check and import of
// contacts, one wizard per window with its own tables and options.
#include <QDialog>

#include "importexport/import_contact.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace tavo::vadrel {

class MatchList;
class RowsModel;
class SearchList;

class ContactImportWizard : public QDialog {
public:
    explicit ContactImportWizard(QWidget* parent = nullptr);
    ~ContactImportWizard() override;

    // The page shown, numbered 1 to 7.
    int page() const;
    void next();
    void back();

    // Actions of the buttons, callable from tests with a file set.
    void setExcelFile(const QString& path);
    void setCsvFile(const QString& path);
    void setFreeEditionFile(const QString& path);
    void readCsv();
    void verify();
    void runImport();

    ContactImportOptions& options() { return options_; }
    MatchTable& excelMatching() { return excelMatch_; }
    MatchTable& csvMatching() { return csvMatch_; }
    const KontakImportRows& staged() const { return staged_; }
    const std::vector<CsvRow>& csvRows() const { return csvRows_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* verifyButton() const { return verify_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* readCsvButton() const { return readCsv_; }
    QButtonGroup* sourceGroup() const { return source_; }
    QButtonGroup* groupOption() const { return groupOption_; }
    QComboBox* groupChoice() const { return groupName_; }
    QComboBox* groupColumn() const { return groupColumn_; }
    SearchList* stagedList() const { return stagedList_; }
    MatchList* excelMatchList() const { return excelList_; }
    MatchList* csvMatchList() const { return csvList_; }
    QTableView* csvPreview() const { return csvPreview_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildWelcome();
    QWidget* buildExcel();
    QWidget* buildOptions();
    QWidget* buildVerify();
    QWidget* buildCsv();
    QWidget* buildCsvMatching();
    QWidget* buildFreeEdition();
    void showPage(int page);
    void loadGroups();
    void groupOptionChanged();
    void chooseExcel();
    void chooseCsv();
    void chooseFreeEdition();
    void refreshTitles();
    void openCsvList();
    void openStagedList();
    ImportSource source() const;

    ContactImportOptions options_;
    MatchTable excelMatch_, csvMatch_;
    HeaderList titles_;       // titles of the chosen file (the choice lists)
    HeaderList excelTitles_;  // kept per source
    HeaderList csvTitles_;
    HeaderList groupChoices_;  // entries of the group column choice after the empty one
    QList<HeaderEntry> csvNames_;  // the 30 column names of the CSV file read
    std::vector<CsvRow> csvRows_;
    KontakImportRows staged_;
    QList<QPair<QString, long>> groups_;
    bool verified_ = false;

    QStackedWidget* pages_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
    QButtonGroup* source_ = nullptr;
    QLineEdit* excelFile_ = nullptr;
    MatchList* excelList_ = nullptr;
    QButtonGroup* groupOption_ = nullptr;
    QComboBox* groupName_ = nullptr;
    QPushButton* reload_ = nullptr;
    QComboBox* groupColumn_ = nullptr;
    QButtonGroup* dateOrder_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
    QLabel* verifyTexts_[3] = {};
    QPushButton* verify_ = nullptr;
    QPushButton* enlarge_ = nullptr;
    QPushButton* import_ = nullptr;
    RowsModel* stagedModel_ = nullptr;
    SearchList* stagedList_ = nullptr;
    QLineEdit* csvFile_ = nullptr;
    QButtonGroup* separator_ = nullptr;
    QButtonGroup* quote_ = nullptr;
    QSpinBox* startLine_ = nullptr;
    QPushButton* readCsv_ = nullptr;
    RowsModel* csvModel_ = nullptr;
    QTableView* csvPreview_ = nullptr;
    MatchList* csvList_ = nullptr;
    QLineEdit* freeFile_ = nullptr;
    QCheckBox* freeGroups_ = nullptr;
};

// "Daftar File CSV Sebelum di-import": every row read, titled by the column names.
class CsvRowsWindow : public QDialog {
public:
    CsvRowsWindow(const std::vector<CsvRow>& rows, const QList<HeaderEntry>& names, QWidget* parent = nullptr);
    SearchList* list() const { return list_; }

private:
    std::vector<CsvRow> rows_;
    SearchList* list_ = nullptr;
};

// The staged contacts' columns and cell texts, shared by the wizard and its enlarged list.
QStringList stagedContactHeaders(bool enlarged);
QString stagedContactCell(const KontakImportRow& r, int column, bool enlarged);

}  // namespace tavo::vadrel

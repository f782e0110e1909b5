#pragma once
// "Export Data": the export wizard. Four pages of choices, the checks, a worker that
// writes the file while the progress page follows it, and the offer to open the file.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace tavo::vadrel {

class ExportWizard : public QDialog {
public:
    explicit ExportWizard(QWidget* parent = nullptr);
    ~ExportWizard() override;

    // Pages 1 to 5 as the wizard numbers them.
    int page() const;
    QString kind() const;          // K O I S 2
    QString smsFilter() const;     // S T K
    QString contactFilter() const; // S G
    QString format() const;        // X V
    QLineEdit* fileEdit() const { return file_; }
    QLineEdit* firstDate() const { return date1_; }
    QLineEdit* lastDate() const { return date2_; }
    QListWidget* groups() const { return groups_; }
    void setKind(const QString& k);
    void setSmsFilter(const QString& f);
    void setContactFilter(const QString& f);
    void setFormat(const QString& f);
    // The contact of the contact filter, as the search dialog hands it over.
    void setContact(long id, const QString& number, const QString& name);
    // One tick of the progress timer (tests call it instead of waiting).
    void tick();
    bool exporting() const { return running_; }

    // Tests: the most data rows of an .xlsx sheet (0: the real one).
    static void setRowLimitForTests(long limit);

private:
    void showPage(int page);
    void next();
    void back();
    void optionsChanged();
    void formatChanged();
    void chooseContact();
    void chooseFile();
    void exportData();
    void startWorker();
    void cancelExport();
    void finish();

    QStackedWidget* pages_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QButtonGroup* smsFilter_ = nullptr;
    QButtonGroup* contactFilter_ = nullptr;
    QButtonGroup* format_ = nullptr;
    QLineEdit* date1_ = nullptr;
    QLineEdit* date2_ = nullptr;
    QLineEdit* contact_ = nullptr;
    QPushButton* contactButton_ = nullptr;
    QLineEdit* file_ = nullptr;
    QListWidget* groups_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    long idKontak_ = 0;
    QString pathExport_;
    long instance_ = 0;
    bool running_ = false;
    QString lastFormat_;
};

}  // namespace tavo::vadrel

#pragma once
// The print window "Cetak": a report's rows printed with its layout on the default
// printer, in a preview on the screen or into a PDF file.
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "utility/report_data.h"
#include "utility/report_layout.h"

class QPrintPreviewDialog;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

namespace tavo {

enum PrintOutput : std::uint8_t { OUTPUT_PRINTER = 1, OUTPUT_SCREEN = 2, OUTPUT_PDF = 3 };

// The named values of the formula settings "name;value;" (text after the second ";" is
// ignored, blanks at both ends of the setting removed, empty settings skipped). A setting
// without both ";" shows "Parameter Salah.\r\n" and the setting and is skipped.
QHash<QString, QString> parseFormulaSettings(const QStringList& settings);

struct PrintJob {
    QString report;
    ReportRows data;
    QHash<QString, QString> formulas;
    std::uint8_t output = OUTPUT_SCREEN;
    QString pdfPath;  // OUTPUT_PDF
    QDateTime printedAt;
};

struct PrintJobResult {
    bool cancelled = false;
    QString error;                          // empty: done
    std::shared_ptr<ReportDocument> document;  // the laid-out pages (OUTPUT_SCREEN)
};

// Lays the report out and, for the printer and PDF, writes it; any thread.
PrintJobResult runPrintJob(const PrintJob& job, const std::atomic<bool>* cancel = nullptr,
                           const std::function<void(int)>& progress = {});

// The failure in words when the job cannot start (unknown report, no default printer);
// empty when it can.
QString printJobObstacle(const PrintJob& job);

class PrintWindow : public QDialog {
    Q_OBJECT
public:
    PrintWindow(const QString& report, ReportRows data, const QStringList& formulaSettings, QWidget* parent = nullptr);
    ~PrintWindow() override;

    // The output of the last print, 1 when nothing was printed yet, 0 after a parameter error.
    std::uint8_t result() const { return result_; }
    std::uint8_t outputMode() const;
    bool busy() const { return worker_ != nullptr; }

    QRadioButton* printerOption() const { return printer_; }
    QRadioButton* screenOption() const { return screen_; }
    QRadioButton* pdfOption() const { return pdf_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exitButton() const { return exit_; }
    QProgressBar* progressBar() const { return progress_; }

    // "&Cetak": prints with the chosen output; the window stays open.
    void printNow();

    // Asks for the PDF file (tests answer it); an empty path cancels.
    using PdfFileChooser = std::function<QString(QWidget* parent)>;
    static void setPdfFileChooser(PdfFileChooser chooser);

signals:
    // A print ended (done, failed, refused or cancelled).
    void printEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void jobFinished(const PrintJobResult& result, std::uint8_t output);
    void showPreview(std::shared_ptr<ReportDocument> document);
    void stopWorker();
    void setRunning(bool running);

    QString report_;
    ReportRows data_;
    QStringList formulaSettings_;
    std::uint8_t result_ = 1;
    QRadioButton* printer_ = nullptr;
    QRadioButton* screen_ = nullptr;
    QRadioButton* pdf_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    QPrintPreviewDialog* preview_ = nullptr;
    bool previewPainting_ = false;
};

// The print service of the reports: report name ("lap\inbox" and the like), its rows,
// five formula settings, an unused argument and direct (not 0: print on the default
// printer at once, without the window). Returns the output of the last print (1 printer,
// 2 screen, 3 PDF), 1 when the window closed without a print, 0 when the report name or
// the rows were missing. Runs on the GUI thread (a call from another thread waits for it).
std::uint8_t CETAK(const QString& report, ReportRows data, const QString& formula1 = {}, const QString& formula2 = {},
                   const QString& formula3 = {}, const QString& formula4 = {}, const QString& formula5 = {},
                   const QString& unused = {}, std::uint8_t direct = 0);

}  // namespace tavo

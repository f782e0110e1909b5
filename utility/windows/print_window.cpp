/*
 * Turns a report name and its rows into printed pages, a preview or a PDF file. Both ways in, the
 * window and the direct call of CETAK, check their parameters, fill a PrintJob and hand it to
 * runPrintJob on a worker thread, so the GUI thread stays free while pages are laid out and
 * written. In the window the worker reports back only through calls queued to the GUI thread, and
 * worker_ being set marks a print in progress. A screen job stops after the layout, and its
 * document is painted later on the GUI thread by the preview. Stopping is cooperative: an atomic
 * flag is raised and the worker is waited for before anything it uses goes away.
 */
#include "utility/windows/print_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "common/glo.h"
#include "utility/text_blanks.h"
#include "utility/vum.h"

namespace tavo {
namespace {

const QString CAPTION_CETAK = QStringLiteral("Cetak");

// The static inside the function is built on first use and shared by all print windows. An empty
// chooser means the real file dialog is used.
PrintWindow::PdfFileChooser& pdfChooser() {
    static PrintWindow::PdfFileChooser chooser;
    return chooser;
}

QString askPdfFile(QWidget* parent) {
    // An installed chooser's answer is taken as it is, without the suffix step below.
    if (pdfChooser()) return pdfChooser()(parent);
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Simpan PDF"),
                                                QDir::home().filePath(QStringLiteral("laporan.pdf")),
                                                QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog must stay an empty path, since printNow takes that as "no print".
    // Otherwise "laporan" becomes "laporan.pdf", while "LAPORAN.PDF" is left alone.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    return path;
}

// The parameter checks of a print; false (after the message) when one fails.
bool parametersValid(const QString& report, const ReportRows& data) {
    if (trimBlanks(report).isEmpty()) {
        MESSAGEEX(QStringLiteral("Parameter Salah. Cek prNamaFile"), CAPTION_CETAK, MSG_EXCLAMATION);
        return false;
    }
    // Null rows are refused, but a report with an empty set of rows passes.
    if (!data) {
        MESSAGEEX(QStringLiteral("Parameter Salah. Cek prDataFiles"), CAPTION_CETAK, MSG_EXCLAMATION);
        return false;
    }
    return true;
}

QString pdfNotWritable(const QString& path, const QString& why) {
    return QStringLiteral("File PDF tidak dapat ditulis :\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + why;
}

}  // namespace

// Keys are stored trimmed and in lower case, so a lookup has to use lower case too. When a name
// occurs twice the later setting replaces the earlier one.
QHash<QString, QString> parseFormulaSettings(const QStringList& settings) {
    QHash<QString, QString> out;
    for (const QString& raw : settings) {
        const QString s = trimBlanks(raw);
        if (s.isEmpty()) continue;
        const qsizetype i = s.indexOf(u';');
        // The second search starts after the first ";" and is skipped when there is none, so j is
        // -1 in both failing cases.
        const qsizetype j = i < 0 ? -1 : s.indexOf(u';', i + 1);
        if (i < 0 || j < 0) {
            MESSAGEEX(QStringLiteral("Parameter Salah.\r\n") + s, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
            continue;
        }
        // For "Judul;Mei 2024;x", i is 5 and j is 14, so the key is "judul" and the value is the 8
        // characters "Mei 2024". Blanks inside the value's own bounds are kept.
        out.insert(s.left(i).trimmed().toLower(), s.mid(i + 1, j - i - 1));
    }
    return out;
}

// Tests the report name first, then only what the chosen output needs. The callers run it on the
// GUI thread before starting a worker, and runPrintJob runs it again because it can be called
// directly and the conditions may have changed in between.
QString printJobObstacle(const PrintJob& job) {
    if (!isKnownReport(job.report)) return QStringLiteral("Laporan tidak ditemukan : ") + trimBlanks(job.report);
    if (job.output == OUTPUT_PRINTER && QPrinterInfo::defaultPrinter().isNull())
        return QStringLiteral("Printer default tidak ditemukan.\r\nPilih Layar Monitor atau PDF.");
    if (job.output == OUTPUT_PDF) {
        QFile probe(job.pdfPath);
        const bool existed = probe.exists();
        // Append keeps the contents of an existing file, as the probe must not empty it before the
        // real write. The empty path is tested first so that no open is tried on it.
        if (job.pdfPath.isEmpty() || !probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return pdfNotWritable(job.pdfPath, probe.errorString());
        probe.close();
        // Opening created the file when it was not there, so the probe removes it again; a print
        // cancelled before the write then leaves no empty PDF.
        if (!existed) probe.remove();
    }
    return {};
}

// Runs on the calling thread and touches no widgets; progress is called on that same thread. A
// caller must look at cancelled and error before using document, because the document is also
// filled when writing the pages failed.
PrintJobResult runPrintJob(const PrintJob& job, const std::atomic<bool>* cancel, const std::function<void(int)>& progress) {
    PrintJobResult result;
    const QString obstacle = printJobObstacle(job);
    if (!obstacle.isEmpty()) {
        result.error = obstacle;
        return result;
    }
    auto doc = std::make_shared<ReportDocument>();
    const bool paints = job.output != OUTPUT_SCREEN;
    // Laying out takes the first half of the progress when the pages are written too.
    const auto layoutProgress = [&](int p) {
        // With pages to write, a layout at 80 percent is reported as 40; for the screen it is
        // reported as 80.
        if (progress) progress(paints ? p / 2 : p);
    };
    int lastPaint = -1;
    const auto paintProgress = [&](int p) {
        // Repeated percentages are dropped to keep the receiver's queue short. A p of 41 gives 50
        // + 20 = 70, so painting covers 50 to 100.
        if (progress && p != lastPaint) progress(50 + (lastPaint = p) / 2);
    };
    // Stands in for null rows, so the layout can read its data without a null test.
    const ReportData empty;
    if (!layoutReport(job.report, job.data ? *job.data : empty, job.formulas,
                      job.printedAt.isValid() ? job.printedAt : QDateTime::currentDateTime(), *doc, cancel,
                      layoutProgress)) {
        // A false layout is taken as a cancel, and document stays null here.
        result.cancelled = true;
        return result;
    }
    if (job.output == OUTPUT_PDF) {
        const QString error = writeReportPdf(*doc, job.pdfPath, cancel, paintProgress);
        // The flag is tested before the error text, so a write stopped by the user is not shown as
        // a failed one.
        if (cancel && cancel->load())
            result.cancelled = true;
        else if (!error.isEmpty())
            result.error = pdfNotWritable(job.pdfPath, error);
    } else if (job.output == OUTPUT_PRINTER) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
        printer.setCopyCount(1);
        printer.setDocName(QStringLiteral("Tavo-SMS"));
        // The page setup comes from the laid-out document and has to be in place before the
        // painter begins on the printer.
        preparePrinter(printer, *doc);
        QPainter painter;
        if (!painter.begin(&printer)) {
            result.error = QStringLiteral("Printer tidak dapat digunakan : ") + printer.printerName();
        } else {
            // The scale is printer dots per report unit, so the same layout fits any printer
            // resolution.
            const bool ok = paintReport(*doc, painter, printer, printer.resolution() / REPORT_UNITS_PER_INCH, cancel,
                                        paintProgress);
            // The abort has to come while the painter is still active, because end() would finish
            // the job and send on the pages made so far.
            if (!ok && cancel && cancel->load()) printer.abort();
            painter.end();
            if (cancel && cancel->load())
                result.cancelled = true;
            else if (!ok || printer.printerState() == QPrinter::Error)
                result.error = QStringLiteral("Cetak ke printer gagal : ") + printer.printerName();
        }
    }
    result.document = std::move(doc);
    return result;
}

// Applies to every print window from now on; an empty function brings the file dialog back.
void PrintWindow::setPdfFileChooser(PdfFileChooser chooser) { pdfChooser() = std::move(chooser); }

PrintWindow::PrintWindow(const QString& report, ReportRows data, const QStringList& formulaSettings, QWidget* parent)
    : QDialog(parent), report_(report), data_(std::move(data)), formulaSettings_(formulaSettings) {
    setObjectName(QStringLiteral("Cetak"));
    setWindowTitle(CAPTION_CETAK);

    auto* picture = new QLabel(this);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!icon.isNull()) picture->setPixmap(icon.pixmap(48, 48));
    picture->setAccessibleName(QStringLiteral("Gambar cetak"));

    auto* group = new QGroupBox(QStringLiteral(" Output :"), this);
    printer_ = new QRadioButton(QStringLiteral(" &Printer"), group);
    printer_->setToolTip(QStringLiteral("Mencetak langsung ke printer\r\nmenggunakan default printer"));
    screen_ = new QRadioButton(QStringLiteral(" &Layar Monitor"), group);
    screen_->setToolTip(QStringLiteral("Menampilkan cetakan ke layar monitor"));
    pdf_ = new QRadioButton(QStringLiteral(" P&DF"), group);
    pdf_->setToolTip(QStringLiteral("Menyimpan cetakan ke file PDF"));
    printer_->setAccessibleName(QStringLiteral("Printer"));
    screen_->setAccessibleName(QStringLiteral("Layar Monitor"));
    pdf_->setAccessibleName(QStringLiteral("PDF"));
    // Screen is the preset choice and also what outputMode falls back to.
    screen_->setChecked(true);
    auto* options = new QVBoxLayout(group);
    options->addWidget(printer_);
    options->addWidget(screen_);
    options->addWidget(pdf_);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setAccessibleName(QStringLiteral("Kemajuan cetak"));
    progress_->setVisible(false);

    print_ = new QPushButton(QStringLiteral("&Cetak"), this);
    print_->setAccessibleName(QStringLiteral("Cetak"));
    exit_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    exit_->setAccessibleName(QStringLiteral("Keluar"));
    print_->setAutoDefault(true);
    print_->setDefault(true);
    exit_->setAutoDefault(true);
    connect(print_, &QPushButton::clicked, this, &PrintWindow::printNow);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    setTabOrder(printer_, screen_);
    setTabOrder(screen_, pdf_);
    setTabOrder(pdf_, print_);
    setTabOrder(print_, exit_);
    screen_->setFocus();

    // Half-second look at the program's exit flag. While a preview is painting it does nothing, as
    // the paint code is still on the stack and stops itself; a later tick then rejects the
    // preview, which ends its exec(), and closes this window.
    auto* exitWatch = new QTimer(this);
    connect(exitWatch, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM.load() == 0 || previewPainting_) return;
        if (preview_) preview_->reject();
        close();
    });
    exitWatch->start(500);
}

// The worker uses this window and cancel_, so it has to be gone before the members are destroyed.
PrintWindow::~PrintWindow() { stopWorker(); }

std::uint8_t PrintWindow::outputMode() const {
    if (printer_->isChecked()) return OUTPUT_PRINTER;
    if (pdf_->isChecked()) return OUTPUT_PDF;
    return OUTPUT_SCREEN;
}

void PrintWindow::closeEvent(QCloseEvent* event) {
    stopWorker();
    QDialog::closeEvent(event);
}

// Escape ends a dialog through here without a close event, so the worker is stopped in both
// places. A second stopWorker finds no worker and returns at once.
void PrintWindow::reject() {
    stopWorker();
    QDialog::reject();
}

// Blocks the GUI thread until the worker sees the flag. This cannot deadlock, because the worker
// only posts queued calls and never waits for the GUI thread. Clearing worker_ makes jobFinished
// ignore a result that is already queued.
void PrintWindow::stopWorker() {
    if (!worker_) return;
    cancel_ = true;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setRunning(false);
}

void PrintWindow::setRunning(bool running) {
    print_->setEnabled(!running);
    printer_->setEnabled(!running);
    screen_->setEnabled(!running);
    pdf_->setEnabled(!running);
    progress_->setValue(0);
    progress_->setVisible(running);
}

// Everything that may show a dialog happens here on the GUI thread before the worker starts.
// result_ is set to 1 first and stays so when the file choice is cancelled, an obstacle is found
// or the job fails.
void PrintWindow::printNow() {
    if (worker_) return;
    result_ = 1;
    if (!parametersValid(report_, data_)) {
        result_ = 0;
        emit printEnded();
        return;
    }
    PrintJob job;
    job.report = report_;
    job.data = data_;
    job.output = outputMode();
    job.printedAt = QDateTime::currentDateTime();
    job.formulas = parseFormulaSettings(formulaSettings_);
    if (job.output == OUTPUT_PDF) {
        job.pdfPath = askPdfFile(this);
        if (job.pdfPath.isEmpty()) {
            emit printEnded();
            return;
        }
    }
    const QString obstacle = printJobObstacle(job);
    if (!obstacle.isEmpty()) {
        MESSAGEEX(obstacle, CAPTION_CETAK, MSG_EXCLAMATION);
        emit printEnded();
        return;
    }
    // stopWorker leaves the flag raised, so it must be lowered before the next worker starts.
    cancel_ = false;
    setRunning(true);
    const std::uint8_t output = job.output;
    // Called on the worker, while widgets may only be touched on the GUI thread, hence the queued
    // call.
    auto progress = [this](int p) {
        QMetaObject::invokeMethod(this, [this, p] { progress_->setValue(p); }, Qt::QueuedConnection);
    };
    // The job is copied into the thread, so it does not depend on this method's locals. Posting
    // the result is the thread's last step, which keeps the wait in jobFinished short.
    worker_ = QThread::create([this, job, progress, output] {
        const PrintJobResult r = runPrintJob(job, &cancel_, progress);
        QMetaObject::invokeMethod(this, [this, r, output] { jobFinished(r, output); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void PrintWindow::jobFinished(const PrintJobResult& r, std::uint8_t output) {
    if (!worker_) return;  // stopped by the window's close
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setRunning(false);
    if (r.cancelled) {
        emit printEnded();
        return;
    }
    if (!r.error.isEmpty()) {
        MESSAGEEX(r.error, CAPTION_CETAK, MSG_EXCLAMATION);
        emit printEnded();
        return;
    }
    // Only a job that ended without cancel or error records its output as the result.
    result_ = output;
    if (output == OUTPUT_SCREEN && r.document) showPreview(r.document);
    emit printEnded();
}

// Blocks in exec() until the preview closes. The printer is declared before the preview because
// the preview keeps a pointer to it.
void PrintWindow::showPreview(std::shared_ptr<ReportDocument> document) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, *document);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Tavo-SMS"));
    // The preview takes every page at once on this thread: the windows keep being drawn
    // and the exit flag is seen while it does (input goes to the modal preview only).
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, document](QPrinter* target) {
        QPainter painter;
        if (!painter.begin(target)) return;
        // Holds off the exit timer, which can fire inside processEvents below and would otherwise
        // close the preview in the middle of its painting.
        previewPainting_ = true;
        std::atomic<bool> stop{false};
        progress_->setValue(0);
        // The bar shows from 51 pages on; shorter reports paint without it.
        progress_->setVisible(document->pages.size() > 50);
        int lastPercent = -1;
        paintReport(*document, painter, *target, target->resolution() / REPORT_UNITS_PER_INCH, &stop, [&](int percent) {
            if (percent != lastPercent) progress_->setValue(lastPercent = percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (glo::FLAG_EXIT_PROGRAM.load() != 0) stop = true;
        });
        painter.end();
        progress_->setVisible(false);
        previewPainting_ = false;
    });
    // Valid only during exec(), since the preview lives on this stack; the exit timer uses it to
    // reach the open preview.
    preview_ = &preview;
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    preview_ = nullptr;
}

std::uint8_t CETAK(const QString& report, ReportRows data, const QString& formula1, const QString& formula2,
                   const QString& formula3, const QString& formula4, const QString& formula5, const QString& unused,
                   std::uint8_t direct) {
    // A call from another thread is repeated on the GUI thread. Capturing by reference works
    // because the blocking call keeps this frame alive until the answer is in r.
    if (qApp && QThread::currentThread() != qApp->thread()) {
        std::uint8_t r = 0;
        QMetaObject::invokeMethod(
            qApp, [&] { r = CETAK(report, data, formula1, formula2, formula3, formula4, formula5, unused, direct); },
            Qt::BlockingQueuedConnection);
        return r;
    }
    const QStringList formulas{formula1, formula2, formula3, formula4, formula5};
    if (direct == 0) {
        PrintWindow window(report, std::move(data), formulas);
        window.exec();
        return window.result();
    }
    if (!parametersValid(report, data)) return 0;
    PrintJob job;
    job.report = report;
    job.data = std::move(data);
    job.output = OUTPUT_PRINTER;
    job.printedAt = QDateTime::currentDateTime();
    job.formulas = parseFormulaSettings(formulas);
    const QString obstacle = printJobObstacle(job);
    if (!obstacle.isEmpty()) {
        MESSAGEEX(obstacle, CAPTION_CETAK, MSG_EXCLAMATION);
        return 1;
    }
    // The pages are made on a worker; the program's windows keep answering meanwhile.
    PrintJobResult result;
    // The worker uses job, result and cancel by reference, so this function must not return before
    // wait() below.
    std::atomic<bool> cancel{false};
    QEventLoop loop;
    QThread* worker = QThread::create([&] { result = runPrintJob(job, &cancel); });
    // The finished signal comes from the worker thread and is queued to the loop, so a quit sent
    // before exec() starts is not lost.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer exitWatch;
    QObject::connect(&exitWatch, &QTimer::timeout, [&] {
        if (glo::FLAG_EXIT_PROGRAM.load() != 0) cancel = true;
    });
    exitWatch.start(500);
    worker->start();
    if (!worker->isFinished()) loop.exec();
    // Reading result is allowed only after this wait, when the worker can no longer write it.
    worker->wait();
    delete worker;
    // A cancelled job has no error text, so it ends without a message.
    if (!result.error.isEmpty()) MESSAGEEX(result.error, CAPTION_CETAK, MSG_EXCLAMATION);
    return 1;
}

}  // namespace tavo

// The windows "Compressing...." and "Extracting.....": two progress bars while the zip
// work runs on a thread of its own.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "common/glo.h"
#include "services/zip_folder.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Widgets may be used only on the application's own thread, so a call from another thread, without
// an application object or in headless mode gets no window.
bool onGuiWithDisplay() {
    return qApp && QThread::currentThread() == qApp->thread() && !messageHeadless();
}

// Runs work on a thread while a modal window shows its two progress values.
ZipOutcome runWithWindow(const QString& title, const std::function<ZipOutcome(const ZipProgress&)>& work) {
    std::atomic<bool> cancel{false};
    // The worker thread writes these values and the timer on the window's thread reads them. Being
    // atomic, they need no lock, and the worker never touches a widget.
    std::atomic<long> step{0}, steps{0}, done{0}, total{0};
    std::atomic<bool> finished{false};
    ZipProgress progress;
    progress.cancel = &cancel;
    progress.report = [&](long s, long ss, long d, long t) {
        step = s;
        steps = ss;
        done = d;
        total = t;
    };
    // Without a window the work runs right here on the caller's thread, and its outcome is
    // returned directly.
    if (!onGuiWithDisplay()) return work(progress);

    QDialog window;
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    auto* files = new QProgressBar(&window);
    files->setAccessibleName(QStringLiteral("File"));
    auto* bytes = new QProgressBar(&window);
    bytes->setAccessibleName(QStringLiteral("Proses"));
    layout->addWidget(files);
    layout->addWidget(bytes);
    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* stop = buttons->addButton(QStringLiteral("&Batal"), QDialogButtonBox::RejectRole);
    stop->setAccessibleName(QStringLiteral("Batal"));
    layout->addWidget(buttons);
    QObject::connect(stop, &QPushButton::clicked, &window, [&] {
        cancel = true;
        stop->setEnabled(false);
    });
    window.setMinimumWidth(360);

    ZipOutcome outcome;
    // The outcome is stored before finished is set, and it is read only after join(), so the two
    // threads never use it at once.
    std::thread worker([&] {
        outcome = work(progress);
        finished = true;
    });
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        if (glo::FLAG_EXIT_PROGRAM) cancel = true;
        // Until the first report steps is 0, and a range of 0 to 0 makes the bar show a busy
        // animation. Later, file 3 of 12 gives the range 0 to 12 and the value 3.
        files->setRange(0, int(steps.load()));
        files->setValue(int(step.load()));
        bytes->setRange(0, int(total.load()));
        bytes->setValue(int(done.load()));
        if (finished) window.accept();
    });
    // The window cannot be closed while the work runs: the close box cancels instead.
    QObject::connect(&window, &QDialog::rejected, &window, [&] { cancel = true; });
    timer.start();
    // exec() returns either because the timer saw finished and accepted the window, or because the
    // user dismissed it. In the second case the work is told to cancel, and events are processed
    // until it has really ended. If the work ends just before exec() starts, the next timer tick
    // still closes the window.
    while (!finished) {
        window.exec();
        if (!finished) cancel = true;
        while (!finished) QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The worker uses local variables of this function by reference, so it must have ended before
    // they go out of scope.
    worker.join();
    return outcome;
}

}  // namespace

std::uint8_t ZIP_FOLDER(const QString& folder, const QString& zipFile, const QString& password, const QString& comment) {
    const ZipOutcome o = runWithWindow(QStringLiteral("Compressing...."), [&](const ZipProgress& p) {
        return zipFolder(folder, zipFile, password, comment, p);
    });
    if (o.result != 0) {
        QString name = zipFile;
        while (name.endsWith(u' ')) name.chop(1);
        WRITE_LOG(QStringLiteral("Zip_Folder Error"));
        WRITE_LOG(o.error);
        MESSAGEEX(QStringLiteral("An error prevented zipping files to ") + name +
                      QStringLiteral("\r\nAn internal errorcode of ") + QString::number(o.code) +
                      QStringLiteral(" was reported.\r\nIf the error persists, delete the zip file and run the process again."),
                  QStringLiteral("Zip Error"), MSG_EXCLAMATION);
    }
    return o.result;
}

std::uint8_t UNZIP_TO_FOLDER(const QString& folder, const QString& zipFile, const QString& password) {
    const ZipOutcome o = runWithWindow(QStringLiteral("Extracting....."), [&](const ZipProgress& p) {
        return unzipToFolder(folder, zipFile, password, p);
    });
    // A failure is only logged here, with no message box as in ZIP_FOLDER, so the caller has to
    // look at the returned value.
    if (o.result != 0) {
        WRITE_LOG(QStringLiteral("Unzip_To_Folder Error"));
        WRITE_LOG(o.error);
    }
    return o.result;
}

}  // namespace tavo

// jexo: queues SMS, pings hosts and forces a cache rebuild for scripts.
#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "cmdline/jexo.h"
#include "common/db.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace {

// A set QT_QPA_PLATFORM decides alone: with "offscreen" the answer is false even if DISPLAY is
// ":0".
bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) return platform != "offscreen" && platform != "minimal";
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// Reads the raw argv because the answer selects the application class, before any arguments() list
// exists.
bool dialogAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).trimmed().compare(QLatin1String("-dialog=show"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Must accept the same words as run(); a FORCE spelling known only there would get no QApplication
// and so no window.
bool forceCommand(int argc, char** argv) {
    if (argc < 2) return false;
    const QString word = QString::fromLocal8Bit(argv[1]).trimmed().toUpper();
    return word == QLatin1String("FORCE") || word == QLatin1String("/FORCE");
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = displayAvailable();
    const bool windows = dialogAsked(argc, argv) && display;
    // FORCE asks in its window whenever there is a display.
    const bool widgets = windows || (display && forceCommand(argc, argv));
    // Widgets need a QApplication, which ends the process when it cannot reach a display; the
    // plain core application lets scripts run without one.
    std::unique_ptr<QCoreApplication> app;
    if (widgets) app = std::make_unique<QApplication>(argc, argv);
    else app = std::make_unique<QCoreApplication>(argc, argv);
    // Follows windows, not widgets: FORCE without -dialog=show opens its question but leaves the
    // message mode Headless.
    tavo::setMessageMode(windows ? tavo::MessageMode::Dialog : tavo::MessageMode::Headless);

    tavo::GET_EQUATE_WINDOWS_OS();
    tavo::INISIALISASI_FILENAME_AND_PATH();
    tavo::SETPATH_TO_APPDATA();

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Passes widgets as the display flag, so env.display is true only when a QApplication exists
    // to carry a window.
    tavo::jexo::Environment env = tavo::jexo::defaultEnvironment(&out, &err, widgets);
    const int status = tavo::jexo::run(app->arguments().mid(1), env);
    // Runs after each command, while app still exists.
    tavo::closeThreadDb();
    return status;
}

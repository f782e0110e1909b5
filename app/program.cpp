#include "app/program.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/installation_settings.h"
#include "app/settings_load.h"
#include "shell/sound_player.h"
#include "app/startup.h"
#include "app/thread_start.h"
#include "app/windows/main_window.h"
#include "app/windows/pending_windows.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "database/kespon.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "importexport/backup_restore.h"
#include "services/instance_lock.h"
#include "services/ulk.h"
#include "shell/zarn.h"
#include "utility/library_registry.h"
#include "utility/vum.h"
#include "utility/windows/popup_tray.h"

#include "modem/kiz.h"
#include "modem/notifier.h"
#include "masking/mask.h"
#include "autoreply/lomitar.h"
#include "web/fep.h"

namespace tavo {
namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> terminationRequested{false};

void onTerminationSignal(int) {
    terminationRequested.store(true);
    const char c = 1;
    [[maybe_unused]] const ssize_t w = ::write(signalPipe[1], &c, 1);
}

// Termination signals are caught from before the database server starts, so that a stop
// during start-up still ends the server this run started.
void catchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void restoreTerminationSignals() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

// Without a display the program runs on the offscreen platform (no tray, pop-ups logged).
void chooseDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The engine's events, received on the GUI thread.
void installNotifiers() {
    const auto events = kiz::engineEvents();
    QObject::connect(events.get(), &kiz::EngineEvents::soundRequested, qApp,
                     [](const QString& path) { playSoundFile(path); });
    QObject::connect(events.get(), &kiz::EngineEvents::popupRequested, qApp,
                     [](const QString& title, const QString& text) { POPUP_TRAY(title, text, QStringLiteral("1")); });
    QObject::connect(events.get(), &kiz::EngineEvents::inboxDetailRequested, qApp, &openInboxDetailWindow);
    kiz::setEngineNotifier(events);
    setMaskingNotifier([](const QString& title, const QString& text, const QString& kind) {
        if (kind == QLatin1String("error")) POPUP_TRAY_ERROR_MODEM_MASKING({}, text);
        else POPUP_TRAY(title, text, kind);
    });
    kiz::setMaskingAccountWindow([](const QString& flag) { KONFIGURASI_AKUN_MASKING(flag); });
}

// The orderly shut-down on a thread of its own, so the window keeps its event loop;
// the program quits once it has finished.
class ShutdownRunner {
public:
    void request() {
        if (started_.exchange(true)) return;
        thread_ = std::thread([] {
            SHUTDOWN_PROGRAM();
            closeThreadDb();
            // exit(), not quit(): quit() asks the windows first, and the main window refuses until now.
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
    }
    // After the event loop: a shut-down that never started runs here; one that runs is awaited.
    void finish() {
        if (!started_.exchange(true)) SHUTDOWN_PROGRAM();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> started_{false};
    std::thread thread_;
};

// Windows still open when the event loop has ended (detail windows, notices) are closed
// and deleted before the libraries end.
void closeRemainingWindows(const QWidget* mainWindow) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mainWindow && w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runMainWindow(QElapsedTimer& sinceStart) {
    ShutdownRunner shutdown;
    MainWindow window([&shutdown] { shutdown.request(); });

    // Termination signals take the road of the tray menu's exit.
    if (signalPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
        QObject::connect(notifier, &QSocketNotifier::activated, &window, [&shutdown] {
            char c;
            [[maybe_unused]] const ssize_t r = ::read(signalPipe[0], &c, 1);
            WRITE_LOG(QStringLiteral("Termination signal: orderly shut-down"));
            shutdown.request();
        });
    }

    glo::IMAGE_ABOUT.set(GET_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT")).left(254));
    glo::IMAGE_SPLASH.set(GET_KONFIGURASI_TAVO(QStringLiteral("IMGSPLASH")).left(254));
    auto* splash = new SplashWindow;
    splash->show();

    for (CacheKind kind : ALL_CACHE_KINDS) {
        CacheFile f(kind);
        f.open();
    }
    SET_GLOBAL_KONFIGURASI();
    loadInstallationSettings();
    // A restore that brings back the settings table makes them this run's.
    setRestoreSettingsHook([] { loadSettings([](const QString& key) { return GET_KONFIGURASI_TAVO(key); }, settingsContext()); });
    MASKING_LOAD_GATEWAYS();
    SET_GLOBAL_QUEUE_MODEM(0);
    PROSES_QUEUE_SMS_SPAM();
    installNotifiers();

    std::unique_ptr<BackgroundThreads> threads = makeSystemThreads();
    ShutdownJoins joins;
    joins.modemThreads = [t = threads.get()](std::chrono::milliseconds ms) { return t->joinModemThreads(ms); };
    joins.workers = [t = threads.get()](std::chrono::milliseconds ms) { return t->joinWorkers(ms); };
    setShutdownJoins(joins);
    START_THREAD_ALL(*threads);
    START_DATABASE_WATCH([](const QString& text) { POPUP_TRAY(QStringLiteral("Tavo-SMS"), text, QStringLiteral("4")); });

    window.show();
    window.openStep();
    START_WEBSERVER_IF_WANTED();
    splash->raise();
    WRITE_LOG(QStringLiteral("Start-up to main window: %1 ms").arg(sinceStart.elapsed()));

    QApplication::exec();
    closeRemainingWindows(&window);
    shutdown.finish();
    STOP_DATABASE_WATCH();
    setShutdownJoins({});
    return 0;
}

}  // namespace

void openInboxDetailWindow(qlonglong idInbox, bool bigFont) {
    // Locked meanwhile: no detail window.
    if (glo::FLAG_PROGRAM_LOCK.load() != 0) return;
    openWindow(kiz::inboxDetailWindowName(bigFont), {QStringLiteral("1"), QString::number(idInbox), QString()});
}

void initLibraries() {
    registerPendingWindows();
    registerProgramLibraries();
    initRegisteredLibraries();
}

void killLibraries() { killRegisteredLibraries(); }

int runProgram(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    chooseDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavo-SMS"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Without a display the messages are printed.
    setHeadlessMessageSink([](const QString& caption, const QString& message) {
        QString text = message;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::printf("%s: %s\n", qPrintable(caption), qPrintable(text));
        std::fflush(stdout);
    });

    initLibraries();
    catchTerminationSignals();
    ProgramLock lock;
    int rc = 0;
    switch (STARTUP_PROGRAM(QApplication::arguments().mid(1), lock, &terminationRequested)) {
        case StartupResult::Ready: rc = runMainWindow(sinceStart); break;
        case StartupResult::Ended: rc = 0; break;
        case StartupResult::Failed: rc = 1; break;
    }
    killLibraries();
    closeThreadDb();
    STOP_DATABASE_WATCH();
    STOP_DATABASE_SERVICE();
    restoreTerminationSignals();
    if (lock.held()) WRITE_LOG(QStringLiteral("Tavo-SMS ended"));
    lock.release();
    return rc;
}

}  // namespace tavo

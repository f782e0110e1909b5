/*
 * Keeps at most one hidden web server window and starts, finds and stops it for the rest of the
 * program. The settings come from the program INI, with the defaults of WebSettings for what is
 * absent or out of range. All the functions share one guarded pointer to the window.
 */
#include "web/fep.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <atomic>

#include "common/ini_file.h"
#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/windows/exit_close.h"
#include "web/windows/web_server_window.h"

namespace tavo {
namespace {

std::atomic<bool> initialised{false};
// Turns null by itself when the window is deleted, also by its own close, so a later start opens a
// new one.
QPointer<WebServerWindow> serverWindow;

// The bounds are inclusive. A port of "70000" or "abc" gives the fallback, here the default 88.
int numberOr(const QString& text, int fallback, int low, int high) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? n : fallback;
}

}  // namespace

WebSettings readWebSettings(const QString& iniPath) {
    const IniFile ini(iniPath);
    const QString section = QStringLiteral("web");
    WebSettings s;
    s.start = ini.value(section, QStringLiteral("start")).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    const QString address = ini.value(section, QStringLiteral("address")).trimmed();
    if (!address.isEmpty()) s.address = address;
    s.port = numberOr(ini.value(section, QStringLiteral("port")), s.port, 0, 65535);
    s.maxConnections = numberOr(ini.value(section, QStringLiteral("max_connections")), s.maxConnections, 0, 100000);
    s.logging = numberOr(ini.value(section, QStringLiteral("logging")), s.logging, 0, 2);
    return s;
}

WebServerWindow* openWebServer(const WebSettings& settings) {
    // An open window is returned as it is; the new settings are not applied to it.
    if (serverWindow) return serverWindow;
    auto* window = new WebServerWindow(settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    serverWindow = window;
    return window;  // stays hidden
}

void WEBSERVER() {
    if (serverWindow) return;
    openWebServer(readWebSettings(programIniPath()));
}

WebServerWindow* webServerWindow() { return serverWindow; }

void STOP_WEBSERVER() {
    // Deleted directly instead of closed, so the window is gone when this returns.
    if (serverWindow) delete serverWindow.data();
}

void START_WEBSERVER_IF_WANTED() {
    if (readWebSettings(programIniPath()).start) WEBSERVER();
}

void MAIN_WEB() {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Caption"));
    window.resize(320, 200);
    closeOnExitFlag(&window);
    window.exec();
}

namespace fep {

QString pageName(const QUrl& url) {
    const QString path = url.path();
    // "/a/Index.HTM" gives "index.htm"; a path ending in "/" gives an empty name, which counts as
    // the index page.
    return path.mid(path.lastIndexOf(u'/') + 1).toLower().trimmed();
}

bool isIndexPage(const QString& name) {
    return name.isEmpty() || name == QLatin1String("index") || name == QLatin1String("index.htm") ||
           name == QLatin1String("index.html");
}

QString escapeControls(const QString& text) { return escapeLogControls(text, true); }

}  // namespace fep

void FEP_INIT() {
    if (initialised.exchange(true)) return;
}

void FEP_KILL() {
    // Without an earlier FEP_INIT nothing is stopped; the exchange lets one of several callers
    // through.
    if (!initialised.exchange(false)) return;
    STOP_WEBSERVER();
}

}  // namespace tavo

#pragma once
// Web server: a small HTTP server that answers its index page and nothing else. It runs
// only where the program INI switches it on ([web] start=Y); it has no login, so it
// listens on 127.0.0.1 unless told otherwise.
#include <QString>
#include <QUrl>

namespace tavo {

// [web] section of tavo-sms.INI.
struct WebSettings {
    bool start = false;                  // "start": "Y" starts the server after start-up
    QString address = QStringLiteral("127.0.0.1");  // "address"
    int port = 88;                       // "port" (0: any free port)
    int maxConnections = 30;             // "max_connections": open connections served at once; 0 no limit
    int logging = 1;                     // "logging": 0 none, 1 the window's list, 2 the list and a file
};
WebSettings readWebSettings(const QString& iniPath);

class WebServerWindow;

// Opens the hidden server window with the [web] settings of the program INI, on the GUI
// thread; does nothing when it is open already. A failed listen is logged and shown.
void WEBSERVER();
// The same with given settings; returns the open window (also when it could not listen).
WebServerWindow* openWebServer(const WebSettings& settings);
// The open server window, nullptr when none.
WebServerWindow* webServerWindow();
// Closes the server window (stops listening) when one is open.
void STOP_WEBSERVER();
// After start-up: WEBSERVER() when [web] start=Y, otherwise nothing.
void START_WEBSERVER_IF_WANTED();

// The library's own main window: empty, shown until it is closed.
void MAIN_WEB();

namespace fep {
// Page name of a request: the path's last segment, lower case, blanks at both ends removed.
QString pageName(const QUrl& url);
// Whether that name is the index page ("", "index", "index.htm", "index.html").
bool isIndexPage(const QString& name);
// text with backslashes and control characters written as escapes ("\r", "\n", "\x1b").
QString escapeControls(const QString& text);
}  // namespace fep

// Library lifetime: once per process. KILL closes the server window.
void FEP_INIT();
void FEP_KILL();

}  // namespace tavo

#pragma once
// The web server's window, kept hidden: it owns the server and shows its log and the
// last GET and POST request texts.
#include <QWidget>

#include "web/fep.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tavo {
namespace fep {
class HttpServer;
class LimitedTcpServer;
}  // namespace fep

class WebServerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_LOG_ROWS = 500;
    static constexpr int MAX_DESCRIPTION = 4096;
    static constexpr int SHOWN_DESCRIPTION = 255;

    explicit WebServerWindow(const WebSettings& settings, QWidget* parent = nullptr);
    ~WebServerWindow() override;

    bool listening() const;
    quint16 port() const;  // the port listened on, 0 when not listening
    int openConnections() const;

    // A row at the top of the log (and a line in the log file with logging 2); nothing
    // with logging 0. An empty ip is shown as the port number.
    void addLog(const QString& ip, const QString& description);
    int logRows() const;
    // Full description of a log row (row 0 the newest).
    QString logDescription(int row) const;
    // Text the list shows for that row's description.
    QString shownDescription(int row) const;
    QString lastGet() const;
    QString lastPost() const;
    // The file logging 2 writes ("" otherwise).
    QString logFilePath() const { return logFile_; }
    // "Clear": empties the log list and both request texts.
    void clear();

private:
    void request(const QString& ip, const QString& text);
    void showRow();
    void writeLogFile(const QString& ip, const QString& description);

    WebSettings settings_;
    fep::HttpServer* http_ = nullptr;
    fep::LimitedTcpServer* tcp_ = nullptr;
    QTreeWidget* log_ = nullptr;
    QPlainTextEdit* lastGet_ = nullptr;
    QPlainTextEdit* lastPost_ = nullptr;
    QPushButton* clear_ = nullptr;
    QString logFile_;
};

}  // namespace tavo

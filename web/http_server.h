#pragma once
// The HTTP side of the web server: a TCP server that serves a limited number of open
// connections and answers the rest "Server Busy", and the request handler.
#include <QAbstractHttpServer>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace tavo::fep {

// Hands each connection to the HTTP server while fewer than the limit are open; a
// connection beyond it gets 500 "Server Busy" once its request head has arrived.
class LimitedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit LimitedTcpServer(int maxConnections, QObject* parent = nullptr);
    int openConnections() const { return open_; }
    // Called with the peer's address for every connection answered busy.
    std::function<void(const QString& ip)> onBusy;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void answerBusy(QTcpSocket* socket);

    int max_;
    int open_ = 0;
};

// One request as the log shows it: the request line, the headers and the body.
QString requestText(const QHttpServerRequest& request);

class HttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit HttpServer(QObject* parent = nullptr) : QAbstractHttpServer(parent) {}
    // Called with the peer's address and the request text before the answer goes out.
    std::function<void(const QString& ip, const QString& text)> onRequest;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;
};

}  // namespace tavo::fep

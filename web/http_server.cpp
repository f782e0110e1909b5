/*
 * Limits the number of open connections and answers HTTP requests with a fixed index page or a
 * 404. A connection over the limit never reaches the request handling: it gets a short busy answer
 * and is closed. The onBusy and onRequest hooks receive the peer and, for a request, its text
 * before the answer is written.
 */
#include "web/http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>

#include "web/fep.h"

namespace tavo::fep {
namespace {

constexpr qsizetype MAX_TEXT = 4096;
constexpr qsizetype MAX_BUSY_HEAD = 16 * 1024;
constexpr int BUSY_WAIT_MS = 2000;

QString peer(const QHostAddress& address) {
    // An IPv4 address mapped into IPv6 is shown in its plain dotted form.
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    return (v4 ? QHostAddress(ip4) : address).toString().left(30);
}

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
        case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
        case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
        case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
        case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
        case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
        case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
        default: return QStringLiteral("UNKNOWN");
    }
}

}  // namespace

LimitedTcpServer::LimitedTcpServer(int maxConnections, QObject* parent) : QTcpServer(parent), max_(maxConnections) {}

void LimitedTcpServer::incomingConnection(qintptr socketDescriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // A limit of 0 means none. With a limit of 2, the third connection is turned away while two
    // sockets still exist.
    if (max_ > 0 && open_ >= max_) {
        answerBusy(socket);
        return;
    }
    ++open_;
    // The count falls when the socket object is destroyed, not at the disconnect. Refused sockets
    // are not counted.
    connect(socket, &QObject::destroyed, this, [this] { --open_; });
    // An override of incomingConnection has to queue the socket itself, or the server would never
    // hand it out.
    addPendingConnection(socket);
}

void LimitedTcpServer::answerBusy(QTcpSocket* socket) {
    if (onBusy) onBusy(peer(socket->peerAddress()));
    // Shared pointers, because the callbacks run after this function has returned.
    auto head = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    auto answer = [socket, answered] {
        // Both the arriving head and the timer can call this; only the first one writes.
        if (*answered) return;
        *answered = true;
        const QByteArray body = "Server Busy, try again shortly";
        socket->write("HTTP/1.1 500 Server Busy\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Pending bytes are still sent before the connection closes.
        socket->disconnectFromHost();
    };
    // The answer waits for the request head, so the client is not reset before it reads it.
    connect(socket, &QTcpSocket::readyRead, socket, [socket, head, answer] {
        // The head may come in pieces, so it is collected until its blank line or more than 16 KB.
        head->append(socket->readAll());
        if (head->contains("\r\n\r\n") || head->size() > MAX_BUSY_HEAD) answer();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A client that sends nothing is answered after two seconds. With the socket as context, the
    // timer is dropped when the socket is gone.
    QTimer::singleShot(BUSY_WAIT_MS, socket, answer);
}

QString requestText(const QHttpServerRequest& request) {
    QString text = methodName(request.method()) + u' ' +
                   QString::fromUtf8(request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)) +
                   QStringLiteral("\r\n");
    for (const auto& h : request.headers())
        text += QString::fromUtf8(h.first) + QStringLiteral(": ") + QString::fromUtf8(h.second) + QStringLiteral("\r\n");
    const QByteArray body = request.body();
    // Cut before decoding, so a large body is not converted in full. The final cut covers the
    // whole text, so long headers leave less room for the body.
    if (!body.isEmpty()) text += QStringLiteral("\r\n") + QString::fromUtf8(body.left(MAX_TEXT));
    return text.left(MAX_TEXT);
}

bool HttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (onRequest) onRequest(peer(request.remoteAddress()), requestText(request));
    QHttpServerResponder responder = makeResponder(request, socket);
    if (isIndexPage(pageName(request.url())))
        responder.write(QByteArrayLiteral("Hello World."), QByteArrayLiteral("text/html"));
    else
        responder.write(QByteArrayLiteral("404 Not Found"), QByteArrayLiteral("text/html"),
                        QHttpServerResponder::StatusCode::NotFound);
    // True tells Qt the request was handled, so missingHandler is not called for it.
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

}  // namespace tavo::fep

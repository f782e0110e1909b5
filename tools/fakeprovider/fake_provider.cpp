/*
 * Answers HTTP requests on the local host the way several SMS gateways would, so that client code
 * can run without a real one. start() puts a QTcpServer on a thread of its own, where accept()
 * gathers bytes up to the blank line and handle() parses the request line, records the request and
 * sends the reply. A reply queued for the path comes first, then a fixed one for it, then the
 * built-in answer. Setters and getters run on the caller's thread and share this state with the
 * server thread under one mutex.
 */
#include "tools/fakeprovider/fake_provider.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

namespace tavo::fakeprovider {

// With a repeated key the first value wins. A missing key gives an empty string, so callers treat
// absent and empty alike.
QString Request::value(const QString& key) const {
    for (const auto& kv : query)
        if (kv.first == key) return kv.second;
    return {};
}

namespace {

QByteArray md5(const QString& s) { return QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex(); }

// Content-Length counts bytes, not characters. Any status besides 200 and 404 gets the reason
// "Internal Server Error".
QByteArray httpResponse(int status, const QByteArray& body) {
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

class FakeProvider::Impl {
public:
    // Guards the fields from user down to nextMaskingId, which both threads touch. Server and port
    // are set up inside start() instead.
    mutable std::mutex mutex;
    QString user, password;
    QByteArray w2sBalance = "12,500 IDR";
    QByteArray maskingBalance = "1500";
    QMap<QString, QByteArray> reports;
    QMap<QString, QList<Reply>> queued;
    QMap<QString, Reply> always;
    QList<Request> requests;
    QList<SentSms> sent;
    // Advances only when a send is accepted. The first one here is answered "1701, 1000001", the
    // first masking send "47".
    long nextW2sId = 1000001;
    long nextMaskingId = 47;

    QThread thread;
    QTcpServer* server = nullptr;
    quint16 port = 0;

    // Chooses the answer of one request (under the lock).
    Reply answer(const Request& r) {
        // A used-up queue stays in the map as an empty list, hence the isEmpty test before
        // takeFirst. Replies set from outside skip builtIn, so such a send is neither recorded in
        // sent nor given a reference.
        if (auto it = queued.find(r.path); it != queued.end() && !it->isEmpty()) return it->takeFirst();
        if (auto it = always.find(r.path); it != always.end()) return *it;
        return Reply::text(builtIn(r));
    }

    // Without a configured user any login is accepted.
    bool accountOk(const QString& u, const QString& p) const { return user.isEmpty() || (u == user && p == password); }
    // The digest covers user, password and extra: the recipient for a send, nothing for a balance
    // query. A digest made for one number therefore fails for another. Without a configured user
    // any non-empty auth will do.
    bool digestOk(const Request& r, const QString& extra) const {
        if (user.isEmpty()) return !r.value("auth").isEmpty();
        return r.value("username") == user && r.value("auth").toLatin1() == md5(user + password + extra);
    }

    QByteArray builtIn(const Request& r) {
        const QString& p = r.path;
        if (p == "/web2sms/api/ceksaldo.aspx") return digestOk(r, {}) ? "1701 " + w2sBalance : "1702";
        if (p == "/web2sms/api/sendSMS.aspx") {
            // The checks run in a fixed order, so a request lacking both message and recipient
            // gets 1706, not 1707.
            if (!digestOk(r, r.value("mobile"))) return "1702";
            if (r.value("message").isEmpty()) return "1706";
            if (r.value("mobile").isEmpty()) return "1707";
            const QString ref = QString::number(nextW2sId++);
            sent.append({p, r.value("username"), r.value("mobile"), r.value("message"), ref});
            return "1701, " + ref.toLatin1();
        }
        if (p == "/web2sms/api/report.aspx") {
            const QString id = r.value("msgid");
            // A report set by the test wins, even for a reference that was never sent. Otherwise
            // the reference must come from a send on this same gateway, which the path prefix
            // checks.
            if (reports.contains(id)) return reports.value(id);
            for (const SentSms& s : sent)
                if (s.reference == id && s.path.startsWith("/web2sms")) return "SENT";
            return "1713";
        }
        if (p == "/masking/balance.php")
            return accountOk(r.value("username"), r.value("password")) ? maskingBalance + ",saldo" : "sorry anda tidak punya akses";
        if (p == "/masking/send.php") {
            if (!accountOk(r.value("username"), r.value("password"))) return "-1";
            if (r.value("message").isEmpty() || r.value("hp").isEmpty()) return "-5";
            const QString ref = QString::number(nextMaskingId++);
            sent.append({p, r.value("username"), r.value("hp"), r.value("message"), ref});
            return ref.toLatin1();
        }
        if (p == "/masking/report.php") {
            const QString id = r.value("rpt");
            if (reports.contains(id)) return reports.value(id);
            for (const SentSms& s : sent)
                if (s.reference == id && s.path.startsWith("/masking")) return "success send";
            return "report tdk ketemu";
        }
        if (p == "/bulkcredit.aspx") return accountOk(r.value("apiusername"), r.value("apipassword")) ? "2500" : "-100";
        if (p == "/velko_balance.php") return accountOk(r.value("un"), r.value("pwd")) ? "2500" : "-1001";
        if (p == "/api/command") return accountOk(r.value("username"), r.value("password")) ? "2500" : "-5";
        // A null body marks an unknown path, and handle() turns it into a 404.
        return {};
    }

    void handle(QTcpSocket* socket, const QByteArray& head) {
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        if (line.size() < 2) {
            socket->abort();
            return;
        }
        Request req;
        req.target = QString::fromLatin1(line.at(1));
        const int q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        if (q >= 0) {
            // Decode as a form: '+' stands for a blank.
            QString raw = req.target.mid(q + 1);
            // Has to happen before decoding, so that an encoded plus survives: "a%2Bb+c" becomes
            // "a+b c".
            raw.replace('+', QStringLiteral("%20"));
            req.query = QUrlQuery(raw).queryItems(QUrl::FullyDecoded);
        }
        Reply reply;
        bool known = true;
        {
            // Held only while recording and choosing, not while writing to the socket. The request
            // is recorded before its reply goes out, so a client that has its answer also finds
            // the request in requests().
            std::lock_guard lock(mutex);
            requests.append(req);
            reply = answer(req);
            // Only a null body counts as unknown; an empty one that is not null is still sent with
            // 200.
            known = reply.kind != Reply::Kind::Body || !reply.body.isNull();
        }
        switch (reply.kind) {
            case Reply::Kind::Body:
                socket->write(known ? httpResponse(200, reply.body) : httpResponse(404, "Not Found"));
                // Closes only after the pending bytes are written, unlike abort(), which Drop uses
                // to cut the connection without an answer.
                socket->disconnectFromHost();
                break;
            case Reply::Kind::Slow:
                // The socket is the timer's context: if the client leaves early and the socket is
                // deleted, the delayed reply is dropped with it.
                QTimer::singleShot(reply.delayMs, socket, [socket, body = reply.body] {
                    socket->write(httpResponse(200, body));
                    socket->disconnectFromHost();
                });
                break;
            case Reply::Kind::Drop: socket->abort(); break;
            case Reply::Kind::Garbage:
            {
                static const char junk[] = "\x16\x03\x01garbage\xff\xfe no http here\r\n\r\n";
                // The length leaves out the terminating zero of the literal.
                socket->write(junk, sizeof junk - 1);
            }
                socket->disconnectFromHost();
                break;
            case Reply::Kind::HttpError:
                socket->write(httpResponse(reply.status, reply.body));
                socket->disconnectFromHost();
                break;
            case Reply::Kind::Empty:
                socket->write(httpResponse(200, {}));
                socket->disconnectFromHost();
                break;
        }
    }

    void accept() {
        // Takes all waiting connections, as several may have queued up by the time the signal is
        // handled.
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // One request per connection. Bytes that arrive after the head, such as a body,
                // are ignored.
                if (socket->property("handled").toBool()) return;
                QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
                // The head may come in pieces, so each socket carries its own unfinished text as a
                // property.
                socket->setProperty("buffer", buffer);
                const int end = static_cast<int>(buffer.indexOf("\r\n\r\n"));
                if (end < 0) {
                    // A head that has not ended after 65536 bytes is given up, which bounds the
                    // buffer.
                    if (buffer.size() > 65536) socket->abort();
                    return;
                }
                socket->setProperty("handled", true);
                handle(socket, buffer.left(end));
            });
        }
    }
};

FakeProvider::FakeProvider() : d_(std::make_unique<Impl>()) {}

FakeProvider::~FakeProvider() {
    if (d_->thread.isRunning()) {
        // The server and its sockets must be deleted on the thread they live on. The blocking call
        // makes sure this is done before the event loop is told to quit.
        QMetaObject::invokeMethod(
            d_->server, [this] { delete d_->server; }, Qt::BlockingQueuedConnection);
        d_->thread.quit();
        d_->thread.wait();
    }
}

bool FakeProvider::start(quint16 port) {
    d_->thread.start();
    d_->server = new QTcpServer;
    // Works because the server has no parent and is not listening yet. Listening starts inside the
    // call below, so its socket belongs to the new thread.
    d_->server->moveToThread(&d_->thread);
    bool ok = false;
    // Blocks until the lambda has run, which is what lets it write to the local ok and makes
    // port() valid on return.
    QMetaObject::invokeMethod(
        d_->server,
        [this, port, &ok] {
            QObject::connect(d_->server, &QTcpServer::newConnection, d_->server, [this] { d_->accept(); });
            ok = d_->server->listen(QHostAddress::LocalHost, port);
            // For port 0 this is the number the system chose. If listening failed it is 0 and
            // start() returns false; the thread keeps running until the destructor ends it.
            d_->port = d_->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

quint16 FakeProvider::port() const { return d_->port; }
QString FakeProvider::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d_->port); }

// An empty user switches the account check off.
void FakeProvider::setAccount(const QString& user, const QString& password) {
    std::lock_guard lock(d_->mutex);
    d_->user = user;
    d_->password = password;
}
void FakeProvider::setWeb2SmsBalance(const QByteArray& text) {
    std::lock_guard lock(d_->mutex);
    d_->w2sBalance = text;
}
void FakeProvider::setMaskingBalance(const QByteArray& text) {
    std::lock_guard lock(d_->mutex);
    d_->maskingBalance = text;
}
void FakeProvider::setReport(const QString& reference, const QByteArray& answer) {
    std::lock_guard lock(d_->mutex);
    d_->reports[reference] = answer;
}
void FakeProvider::queue(const QString& path, const Reply& reply) {
    std::lock_guard lock(d_->mutex);
    d_->queued[path].append(reply);
}
void FakeProvider::setAlways(const QString& path, const Reply& reply) {
    std::lock_guard lock(d_->mutex);
    d_->always[path] = reply;
}
// Brings the built-in answers back. Account, balances and set reports stay as they are.
void FakeProvider::clearOverrides() {
    std::lock_guard lock(d_->mutex);
    d_->queued.clear();
    d_->always.clear();
}
QList<Request> FakeProvider::requests() const {
    // Returns a copy taken under the lock, so the caller can walk it while further requests
    // arrive.
    std::lock_guard lock(d_->mutex);
    return d_->requests;
}
QList<SentSms> FakeProvider::sent() const {
    std::lock_guard lock(d_->mutex);
    return d_->sent;
}
// Leaves the sent messages and the reference counters alone, so later references keep counting up.
void FakeProvider::clearRequests() {
    std::lock_guard lock(d_->mutex);
    d_->requests.clear();
}

}  // namespace tavo::fakeprovider

/*
 * Runs one blocking HTTP GET and sorts its outcome into a page or a NETERR_* number with a short
 * text. fetch checks the address, starts the request on a network manager kept between calls, and
 * waits in a local event loop that the reply, the deadline or the program's exit flag can end.
 * Whichever ended it, the reply is then judged once and deleted before the return.
 */
#include "masking/http_client.h"

#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/glo.h"
#include "masking/mask.h"

namespace tavo::mask {
namespace {

int clientErrorOf(QNetworkReply::NetworkError e) {
    switch (e) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            return NETERR_CONNECT;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProxyConnectionClosedError:
            return NETERR_DROPPED;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
        // The transfer time-out set in fetch aborts the reply, which Qt reports as a cancelled
        // operation, so this counts as a time-out.
        case QNetworkReply::OperationCanceledError:
            return NETERR_TIMEOUT;
        default:
            return NETERR_PROTOCOL;
    }
}

// Qt's error class ("RemoteHostClosedError"): its error string holds the whole address,
// credentials and message included, so it never leaves this file.
QString errorClass(QNetworkReply::NetworkError e) {
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(e);
    return key ? QString::fromLatin1(key) : QStringLiteral("NetworkError %1").arg(int(e));
}

}  // namespace

HttpClient::HttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {}
HttpClient::~HttpClient() = default;

FetchResult HttpClient::fetch(const QString& url) {
    // Created at the first fetch, not in the constructor: a QObject belongs to the thread that
    // creates it, and that must be the fetching thread.
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    FetchResult result;
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.scheme().isEmpty() || target.host().isEmpty()) {
        result.clientError = NETERR_CONNECT;
        result.errorText = QStringLiteral("Invalid address");
        return result;
    }
    QNetworkRequest request(target);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Limits a silence in the transfer; the deadline timer below limits the whole request, so a
    // page that trickles in cannot hold the caller longer.
    request.setTransferTimeout(timeoutMs_);

    QNetworkReply* reply = manager_->get(request);
    QEventLoop loop;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Shut-down does not wait for the time-out.
    bool exiting = false;
    QTimer exitCheck;
    QObject::connect(&exitCheck, &QTimer::timeout, &loop, [&] {
        if (glo::FLAG_EXIT_PROGRAM.load()) {
            exiting = true;
            loop.quit();
        }
    });
    exitCheck.start(100);
    deadline.start(timeoutMs_);
    // A reply that is already finished sends no further signal, and the loop would run on until
    // the deadline.
    if (!reply->isFinished()) loop.exec();

    // A reply that finished just as a timer fired is still read below. An exit is reported as a
    // time-out.
    if ((timedOut || exiting) && !reply->isFinished()) {
        reply->abort();
        result.clientError = NETERR_TIMEOUT;
        result.errorText = QStringLiteral("Operation timed out");
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool failed = reply->error() != QNetworkReply::NoError;
        // Status 404 is an HTTP error even though Qt reports a failure as well. Status 0 with a
        // failure means no HTTP answer came, and status 200 with a failure means the transfer
        // broke off; both go to the next branch and yield no page.
        const bool httpError = (status != 0 || !failed) && (status < 200 || status >= 300);
        if (httpError) {
            result.clientError = NETERR_PROTOCOL;
            result.errorText = QStringLiteral("HTTP status %1").arg(status);
            if (failed) result.errorText += u' ' + errorClass(reply->error());
        } else if (failed) {
            result.clientError = timedOut ? NETERR_TIMEOUT : clientErrorOf(reply->error());
            result.errorText = errorClass(reply->error());
        } else {
            result.answered = true;
            result.page = reply->readAll();
        }
    }
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    delete reply;
    return result;
}

}  // namespace tavo::mask

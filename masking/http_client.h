#pragma once
// Plain HTTP GET for one requester, used on that requester's own thread.
#include <QByteArray>
#include <QString>
#include <memory>

class QNetworkAccessManager;

namespace tavo::mask {

struct FetchResult {
    bool answered = false;  // a page arrived (it may be empty)
    QByteArray page;
    int clientError = 0;    // negative NETERR_* when nothing arrived
    QString errorText;
};

class HttpClient {
public:
    explicit HttpClient(int timeoutMs);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }
    // Blocks (running a local event loop) until a page, a failure or the time-out.
    FetchResult fetch(const QString& url);

private:
    int timeoutMs_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace tavo::mask

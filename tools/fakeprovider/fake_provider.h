#pragma once
// A stand-in masking provider on 127.0.0.1: answers the balance, send and report
// requests of every provider label, records what it received, and can be told to
// answer with errors, slowly, with a dropped connection or with garbage.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <memory>

namespace tavo::fakeprovider {

struct Reply {
    enum class Kind { Body, Slow, Drop, Garbage, HttpError, Empty };
    Kind kind = Kind::Body;
    QByteArray body;  // Body, Slow, HttpError
    int delayMs = 0;  // Slow
    int status = 500;  // HttpError
    static Reply text(const QByteArray& b) { return {Kind::Body, b, 0}; }
    static Reply slow(int ms, const QByteArray& b = "1701") { return {Kind::Slow, b, ms}; }
    static Reply drop() { return {Kind::Drop, {}, 0}; }
    static Reply garbage() { return {Kind::Garbage, {}, 0}; }
    static Reply httpError(const QByteArray& b = "Internal Server Error", int status = 500) {
        return {Kind::HttpError, b, 0, status};
    }
    static Reply empty() { return {Kind::Empty, {}, 0}; }
};

struct Request {
    QString target;  // path and query exactly as received
    QString path;
    QList<QPair<QString, QString>> query;  // decoded, in order
    QString value(const QString& key) const;
};

struct SentSms {
    QString path, user, number, message, reference;
};

class FakeProvider {
public:
    FakeProvider();
    ~FakeProvider();
    FakeProvider(const FakeProvider&) = delete;
    FakeProvider& operator=(const FakeProvider&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port); false when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"

    // The account the provider accepts; with an empty user any account is accepted.
    void setAccount(const QString& user, const QString& password);
    // Balance shown by the Web2SMS (after "1701 ") and the masking balance ("<n>,...") forms.
    void setWeb2SmsBalance(const QByteArray& text);
    void setMaskingBalance(const QByteArray& text);
    // Answer of a report request for a reference (otherwise "SENT" / "success send" for known ones).
    void setReport(const QString& reference, const QByteArray& answer);

    // One-shot answers for a path, used in order before the built-in answer.
    void queue(const QString& path, const Reply& reply);
    // Answer for every request of a path (until cleared with clearOverrides()).
    void setAlways(const QString& path, const Reply& reply);
    void clearOverrides();

    QList<Request> requests() const;
    QList<SentSms> sent() const;
    void clearRequests();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tavo::fakeprovider

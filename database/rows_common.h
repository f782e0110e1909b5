#pragma once
// Helpers shared by the row operations of this folder (not part of the public header).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace tavo::rows {

// A named lock of the database server (per database), held until destroyed; writers that
// take new ids as the highest id plus one hold it until their row is committed.
class ServerLock {
public:
    explicit ServerLock(const QString& name, int timeoutSeconds = 10);
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;
    bool held() const { return held_; }
    const QString& error() const { return error_; }

private:
    QString name_;
    bool held_ = false;
    QString error_;
};

// "yyyy-MM-dd hh:mm:ss" of t.
QString dateTimeText(const QDateTime& t);
// The clock's now as dateTimeText.
QString nowText();
// A caller's date-time text as a bound value: trimmed, NULL when empty.
QVariant dateTimeParam(const QString& text);
// Reverse of the backslash escaping of a single-quoted SQL literal: "\x" gives x and
// a doubled quote gives one quote.
QString unescapeSql(const QString& text);
// Outgoing text as the outbox stores it: the caller's text without blanks at both ends
// (unescaped first when it came escaped), the signature appended, cut to 1600
// characters, then the contact placeholders of number filled.
QString prepareOutboxText(const QString& number, const QString& text, bool alreadyEscaped);
// "?,?,?" for n values.
QString marks(qsizetype n);
QVariantList idValues(const std::vector<qint64>& ids);
// SMS parts the modem sends for a text of n characters: 0 empty, 1 up to 160, else 153 a part.
long smsPartCount(long length);

}  // namespace tavo::rows

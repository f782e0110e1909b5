/*
 * Supplies the shared pieces of the row operations: a scoped server lock, values made ready for
 * binding, and the length rules of outgoing SMS. ServerLock asks for its lock in the constructor
 * and gives it back in the destructor, so a caller must test held() before relying on it.
 */
#include "database/rows_common.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "utility/placeholders.h"
#include "utility/text_blanks.h"

namespace tavo::rows {

ServerLock::ServerLock(const QString& name, int timeoutSeconds) : name_(name) {
    bool ok = false;
    held_ = dbScalar(QStringLiteral("select get_lock(concat(?, database()), ?)"), {name_, timeoutSeconds}, &ok, &error_)
                .toInt() == 1;
    // A wait that timed out is a successful query with the result 0, so without this text error()
    // would be empty.
    if (ok && !held_) error_ = QStringLiteral("lock wait timeout");
}

ServerLock::~ServerLock() {
    if (held_) dbExec(QStringLiteral("select release_lock(concat(?, database()))"), {name_});
}

QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString nowText() { return dateTimeText(clock::now()); }

QVariant dateTimeParam(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QString unescapeSql(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == u'\'' && i + 1 < text.size() && text[i + 1] == u'\'') {
            out += c;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString prepareOutboxText(const QString& number, const QString& text, bool alreadyEscaped) {
    const QString own = trimBlanks(alreadyEscaped ? unescapeSql(text) : text);
    const QString joined = leftChars(own + glo::SIGNATURE.get(), MAX_PESAN_SMS);
    // Cut a second time because filled placeholders can make the text longer than the limit that
    // joined already met.
    return leftChars(PARSER_KEYWORDS(number.trimmed(), joined), MAX_PESAN_SMS);
}

QString marks(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

QVariantList idValues(const std::vector<qint64>& ids) {
    QVariantList v;
    v.reserve(qsizetype(ids.size()));
    for (qint64 id : ids) v << id;
    return v;
}

long smsPartCount(long length) {
    if (length <= 0) return 0;
    if (length <= 160) return 1;
    // Rounds up: 161 characters give 313 / 153 = 2 parts, 306 still give 2, and 307 give 3.
    return (length + 152) / 153;
}

}  // namespace tavo::rows

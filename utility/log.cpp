#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QHash>
#include <mutex>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_log.h"
#include "common/glo_paths.h"
#include "utility/vum.h"

namespace tavo {
namespace {

void appendLines(const QString& path, const QByteArray& data) {
    if (path.isEmpty() || data.isEmpty()) return;
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;  // the entry is lost; the caller goes on
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n <= 0) break;
        p += n;
        left -= n;
    }
    ::close(fd);
}

// The same failure is written once a minute at most; the next line written for it says
// how often it was left out.
class Throttle {
public:
    // -1: leave it out; otherwise the number of times it was left out since it was last written.
    int pass(const QString& key, const QDateTime& now) {
        std::lock_guard lock(m_);
        if (seen_.size() > 512) {
            for (auto it = seen_.begin(); it != seen_.end();)
                it = std::abs(it->last.msecsTo(now)) >= kMinute ? seen_.erase(it) : std::next(it);
        }
        auto it = seen_.find(key);
        if (it != seen_.end()) {
            const qint64 since = it->last.msecsTo(now);
            if (since >= 0 && since < kMinute) {
                ++it->skipped;
                return -1;
            }
        }
        const int skipped = it == seen_.end() ? 0 : it->skipped;
        seen_.insert(key, Entry{now, 0});
        return skipped;
    }

private:
    static constexpr qint64 kMinute = 60000;
    struct Entry {
        QDateTime last;
        int skipped = 0;
    };
    std::mutex m_;
    QHash<QString, Entry> seen_;
};

Throttle& throttle() {
    static Throttle t;
    return t;
}

QString withSkipped(const QString& line, int skipped) {
    return skipped > 0 ? line + QStringLiteral(" (%1 more times in the minute before)").arg(skipped) : line;
}

}  // namespace

// Values from outside (SMS texts, numbers, replies) reach the log: a line break or an
// escape code in them would forge lines or drive the reader's terminal, so control
// characters are written as escapes.
QString escapeLogControls(const QString& text, bool backslashes) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' && backslashes) {
            out += QStringLiteral("\\\\");
            continue;
        }
        switch (u) {
            case u'\r': out += QStringLiteral("\\r"); break;
            case u'\n': out += QStringLiteral("\\n"); break;
            case u'\t': out += QStringLiteral("\\t"); break;
            default:
                if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
                    out += QStringLiteral("\\x%1").arg(unsigned(u), u > 0xff ? 4 : 2, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out;
}

QString formatLogLine(const QString& message, const QDateTime& t) {
    return t.date().toString(QStringLiteral("dd-MM-yyyy")) + ' ' + t.time().toString(QStringLiteral("hh:mm:ss")) +
           QStringLiteral("  ") + escapeLogControls(message.left(10000));
}

void WRITE_LOG(const QString& message) {
    appendLines(glo::LOG.get(), (formatLogLine(message, clock::now()) + '\n').toUtf8());
}

void WRITE_LOG_THROTTLED(const QString& message) {
    const QDateTime now = clock::now();
    const int skipped = throttle().pass(message, now);
    if (skipped >= 0) appendLines(glo::LOG.get(), (formatLogLine(withSkipped(message, skipped), now) + '\n').toUtf8());
}

void WRITE_LOGEX(const QString& message1, const QString& message2, const QString& message3, std::uint8_t show) {
    const QString key = message1.trimmed() + '\n' + message2.trimmed() + '\n' + message3.trimmed();
    const QDateTime now = clock::now();
    const int skipped = key.size() == 2 ? 0 : throttle().pass(key, now);
    if (skipped < 0) return;
    QByteArray lines;
    bool first = true;
    for (const QString* m : {&message1, &message2, &message3}) {
        const QString t = m->trimmed();
        if (t.isEmpty()) continue;
        lines += (formatLogLine(first ? withSkipped(t, skipped) : t, now) + '\n').toUtf8();
        first = false;
    }
    appendLines(glo::LOG.get(), lines);
    // While the database is out of reach every engine fails the same way: one box tells it.
    if (show && (!dbConnectionLost() || takeDbOutageNotice())) {
        MESSAGEEX_NOWAIT(QStringLiteral("Maaf, Tavo-SMS mengalami error.\r\nAnda bisa melihat informasi lebih lanjut di "
                                        "menu Program / Log Program.\r\nPesan : \r\n\r\n") +
                             message2.trimmed(),
                         QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION, QString(), 0, 10);
    }
}

void WRITE_LOG_PROGRAM(const QString& text, long modem) {
    const QDateTime now = clock::now();
    LOG_PROGRAM_ROW row{now.date(), now.time(), text.trimmed().left(1024), static_cast<int>(modem)};
    glo::QLOGPROGRAM.with([&](std::vector<LOG_PROGRAM_ROW>& q) { q.push_back(std::move(row)); });
}

}  // namespace tavo

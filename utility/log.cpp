#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>

#include "common/clock.h"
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

}  // namespace

QString formatLogLine(const QString& message, const QDateTime& t) {
    return t.date().toString(QStringLiteral("dd-MM-yyyy")) + ' ' + t.time().toString(QStringLiteral("hh:mm:ss")) +
           QStringLiteral("  ") + message.left(10000);
}

void WRITE_LOG(const QString& message) {
    appendLines(glo::LOG.get(), (formatLogLine(message, clock::now()) + '\n').toUtf8());
}

void WRITE_LOGEX(const QString& message1, const QString& message2, const QString& message3, std::uint8_t show) {
    QByteArray lines;
    for (const QString* m : {&message1, &message2, &message3}) {
        const QString t = m->trimmed();
        if (!t.isEmpty()) lines += (formatLogLine(t, clock::now()) + '\n').toUtf8();
    }
    appendLines(glo::LOG.get(), lines);
    if (show) {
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

#include "modem/windows/window_common.h"

#include <QFileInfo>

#include "common/glo.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {
int tickMs = 1000;
}

int windowTickMs() { return tickMs; }
void setWindowTickMs(int ms) { tickMs = ms; }

std::vector<std::pair<QString, QString>> roleList() {
    if (glo::isEnglish())
        return {{QStringLiteral("OFF"), QStringLiteral("0")},
                {QStringLiteral("Send and Receive"), QStringLiteral("2")},
                {QStringLiteral("Receive"), QStringLiteral("1")}};
    return {{QStringLiteral("OFF/Mati"), QStringLiteral("0")},
            {QStringLiteral("Terima dan Kirim"), QStringLiteral("2")},
            {QStringLiteral("Terima"), QStringLiteral("1")}};
}

QString roleText(const QString& code) {
    for (const auto& [text, c] : roleList())
        if (c == code) return text;
    return {};
}

QString roleCode(const QString& text) {
    for (const auto& [t, code] : roleList())
        if (t == text) return code;
    return {};
}

void infoBox(const QString& message) { MESSAGEEX(message, QStringLiteral("Tavo-SMS"), MSG_INFORMATION); }

QString resolvedPort(const QString& port) {
    const QString p = port.trimmed();
    if (p.isEmpty()) return p;
    const QString canonical = QFileInfo(p).canonicalFilePath();
    return canonical.isEmpty() ? p : canonical;
}

long modemOfText(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1String("Modem "))) return 0;
    return t.mid(6).trimmed().toLong();
}

}  // namespace tavo::kiz

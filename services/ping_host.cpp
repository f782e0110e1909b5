/*
 * Resolves a host to one IPv4 address, sends it a single echo and reduces the outcome to 1 or 0. A
 * host without an address and a socket that cannot be opened both give 0, the latter with a log
 * entry.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "services/icmp_ping.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// IPv4 address of host as ADDRESSSTRINGTOLONG gives it; 0 when it has none.
std::uint32_t resolve(const QString& host) {
    // A numeric address needs no lookup. 0 means "not numeric" here.
    if (const std::uint32_t a = ADDRESSSTRINGTOLONG(host)) return a;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (host.isEmpty() || ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return 0;
    // The first result is used. It is already in network byte order, and must be copied before the
    // list is freed.
    const std::uint32_t a = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return a;
}

}  // namespace

std::uint8_t PING_HOST_IP(const QString& host, long timeoutMs, std::uint8_t show) {
    const QString h = host.trimmed();
    std::unique_ptr<QWidget> window;
    // Creating a widget without a QApplication would abort the program.
    if (show && qobject_cast<QApplication*>(QCoreApplication::instance()) && !messageHeadless()) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Ping Host"));
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel(QStringLiteral("Ping Host ") + h, window.get()));
        window->show();
        // echo() blocks this thread, so the window gets its chance to paint now.
        QCoreApplication::processEvents();
    }
    if (timeoutMs <= 0) timeoutMs = 3000;
    const std::uint32_t address = resolve(h);
    if (address == 0) return 0;
    IcmpSocket socket;
    if (!socket.isOpen()) {
        WRITE_LOG(QStringLiteral("Ping_Host_Ip Error. ") + socket.error());
        return 0;
    }
    return socket.echo(address, int(timeoutMs)).status == IP_SUCCESS ? 1 : 0;
}

}  // namespace tavo

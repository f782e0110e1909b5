/*
 * Pings an IPv4 address with ICMP echo requests and turns the outcome into IP_ status codes, which
 * GETSTATUSCODE puts into words. icmpPing parses the address, opens an IcmpSocket and calls echo
 * three times; echo builds and sends a packet, then reads until an answer to that very request
 * arrives or the time is up. The constructor settles on a raw or a datagram socket, and that
 * choice decides how echo reads what it receives. The calls block while they wait.
 */
#include "services/icmp_ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "utility/vum.h"

namespace tavo {
namespace {

constexpr char PAYLOAD[8] = {'S', 'e', 'n', 'd', ' ', 'M', 'e', '!'};

// Ones' complement sum of the data as big-endian 16-bit words, with the carries folded back in; an
// odd last byte counts as a high byte. For id 1 and sequence 1 the words of the packet in echo add
// up to 0x14F39, the carry folds that to 0x4F3A, and the result is the inverse, 0xB0C5.
std::uint16_t checksum(const unsigned char* data, size_t length) {
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += std::uint32_t(data[i] << 8 | data[i + 1]);
    if (length % 2) sum += std::uint32_t(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::uint16_t read16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// -1 stands for types that answer nothing, such as an echo request, and makes echo go on reading.
// Unreachable codes without a case of their own count as host unreachable.
long statusOf(int type, int code) {
    switch (type) {
        case ICMP_ECHOREPLY: return IP_SUCCESS;
        case ICMP_DEST_UNREACH:
            switch (code) {
                case ICMP_NET_UNREACH: return IP_DEST_NET_UNREACHABLE;
                case ICMP_HOST_UNREACH: return IP_DEST_HOST_UNREACHABLE;
                case ICMP_PROT_UNREACH: return IP_DEST_PROT_UNREACHABLE;
                case ICMP_PORT_UNREACH: return IP_DEST_PORT_UNREACHABLE;
                default: return IP_DEST_HOST_UNREACHABLE;
            }
        case ICMP_TIME_EXCEEDED: return code == 0 ? IP_TTL_EXPIRED_TRANSIT : IP_TTL_EXPIRED_REASSEM;
        case ICMP_PARAMETERPROB: return IP_PARAM_PROBLEM;
        case ICMP_SOURCE_QUENCH: return IP_SOURCE_QUENCH;
        default: return -1;  // not an answer to an echo
    }
}

}  // namespace

// Gives 0 for anything but four parts, which icmpPing takes as invalid. The parts 1, 2, 3 and 4
// make the value 0x04030201, stored as the bytes 1, 2, 3, 4.
std::uint32_t ADDRESSSTRINGTOLONG(const QString& address) {
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4) return 0;
    std::uint32_t value = 0;
    std::uint32_t factor = 1;
    for (const QString& part : parts) {
        // Nine digits at most, so the number fits in 32 bits.
        value += std::uint32_t(leadingNumber(part.left(9))) * factor;
        factor <<= 8;
    }
    // value holds part1 in its lowest byte: in memory (little end first) that is network order.
    std::uint32_t inMemory;
    const unsigned char bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                    std::uint8_t(value >> 24)};
    // Copying the single bytes gives network order on hosts of either byte order.
    std::memcpy(&inMemory, bytes, 4);
    return inMemory;
}

// Puts the number before its text: 11010 gives "11010   [ ip req timed out ]". A code that is not
// in the table gets the fixed text at the end.
QString GETSTATUSCODE(long status) {
    static const struct {
        long code;
        const char* text;
    } texts[] = {{0, "ip success"},
                 {3000, "ping timeout"},
                 {11001, "ip buf too_small"},
                 {11002, "ip dest net unreachable"},
                 {11003, "ip dest host unreachable"},
                 {11004, "ip dest prot unreachable"},
                 {11005, "ip dest port unreachable"},
                 {11006, "ip no resources"},
                 {11007, "ip bad option"},
                 {11008, "ip hw_error"},
                 {11009, "ip packet too_big"},
                 {11010, "ip req timed out"},
                 {11011, "ip bad req"},
                 {11012, "ip bad route"},
                 {11013, "ip ttl expired transit"},
                 {11014, "ip ttl expired reassem"},
                 {11015, "ip param_problem"},
                 {11016, "ip source quench"},
                 {11017, "ip option too_big"},
                 {11018, "ip bad destination"},
                 {11019, "ip addr deleted"},
                 {11020, "ip spec mtu change"},
                 {11021, "ip mtu_change"},
                 {11022, "ip unload"},
                 {11023, "ip addr added"},
                 {11050, "ip general failure"},
                 {11255, "ip pending"}};
    for (const auto& t : texts)
        if (t.code == status) return QStringLiteral("%1   [ %2 ]").arg(status).arg(QLatin1String(t.text));
    return QStringLiteral("unknown  msg returned");
}

IcmpSocket::IcmpSocket() {
    fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ >= 0) {
        kind_ = Kind::Raw;
    } else {
        // Kept now because the second socket call may overwrite errno, and the message names both
        // reasons.
        const int rawErrno = errno;
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ >= 0) {
            kind_ = Kind::Datagram;
        } else {
            error_ = QStringLiteral(
                         "ICMP ping is not possible: no raw ICMP socket (%1) and no ICMP datagram socket (%2). "
                         "It needs root or the CAP_NET_RAW capability, or net.ipv4.ping_group_range "
                         "including this user's group.")
                         .arg(QString::fromLocal8Bit(std::strerror(rawErrno)), QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    // Gives 1 to 65535, as the upper bound is excluded. The id tells these requests from those of
    // other programs, whose replies a raw socket receives too.
    id_ = std::uint16_t(QRandomGenerator::global()->bounded(1, 65536));
}

IcmpSocket::~IcmpSocket() {
    if (fd_ >= 0) ::close(fd_);
}

EchoReply IcmpSocket::echo(std::uint32_t address, int timeoutMs) {
    EchoReply reply;
    if (fd_ < 0) return reply;
    // A new number for each call, so a late answer to an earlier request is not taken for this
    // one.
    const std::uint16_t seq = ++sequence_;
    unsigned char packet[8 + sizeof PAYLOAD] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = std::uint8_t(id_ >> 8);
    packet[5] = std::uint8_t(id_);
    packet[6] = std::uint8_t(seq >> 8);
    packet[7] = std::uint8_t(seq);
    std::memcpy(packet + 8, PAYLOAD, sizeof PAYLOAD);
    // Computed while bytes 2 and 3 are still zero, as the checksum counts its own field as zero.
    const std::uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = std::uint8_t(sum >> 8);
    packet[3] = std::uint8_t(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    QElapsedTimer timer;
    timer.start();
    if (::sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        // EACCES: a broadcast address, which this socket does not ping.
        reply.status = errno == ENETUNREACH    ? IP_DEST_NET_UNREACHABLE
                       : errno == EHOSTUNREACH ? IP_DEST_HOST_UNREACHABLE
                       : errno == EACCES       ? IP_BAD_DESTINATION
                                               : IP_GENERAL_FAILURE;
        return reply;
    }
    reply.status = IP_REQ_TIMED_OUT;
    unsigned char buffer[1500];
    for (;;) {
        // Taken anew on each pass, so unrelated packets cannot lengthen the wait: with 3000 ms
        // allowed and 1200 gone, poll gets 1800.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) return reply;
        pollfd p{fd_, POLLIN, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return reply;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0) continue;
        const unsigned char* icmp = buffer;
        size_t length = size_t(got);
        if (kind_ == Kind::Raw) {
            // A raw socket delivers the IP header too. The low four bits of its first byte give
            // its length in 4-byte words: 5 means 20 bytes to skip.
            const size_t ipLength = size_t(buffer[0] & 0x0f) * 4;
            if (length < ipLength + 8) continue;
            icmp += ipLength;
            length -= ipLength;
        }
        if (length < 8) continue;
        const int type = icmp[0];
        const long status = statusOf(type, icmp[1]);
        if (status < 0) continue;
        if (type == ICMP_ECHOREPLY) {
            if (from.sin_addr.s_addr != address) continue;
            if (read16(icmp + 6) != seq) continue;
            // The kernel sets the id of datagram sockets itself.
            if (kind_ == Kind::Raw && read16(icmp + 4) != id_) continue;
        } else {
            // An error carries the start of our request: IP header and 8 bytes of ICMP.
            if (kind_ != Kind::Raw || length < 8 + 20 + 8) continue;
            const unsigned char* inner = icmp + 8;
            const size_t innerIp = size_t(inner[0] & 0x0f) * 4;
            // The check above counts on a 20-byte IP header; options can make it up to 60, so the
            // real length is checked before the request is read.
            if (length < 8 + innerIp + 8) continue;
            const unsigned char* request = inner + innerIp;
            if (request[0] != ICMP_ECHO || read16(request + 4) != id_ || read16(request + 6) != seq) continue;
        }
        reply.status = status;
        reply.roundTripMs = long(timer.elapsed());
        return reply;
    }
}

std::uint8_t icmpPing(const QString& address, int timeoutMs) {
    const QString a = address.trimmed().left(15);
    const std::uint32_t value = ADDRESSSTRINGTOLONG(a);
    if (value == 0) {
        MESSAGEEX_NOWAIT(QStringLiteral("Invalid IP Address"), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
        return 0;
    }
    IcmpSocket socket;
    if (!socket.isOpen()) {
        WRITE_LOG(QStringLiteral("Icmp_Ping Error. ") + socket.error());
        MESSAGEEX_NOWAIT(socket.error(), QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return 0;
    }
    EchoReply last;
    // All three requests are sent even after a success, and the status of the last one decides.
    for (int attempt = 1; attempt <= 3; ++attempt) last = socket.echo(value, timeoutMs);
    return last.status == IP_SUCCESS ? 1 : 0;
}

// A silent host can hold the caller for three waits of 3000 ms, about 9 s.
std::uint8_t ICMP_PING(const QString& address) { return icmpPing(address, 3000); }

}  // namespace tavo

#pragma once
// ICMP echo ("ping") to IPv4 addresses: a raw ICMP socket when the process may open
// one, else the unprivileged ICMP datagram socket where the system allows it.
#include <QString>
#include <cstdint>

namespace tavo {

// Echo status codes (the IP status numbers the texts of GETSTATUSCODE belong to).
inline constexpr long IP_SUCCESS = 0;
inline constexpr long IP_DEST_NET_UNREACHABLE = 11002;
inline constexpr long IP_DEST_HOST_UNREACHABLE = 11003;
inline constexpr long IP_DEST_PROT_UNREACHABLE = 11004;
inline constexpr long IP_DEST_PORT_UNREACHABLE = 11005;
inline constexpr long IP_REQ_TIMED_OUT = 11010;
inline constexpr long IP_TTL_EXPIRED_TRANSIT = 11013;
inline constexpr long IP_TTL_EXPIRED_REASSEM = 11014;
inline constexpr long IP_PARAM_PROBLEM = 11015;
inline constexpr long IP_SOURCE_QUENCH = 11016;
inline constexpr long IP_BAD_DESTINATION = 11018;
inline constexpr long IP_GENERAL_FAILURE = 11050;

// "a.b.c.d" as a 32-bit value whose bytes in memory are the address in network order
// (part1 + part2*256 + part3*65536 + part4*16777216); 0 unless there are exactly four parts.
std::uint32_t ADDRESSSTRINGTOLONG(const QString& address);
// "11010   [ ip req timed out ]"; unknown codes give "unknown  msg returned".
QString GETSTATUSCODE(long status);

struct EchoReply {
    long status = IP_GENERAL_FAILURE;  // IP_SUCCESS when answered
    long roundTripMs = 0;
};

class IcmpSocket {
public:
    enum class Kind { None, Raw, Datagram };
    IcmpSocket();
    ~IcmpSocket();
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    Kind kind() const { return kind_; }
    bool isOpen() const { return fd_ >= 0; }
    // Why no socket could be opened.
    const QString& error() const { return error_; }
    // One echo request with the 8 bytes "Send Me!" to address (as ADDRESSSTRINGTOLONG
    // gives it); waits up to timeoutMs for the matching reply.
    EchoReply echo(std::uint32_t address, int timeoutMs);

private:
    int fd_ = -1;
    Kind kind_ = Kind::None;
    std::uint16_t id_ = 0;
    std::uint16_t sequence_ = 0;
    QString error_;
};

// Three echo requests to address (blanks at both ends ignored); 1 when the third was
// answered, else 0. "Invalid IP Address" is shown for a malformed address.
std::uint8_t ICMP_PING(const QString& address);
std::uint8_t icmpPing(const QString& address, int timeoutMs);

// One echo to host (an address or a name with an IPv4 address) within timeoutMs (0: 3000);
// 1 when it answered. show = 1 shows the small "Ping Host" window meanwhile.
std::uint8_t PING_HOST_IP(const QString& host, long timeoutMs, std::uint8_t show);

}  // namespace tavo

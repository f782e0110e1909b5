/*
 * Checks address parsing, status texts and real ICMP echoes sent to the loopback network. The echo
 * tests first open a socket and skip themselves where the system grants none, so they pass or skip
 * but need no outside network. The parsing and text tests need no socket at all. The last test
 * swaps in a message sink to catch the text shown to the user.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QElapsedTimer>
#include <cstring>

#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo {
namespace {

std::array<unsigned char, 4> bytesOf(std::uint32_t v) {
    std::array<unsigned char, 4> b{};
    std::memcpy(b.data(), &v, 4);
    return b;
}

TEST(servicesIcmpPing, AddressStringToLong) {
    EXPECT_EQ(bytesOf(ADDRESSSTRINGTOLONG(QStringLiteral("10.0.0.1"))), (std::array<unsigned char, 4>{10, 0, 0, 1}));
    EXPECT_EQ(bytesOf(ADDRESSSTRINGTOLONG(QStringLiteral("127.0.0.1"))), (std::array<unsigned char, 4>{127, 0, 0, 1}));
    for (const char* bad : {"10.0.0", "10.0.0.1.5", "", "0.0.0.0", "...", "localhost"})
        EXPECT_EQ(ADDRESSSTRINGTOLONG(QString::fromLatin1(bad)), 0u) << bad;
    // Parts are not range-checked: 256 carries into the next byte.
    EXPECT_EQ(bytesOf(ADDRESSSTRINGTOLONG(QStringLiteral("256.0.0.1"))), (std::array<unsigned char, 4>{0, 1, 0, 1}));
    ADDRESSSTRINGTOLONG(QStringLiteral("99999999999.99999999999.1.1"));  // no overflow trap
}

TEST(servicesIcmpPing, StatusTexts) {
    EXPECT_EQ(GETSTATUSCODE(11010), QStringLiteral("11010   [ ip req timed out ]"));
    EXPECT_EQ(GETSTATUSCODE(0), QStringLiteral("0   [ ip success ]"));
    EXPECT_EQ(GETSTATUSCODE(11255), QStringLiteral("11255   [ ip pending ]"));
    // An unlisted code gives a fixed text without its number, unlike the known ones.
    EXPECT_EQ(GETSTATUSCODE(42), QStringLiteral("unknown  msg returned"));
}

TEST(servicesIcmpPing, LoopbackAnswersAndBroadcastDoesNot) {
    IcmpSocket socket;
    if (!socket.isOpen()) {
        EXPECT_FALSE(socket.error().isEmpty());
        GTEST_SKIP() << "no ICMP socket here: " << socket.error().toStdString();
    }
    const EchoReply reply = socket.echo(ADDRESSSTRINGTOLONG(QStringLiteral("127.0.0.1")), 2000);
    EXPECT_EQ(reply.status, IP_SUCCESS);
    // Two echoes in a row each get their own reply.
    EXPECT_EQ(socket.echo(ADDRESSSTRINGTOLONG(QStringLiteral("127.0.0.2")), 2000).status, IP_SUCCESS);

    QElapsedTimer t;
    t.start();
    const EchoReply none = socket.echo(ADDRESSSTRINGTOLONG(QStringLiteral("127.255.255.255")), 300);
    EXPECT_NE(none.status, IP_SUCCESS);
    EXPECT_LT(t.elapsed(), 2000);

    EXPECT_EQ(icmpPing(QStringLiteral(" 127.0.0.1 "), 2000), 1);
    EXPECT_EQ(icmpPing(QStringLiteral("127.255.255.255"), 300), 0);
}

TEST(servicesIcmpPing, PingHostByAddressOrName) {
    if (!IcmpSocket().isOpen()) GTEST_SKIP() << "no ICMP socket here";
    EXPECT_EQ(PING_HOST_IP(QStringLiteral(" 127.0.0.1 "), 0, 0), 1);
    EXPECT_EQ(PING_HOST_IP(QStringLiteral("localhost"), 1000, 0), 1);
    EXPECT_EQ(PING_HOST_IP(QStringLiteral("127.255.255.255"), 200, 0), 0);
    EXPECT_EQ(PING_HOST_IP(QString(), 200, 0), 0);
}

TEST(servicesIcmpPing, MalformedAddressIsReportedAndFails) {
    setMessageMode(MessageMode::Headless);
    QStringList shown;
    // The sink holds a reference to the local list, so it has to be cleared before the test
    // returns.
    setHeadlessMessageSink([&](const QString&, const QString& m) { shown << m; });
    EXPECT_EQ(icmpPing(QStringLiteral("10.0.0"), 100), 0);
    setHeadlessMessageSink({});
    EXPECT_EQ(shown, QStringList{QStringLiteral("Invalid IP Address")});
}

}  // namespace
}  // namespace tavo

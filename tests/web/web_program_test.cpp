// The real program starts the web server after start-up only when its INI says so, and
// stops it at shut-down.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpServer>

#include "tests/app/program_fixture.h"

namespace tavo::test {
namespace {

// The answer to a GET of path, "" when nothing listens.
std::string get(quint16 port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Limits each wait for data to five seconds. A server that accepts but stays silent then ends
    // the read loop with -1 instead of hanging the test.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string data;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
            data.append(buf, size_t(n));
            // Stops at either known body text, so the answer is complete enough for the checks
            // without waiting for the server to close the connection.
            if (data.find("Hello World.") != std::string::npos || data.find("404 Not Found") != std::string::npos) break;
        }
    }
    ::close(fd);
    return data;
}

// Port 0 lets the system choose. The probe stops listening when it goes out of scope, which frees
// the number for the program.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

TEST_F(AppProgram, WebServerRunsOnlyWhenTheIniSwitchesItOn) {
    const quint16 port = freePort();
    IniFile ini(home_.path() + "/config/tavo-sms.INI");
    ini.setValue("web", "address", "127.0.0.1");
    ini.setValue("web", "port", QString::number(port));
    ini.setValue("web", "logging", "2");

    // The first run has address and port but no "start" key, so a refused connection shows that
    // the key alone decides.
    auto off = start();
    ASSERT_TRUE(waitForLog("Start-up to main window", 1, 60000)) << log().toStdString();
    EXPECT_EQ(get(port, "/"), "");
    terminate(*off);

    ini.setValue("web", "start", "Y");
    auto on = start();
    // Both runs write to the same log, so the second start-up is recognised by the second
    // occurrence of the line.
    ASSERT_TRUE(waitForLog("Start-up to main window", 2, 60000)) << log().toStdString();
    const std::string answer = get(port, "/index.html");
    EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Hello World."), std::string::npos) << answer;
    EXPECT_NE(get(port, "/other.htm").find("404 Not Found"), std::string::npos);
    terminate(*on);
    EXPECT_EQ(get(port, "/"), "");
    // Exactly one file, although the program ran twice: the run without a web server must not
    // leave a web log.
    const QStringList files = QDir(home_.path() + "/data/Log").entryList({"web-*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(home_.path() + "/data/Log/" + files.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("GET /index.html"));
}

}  // namespace tavo::test

// The web server on 127.0.0.1 and an ephemeral port, asked over real sockets from a
// second thread while this thread runs the server's events.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <future>
#include <string>

#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "services/ulk.h"
#include "tests/support/captured_output.h"
#include "tests/support/qt_print.h"
#include "web/fep.h"
#include "web/windows/web_server_window.h"

namespace tavo::test {
namespace {

using namespace std::chrono_literals;

// Status stays 0 when no connection, no complete head or no HTTP/1.1 status line came. The head is
// kept without the blank line that ends it.
struct Reply {
    int status = 0;
    std::string head;
    std::string body;
};

// Returns a connected socket that the caller has to close, or -1 with nothing left open.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends request and reads one answer (head and Content-Length bytes of body).
Reply exchange(quint16 port, const std::string& request) {
    Reply r;
    const int fd = connectTo(port);
    if (fd < 0) return r;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Covers the server closing, the five-second timeout and errors alike; what has arrived by
        // then is still evaluated.
        if (n <= 0) break;
        data.append(buf, size_t(n));
        // Searches all bytes so far, because the blank line may be split between two reads. Once
        // it is found, headEnd is set and the head is not parsed again.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string lower = data.substr(0, headEnd);
            for (char& c : lower) c = char(std::tolower(c));
            const size_t at = lower.find("content-length:");
            // 15 is the length of "content-length:", and stoul skips the blank after it, so
            // "content-length: 12" gives 12. Without the header, length stays 0 and the body
            // counts as empty.
            if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
        }
        // The 4 is the blank line itself. With a head of 80 bytes and a body of 12 the answer is
        // complete at 96 bytes, so a connection kept open does not cost the timeout.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
    }
    ::close(fd);
    if (headEnd == std::string::npos) return r;
    r.head = data.substr(0, headEnd);
    r.body = data.substr(headEnd + 4, length);
    // "HTTP/1.1 " takes 9 characters, so the three digits of "HTTP/1.1 404 Not Found" start at
    // offset 9.
    if (r.head.rfind("HTTP/1.1 ", 0) == 0) r.status = std::stoi(r.head.substr(9, 3));
    return r;
}

// Runs f on another thread while this one handles the server's events.
template <class F>
auto whileServing(F f) {
    // A real thread is required. A deferred task would never report ready and the loop below would
    // not end. The server lives on this thread and answers only while the loop handles events.
    auto result = std::async(std::launch::async, f);
    while (result.wait_for(5ms) != std::future_status::ready) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// Content-Length is sent even for an empty body. The log test compares the request text literally,
// so a changed header here changes its expected strings too.
Reply ask(quint16 port, const std::string& method, const std::string& path, const std::string& body = {}) {
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    return whileServing([=] { return exchange(port, request); });
}

bool spinUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks once more after the loop, so a condition that came true in the last round still counts.
    return cond();
}

WebSettings loopback(int maxConnections = 30, int logging = 1) {
    WebSettings s;
    s.start = true;
    s.address = QStringLiteral("127.0.0.1");
    // The system picks a free port; tests have to read the real one from the window's port().
    s.port = 0;
    s.maxConnections = maxConnections;
    s.logging = logging;
    return s;
}

class WebServerTest : public ::testing::Test {
protected:
    // The server window is reachable globally through webServerWindow(), so one left open would be
    // found by the next test. out_ outlives this call and still catches what stopping prints.
    void TearDown() override { STOP_WEBSERVER(); }
    CapturedOutput out_;
};

}  // namespace

TEST_F(WebServerTest, IndexPageAnswersHelloWorldAndEveryOtherPage404) {
    WebServerWindow* w = openWebServer(loopback());
    ASSERT_TRUE(w->listening());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Caption Port=") + QString::number(w->port()));
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    // The method plays no part, and neither do folders, case or query: "/a/b/Index.html?x=1" comes
    // down to index.html and gets 200. In "/index.html/x" the last segment is x, hence 404.
    const Case cases[] = {{"GET", "/", 200},          {"GET", "/index.htm", 200},     {"GET", "/index.html", 200},
                          {"GET", "/index", 200},     {"GET", "/INDEX.HTM", 200},     {"GET", "/a/b/Index.html?x=1", 200},
                          {"POST", "/index.htm", 200}, {"DELETE", "/", 200},          {"GET", "/other.htm", 404},
                          {"GET", "/index.php", 404}, {"POST", "/favicon.ico", 404}, {"GET", "/index.htm/", 200},
                          {"GET", "/index.html/x", 404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const Reply r = ask(w->port(), c.method, c.path, std::string(c.method) == "POST" ? "a=1" : "");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.status == 200 ? "Hello World." : "404 Not Found");
        std::string lower = r.head;
        for (char& ch : lower) ch = char(std::tolower(ch));
        EXPECT_NE(lower.find("content-type: text/html"), std::string::npos) << r.head;
    }
}

TEST_F(WebServerTest, ConnectionBeyondTheLimitIsAnsweredServerBusy) {
    WebServerWindow* w = openWebServer(loopback(1));
    ASSERT_TRUE(w->listening());
    // Sends nothing, yet takes up the only slot that loopback(1) allows.
    const int held = connectTo(w->port());
    ASSERT_GE(held, 0);
    // connect() can succeed before the server has accepted the connection. Without this wait the
    // request below might be counted first and get a normal answer.
    ASSERT_TRUE(spinUntil([&] { return w->openConnections() == 1; }));

    const Reply busy = ask(w->port(), "GET", "/index.htm");
    // The refusal carries status 500 with its own reason phrase, and it is logged like a request,
    // as row 0.
    EXPECT_EQ(busy.status, 500);
    EXPECT_NE(busy.head.find("Server Busy"), std::string::npos);
    EXPECT_EQ(busy.body, "Server Busy, try again shortly");
    EXPECT_EQ(w->logDescription(0), "500 Server Busy");

    ::close(held);
    // The slot is free only after the server has handled the disconnect, so the next request has
    // to wait for that.
    ASSERT_TRUE(spinUntil([&] { return w->openConnections() == 0; }));
    EXPECT_EQ(ask(w->port(), "GET", "/").status, 200);
}

TEST_F(WebServerTest, LogKeepsTheNewest500RowsFirst) {
    WebServerWindow* w = openWebServer(loopback());
    // Writes r0 to r509, ten more than the limit. r0 to r9 drop out, row 0 is r509 and row 499 is
    // r10.
    for (int i = 0; i < 510; ++i) w->addLog(QStringLiteral("10.0.0.1"), QStringLiteral("r%1").arg(i));
    EXPECT_EQ(w->logRows(), 500);
    EXPECT_EQ(w->logDescription(0), "r509");
    EXPECT_EQ(w->logDescription(499), "r10");
    // An entry without an address must not push the full list past its limit either.
    w->addLog({}, QStringLiteral("no address"));
    EXPECT_EQ(w->logRows(), 500);
    w->clear();
    EXPECT_EQ(w->logRows(), 0);
    EXPECT_TRUE(w->lastGet().isEmpty());
}

TEST_F(WebServerTest, LoggingZeroAddsNothingButTheRequestIsStillAnswered) {
    WebServerWindow* w = openWebServer(loopback(30, 0));
    EXPECT_EQ(ask(w->port(), "GET", "/index").status, 200);
    EXPECT_EQ(w->logRows(), 0);
    // With logging 0 there is no log file either, which the empty path shows.
    EXPECT_TRUE(w->logFilePath().isEmpty());
}

TEST_F(WebServerTest, RequestTextsAreShownAndLoggedAsPlainText) {
    QTemporaryDir dir;
    const QString savedLog = glo::LOG.get();
    // The global log path points into the temporary folder only while the window opens and is
    // restored before the first request.
    glo::LOG.set(dir.filePath(QStringLiteral("2026-03-05.txt")));
    WebServerWindow* w = openWebServer(loopback(30, 2));
    glo::LOG.set(savedLog);
    // These are 42 bytes: 11 for the bold text, 2 for the line break, 25 for the script and 4 for
    // the escape sequence. The Content-Length in the expected text below depends on this count.
    const std::string body = "<b>bold</b>\r\n<script>alert(1)</script>\x1b[2J";
    ASSERT_EQ(ask(w->port(), "POST", "/form.htm?a=%3Ci%3E", body).status, 404);
    ASSERT_EQ(ask(w->port(), "GET", "/index.htm?q=%0D%0A%3Cb%3E").status, 200);

    // The text fields show lines as lines; the tags stay text.
    const auto lines = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    const QString post = QStringLiteral("POST /form.htm?a=%3Ci%3E\r\nHost: 127.0.0.1\r\nContent-Length: 42\r\n\r\n") +
                         QString::fromStdString(body);
    EXPECT_EQ(w->lastPost(), lines(post));
    // The percent codes stay as they were sent; decoding them would put a line break and a tag
    // into the text. A GET ends after its last header line, whereas the POST text includes the
    // blank line and the body.
    EXPECT_EQ(w->lastGet(), lines(QStringLiteral("GET /index.htm?q=%0D%0A%3Cb%3E\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n")));
    ASSERT_EQ(w->logRows(), 2);
    // logDescription gives the raw text with its line breaks. shownDescription gives the form in
    // which control characters are escaped, so that a row stays on one line.
    EXPECT_EQ(w->logDescription(1), post);
    const QString shown = w->shownDescription(1);
    EXPECT_FALSE(shown.contains(u'\r') || shown.contains(u'\n') || shown.contains(QChar(0x1b)));
    EXPECT_TRUE(shown.contains("<b>bold</b>\\r\\n<script>")) << shown.toStdString();

    // Choosing a row shows its text in the field of its kind.
    w->clear();
    w->addLog(QStringLiteral("10.0.0.2"), QStringLiteral("POST /a\r\nx=<b>1</b>"));
    w->addLog(QStringLiteral("10.0.0.2"), QStringLiteral("GET /b"));
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    // The newer entry is on top, so item 1 is the POST. lastGet must stay empty, since choosing a
    // row fills only the field of its kind.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(w->lastPost(), QStringLiteral("POST /a\nx=<b>1</b>"));
    EXPECT_TRUE(w->lastGet().isEmpty());
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(w->lastGet(), QStringLiteral("GET /b"));

    QFile f(w->logFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << w->logFilePath().toStdString();
    const QString file = QString::fromUtf8(f.readAll());
    // Two requests and two addLog calls make four entries of one line each. A line break written
    // unescaped would raise the count.
    EXPECT_EQ(file.count(u'\n'), 4);
    EXPECT_FALSE(file.contains(u'\r'));
    EXPECT_TRUE(file.contains("127.0.0.1  POST /form.htm")) << file.toStdString();
    EXPECT_TRUE(file.contains("<b>bold</b>\\r\\n<script>alert(1)</script>\\x1b[2J"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(w->logFilePath()).constData(), &st), 0);
    // Read and write for the owner only, because the log holds request bodies. The mask drops the
    // file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WebServerTest, NothingListensUnlessTheIniSwitchesItOn) {
    const QString ini = programIniPath();
    // An earlier "start" value in the shared program INI would hide the default that is checked
    // here.
    IniFile(ini).removeKey(QStringLiteral("web"), QStringLiteral("start"));
    const WebSettings defaults = readWebSettings(ini);
    EXPECT_FALSE(defaults.start);
    EXPECT_EQ(defaults.address, "127.0.0.1");
    EXPECT_EQ(defaults.port, 88);
    EXPECT_EQ(defaults.logging, 1);
    START_WEBSERVER_IF_WANTED();
    EXPECT_EQ(webServerWindow(), nullptr);

    IniFile(ini).setValue(QStringLiteral("web"), QStringLiteral("start"), QStringLiteral("Y"));
    IniFile(ini).setValue(QStringLiteral("web"), QStringLiteral("port"), QStringLiteral("0"));
    // 7 is outside the accepted range and must fall back to the default 1.
    IniFile(ini).setValue(QStringLiteral("web"), QStringLiteral("logging"), QStringLiteral("7"));
    EXPECT_EQ(readWebSettings(ini).logging, 1);
    START_WEBSERVER_IF_WANTED();
    ASSERT_NE(webServerWindow(), nullptr);
    EXPECT_TRUE(webServerWindow()->listening());
    EXPECT_EQ(ask(webServerWindow()->port(), "GET", "/").body, "Hello World.");
    STOP_WEBSERVER();
    EXPECT_EQ(webServerWindow(), nullptr);
    // The INI belongs to the whole test program; left in place, its "start=Y" would reach later
    // tests.
    QFile::remove(ini);
}

TEST_F(WebServerTest, FailedListenIsLoggedAndShownWithAddressAndPort) {
    // Keeps listening until the end of the test, so the server's own attempt on this port has to
    // fail. The window is still returned, only not listening.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    WebSettings s = loopback();
    s.port = taken.serverPort();
    WebServerWindow* w = openWebServer(s);
    EXPECT_FALSE(w->listening());
    const QString where = QStringLiteral("127.0.0.1 port ") + QString::number(s.port);
    ASSERT_EQ(out_.boxes().size(), 1);
    EXPECT_TRUE(out_.boxes().front().contains(where)) << out_.boxes().front().toStdString();
    EXPECT_TRUE(out_.log().contains("WebServer Error")) << out_.log().toStdString();
}

TEST(WebPageName, IsTheLastSegmentLowerCasedAndTrimmed) {
    EXPECT_EQ(fep::pageName(QUrl("http://h/Dir/INDEX.HTM?x=1")), "index.htm");
    EXPECT_EQ(fep::pageName(QUrl("http://h/")), "");
    // The order matters: "Index%20" is decoded first and trimmed afterwards, or the blank would
    // survive as part of the name.
    EXPECT_EQ(fep::pageName(QUrl("http://h/a%20b/Index%20")), "index");
    EXPECT_TRUE(fep::isIndexPage(""));
    EXPECT_FALSE(fep::isIndexPage("index.php"));
    // The backslash is doubled as well. Otherwise a typed backslash followed by r would look the
    // same as an escaped carriage return.
    EXPECT_EQ(fep::escapeControls(QStringLiteral("a\\b\r\n\t\x01")), QStringLiteral("a\\\\b\\r\\n\\t\\x01"));
}

}  // namespace tavo::test

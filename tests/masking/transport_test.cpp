// Requests against the stand-in provider on loopback: what arrives, failures that
// must end every request, and the balance request.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "tests/support/qt_print.h"

#include "masking/engine.h"
#include "masking/http_client.h"
#include "tests/masking/masking_fixture.h"

namespace tavo {
namespace {

using fakeprovider::FakeProvider;
using fakeprovider::Reply;

// Runs real HTTP requests over loopback without a database. The globals are reset before the
// addresses are set, because the reset would put the gateway addresses back.
class MaskingTransport : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetMaskingGlobals();
        ASSERT_TRUE(provider.start());
        test::pointAllAt(provider.baseUrl());
    }
    FakeProvider provider;
};

TEST_F(MaskingTransport, ProviderReceivesTheUrlExactlyAndDecodesTheValues) {
    provider.setAccount("us&er", "p&ss=1 2");
    // Ampersand, percent, plus, a non-ASCII letter and a line break would each change or cut the
    // query if they were not encoded.
    const QString text = QStringLiteral("Halo & selamat 100% \u00e9\r\nbaris+dua");
    const QString url =
        mask::sendUrl("Web2SMS", provider.baseUrl(), "us&er", "p&ss=1 2", "+628123", text);
    mask::HttpClient client(2000);
    const mask::FetchResult r = client.fetch(url);
    ASSERT_TRUE(r.answered) << r.errorText.toStdString();
    EXPECT_EQ(mask::readSendReply("Web2SMS", mask::pageText(r.page)).code, 0);
    ASSERT_EQ(provider.requests().size(), 1);
    const fakeprovider::Request got = provider.requests().front();
    // The raw target must equal the built URL after the base. A client that encoded again would
    // turn %26 into %2526 and change the values.
    EXPECT_EQ(got.target, url.mid(provider.baseUrl().size()));
    EXPECT_EQ(got.value("username"), "us&er");
    EXPECT_EQ(got.value("mobile"), "628123");
    EXPECT_EQ(got.value("message"), text);

    // A wrong digest is refused by the provider.
    const QString wrong = mask::sendUrl("Web2SMS", provider.baseUrl(), "us&er", "other", "+628123", text);
    // The digest is made from the wrong password, so the page answers 1702, read as 900000 + 1702.
    EXPECT_EQ(mask::readSendReply("Web2SMS", mask::pageText(client.fetch(wrong).page)).code, 901702);
}

TEST_F(MaskingTransport, FailuresEndWithATransportCode) {
    // Listening for a moment yields a free port; once it is closed, nothing answers there and the
    // connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/masking/balance.php?username=a").arg(closed.serverPort());
    closed.close();

    const QString path = QStringLiteral("/masking/balance.php");
    const QString url = provider.baseUrl() + path + QStringLiteral("?username=a&password=b");
    mask::HttpClient client(300);
    const struct {
        const char* name;
        // An error of 0 leaves the exact number open, as for garbage, where only the range of
        // transport codes is required.
        Reply reply;
        bool answered;
        int error;
    } cases[] = {
        {"dropped", Reply::drop(), false, mask::NETERR_DROPPED},
        {"garbage", Reply::garbage(), false, 0},
        {"slow", Reply::slow(3000), false, mask::NETERR_TIMEOUT},
        {"http 500", Reply::httpError(), false, mask::NETERR_PROTOCOL},
        {"empty page", Reply::empty(), true, 0},
    };
    for (const auto& c : cases) {
        provider.setAlways(path, c.reply);  // the network stack may repeat a request whose connection dropped
        const mask::FetchResult r = client.fetch(url);
        provider.clearOverrides();
        EXPECT_EQ(r.answered, c.answered) << c.name;
        if (!c.answered) {
            EXPECT_LT(r.clientError, 0) << c.name;
            // Client errors are negative and become the reported code by adding TRANSPORT_BASE, so
            // the sum must be recognised as a transport code.
            EXPECT_TRUE(mask::isTransportCode(mask::TRANSPORT_BASE + r.clientError)) << c.name;
            if (c.error != 0) {
                EXPECT_EQ(r.clientError, c.error) << c.name << " " << r.errorText.toStdString();
            }
        } else {
            // An empty page is still an answer. The callers turn it into CODE_EMPTY_PAGE, not into
            // a network failure.
            EXPECT_TRUE(r.page.isEmpty());
        }
    }
    EXPECT_EQ(client.fetch(closedUrl).clientError, mask::NETERR_CONNECT);
    EXPECT_EQ(client.fetch("not a url").clientError, mask::NETERR_CONNECT);
}

// Runs the whole balance request in the calling thread: build the URL, fetch, read the reply, then
// publish state, code and balance in the globals. State 4 means a balance was read, 5 that none
// was.
class MaskingBalance : public MaskingTransport {
protected:
    void run(const QString& label, int timeoutMs = 2000) {
        mask::runBalanceRequest(label, "user", "pw", timeoutMs);
    }
};

TEST_F(MaskingBalance, ReadBalanceGivesState4) {
    provider.setAccount("user", "pw");
    const struct {
        const char* label;
        QByteArray balance;
        const char* expected;
    } cases[] = {{"Web2SMS", "12,500 IDR", "12,500"}, {"Web2SMS-2", "      800", "800"}, {"Quorvane", "12.500", "12.500"}};
    for (const auto& c : cases) {
        provider.setWeb2SmsBalance(c.balance);
        // A leftover error is planted so that the test sees success clear it.
        glom::ERRORCODE_REQUEST_BALANCE.store(-8053);
        run(c.label);
        EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 4) << c.label;
        EXPECT_EQ(glom::ERRORCODE_REQUEST_BALANCE.load(), 0) << c.label;
        EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), QString(c.expected)) << c.label;
        // The text is kept as the provider wrote it and turned into a number when needed: "12,500"
        // and "12.500" both give 12500.
        EXPECT_EQ(mask::balanceNumber(glom::MASKING_BALANCE_CREDIT.get()), c.expected[0] == '8' ? 800 : 12500);
    }
    provider.setMaskingBalance("1500");
    run("Skomira");
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 4);
    EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "1500");
    EXPECT_TRUE(glom::MASKING_BALANCE_CREDIT_GET_DATE.get().isValid());
}

TEST_F(MaskingBalance, RefusalsAndUnreadAnswersGiveState5) {
    // The requests below use the password "pw", so the provider refuses those it checks.
    provider.setAccount("user", "other");
    const struct {
        const char* label;
        long code;
        // A label with a balance URL but no reply reader still makes one request and ends in the
        // same code as an unknown label, which makes none.
        int requests;
    } cases[] = {
        {"Web2SMS-2", 901702, 1},
        {"Ruxalind", -900001, 1},
        {"Tervolin", mask::CODE_NO_REQUEST_FORM, 1},
        {"Belitrox", mask::CODE_NO_REQUEST_FORM, 1},
        {"Fandurel (Malaysia)", mask::CODE_NO_REQUEST_FORM, 1},
        {"Haspendo", mask::CODE_NO_REQUEST_FORM, 1},
        {"", mask::CODE_NO_REQUEST_FORM, 0},
        {"Nope", mask::CODE_NO_REQUEST_FORM, 0},
    };
    for (const auto& c : cases) {
        provider.clearRequests();
        // A known balance must survive a failed request, so 77 is expected unchanged.
        glom::MASKING_BALANCE_CREDIT.set("77");
        run(c.label);
        EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 5) << c.label;
        EXPECT_EQ(glom::ERRORCODE_REQUEST_BALANCE.load(), c.code) << c.label;
        EXPECT_EQ(provider.requests().size(), c.requests) << c.label;
        EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "77") << c.label;
    }
    provider.queue("/web2sms/api/ceksaldo.aspx", Reply::empty());
    run("Web2SMS");
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 5);
    EXPECT_EQ(glom::ERRORCODE_REQUEST_BALANCE.load(), mask::CODE_EMPTY_PAGE);
}

TEST_F(MaskingBalance, TriedAtMostThreeTimes) {
    const QString path = "/web2sms/api/ceksaldo.aspx";
    // Two bad replies are queued and the third try meets the normal page. An HTTP error and
    // garbage are both worth repeating.
    provider.queue(path, Reply::httpError());
    provider.queue(path, Reply::garbage());
    run("Web2SMS");
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 4);
    EXPECT_EQ(provider.requests().size(), 3);

    provider.clearRequests();
    // Each try waits out its 200 ms, and the code of the timeout is what remains after the third.
    for (int i = 0; i < 3; ++i) provider.queue(path, Reply::slow(2000));
    run("Web2SMS", 200);
    EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 5);
    EXPECT_EQ(glom::ERRORCODE_REQUEST_BALANCE.load(), mask::TRANSPORT_BASE + mask::NETERR_TIMEOUT);
    EXPECT_EQ(provider.requests().size(), 3);
}

}  // namespace
}  // namespace tavo

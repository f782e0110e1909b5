// Request forms, reply readers, codes and error texts of the masking providers.
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include "masking/engine.h"
#include "masking/mask.h"
#include "services/ulk.h"
#include "tests/masking/masking_fixture.h"

namespace tavo {
namespace {

using mask::Gateway;

// Checks the pure parts, URL building and reply reading, without any request. Gateway addresses
// are process-wide and differ per gateway, so an expected URL also shows which address was chosen.
// The last one ends in a slash, which must not appear doubled in the URL.
class MaskingWire : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetMaskingGlobals();
        mask::setGatewayAddress(Gateway::Web2Sms, "http://w2s:8080");
        mask::setGatewayAddress(Gateway::Web2Sms2, "http://w2s2:8080");
        mask::setGatewayAddress(Gateway::Quorvane, "http://quo:8080");
        mask::setGatewayAddress(Gateway::Masking, "http://msk");
        mask::setGatewayAddress(Gateway::Belitrox, "http://bel:10002");
        mask::setGatewayAddress(Gateway::Fandurel, "http://fan");
        mask::setGatewayAddress(Gateway::Haspendo, "http://has/");
    }
};

// user "user&1", password "p@ss&word=": md5("user&1p@ss&word=") and with the number 6281234.
const QString kUser = QStringLiteral(" user&1 ");
// The & and = in the account would split the query if left plain. The spaces around the user name
// are trimmed before encoding and before the digest is made.
const QString kPass = QStringLiteral("p@ss&word=");
const QString kDigest = QStringLiteral("e9b883d52ce736d5954f39830168f272");
const QString kDigestNumber = QStringLiteral("634a7ce6f5e5e8d35c1a36fbb2e3587a");

TEST_F(MaskingWire, BalanceUrlsOfEveryLabelInKeyOrderWithEncodedAccount) {
    // Quorvane has an address of its own, yet its balance is asked at the Web2SMS one. Labels are
    // trimmed, as " Skomira " shows, but matched by case: "web2sms" gives no URL.
    const struct {
        const char* label;
        QString url;
    } cases[] = {
        {"Web2SMS", "http://w2s:8080/web2sms/api/ceksaldo.aspx?username=user%261&auth=" + kDigest},
        {"Quorvane", "http://w2s:8080/web2sms/api/ceksaldo.aspx?username=user%261&auth=" + kDigest},
        {"Web2SMS-2", "http://w2s2:8080/web2sms/api/ceksaldo.aspx?username=user%261&auth=" + kDigest},
        {"Ruxalind", "http://msk/masking/balance.php?username=user%261&password=p%40ss%26word%3D"},
        {"Tervolin", "http://msk/masking/balance.php?username=user%261&password=p%40ss%26word%3D"},
        {" Skomira ", "http://msk/masking/balance.php?username=user%261&password=p%40ss%26word%3D"},
        {"Belitrox", "http://bel:10002/bulkcredit.aspx?apiusername=user%261&apipassword=p%40ss%26word%3D"},
        {"Fandurel (Malaysia)", "http://fan/velko_balance.php?un=user%261&pwd=p%40ss%26word%3D"},
        {"Haspendo", "http://has/api/command?username=user%261&password=p%40ss%26word%3D&cmd=credits"},
        {"web2sms", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mask::balanceUrl(c.label, kUser, kPass), c.url) << c.label;
}

TEST_F(MaskingWire, SendUrlsUseTheAccountAddressAndDropTheLeadingPlus) {
    const QString text = QStringLiteral("Halo dunia & 100%\r\nbaris");
    // Spaces become %20, not a plus, and the line break goes out as %0D%0A.
    const QString msg = QStringLiteral("Halo%20dunia%20%26%20100%25%0D%0Abaris");
    EXPECT_EQ(mask::sendUrl("Web2SMS", "http://acc", kUser, kPass, "+6281234", text),
              "http://acc/web2sms/api/sendSMS.aspx?username=user%261&mobile=6281234&message=" + msg + "&auth=" +
                  kDigestNumber);
    EXPECT_EQ(mask::sendUrl("Web2SMS-2", "http://acc", kUser, kPass, "6281234", text),
              "http://acc/web2sms/api/sendSMS.aspx?username=user%261&mobile=6281234&message=" + msg + "&auth=" +
                  kDigestNumber);
    for (const char* label : {"Ruxalind", "Skomira"})
        EXPECT_EQ(mask::sendUrl(label, "http://acc", kUser, kPass, "+6281234", text),
                  "http://acc/masking/send.php?username=user%261&password=p%40ss%26word%3D&hp=6281234&message=" + msg)
            << label;
    // An empty URL means that the label has no send form; callers must test for it before
    // fetching. Some of these labels do have a balance URL.
    for (const char* label : {"Quorvane", "Tervolin", "Belitrox", "Fandurel (Malaysia)", "Haspendo", "x"})
        EXPECT_TRUE(mask::sendUrl(label, "http://acc", kUser, kPass, "+6281234", text).isEmpty()) << label;
    EXPECT_EQ(mask::providerNumber("+62811"), "62811");
    // Only a leading plus is removed; a national number is not rewritten to 62.
    EXPECT_EQ(mask::providerNumber("0811"), "0811");
}

TEST_F(MaskingWire, ReportUrlsByProviderCodeWithEncodedReference) {
    // M5 ignores the account address passed in and uses the Web2SMS gateway, while M1 and M4 build
    // on the account address. The reference comes from a reply, so its & must be encoded.
    EXPECT_EQ(mask::reportUrl("M5", "http://acc", "12&x=1"), "http://w2s:8080/web2sms/api/report.aspx?msgid=12%26x%3D1");
    EXPECT_EQ(mask::reportUrl("M1", "http://acc", "47"), "http://acc/masking/report.php?rpt=47");
    EXPECT_EQ(mask::reportUrl("M4 ", "http://acc", "a b"), "http://acc/masking/report.php?rpt=a%20b");
    EXPECT_TRUE(mask::reportUrl("M0", "http://acc", "47").isEmpty());
    EXPECT_TRUE(mask::reportUrl("", "http://acc", "47").isEmpty());
}

TEST_F(MaskingWire, ProviderCodesAndSendForms) {
    // A code does not imply a send form: Quorvane carries M5 but cannot send, so callers must ask
    // hasSendForm.
    const struct {
        const char* label;
        const char* code;
        bool send;
    } cases[] = {{"Web2SMS", "M5", true},     {"Web2SMS-2", "M5", true}, {"Quorvane", "M5", false},
                 {"Ruxalind", "M1", true},    {"Skomira", "M4", true},   {"Tervolin", "", false},
                 {"Belitrox", "", false},     {"Haspendo", "", false},   {"Fandurel (Malaysia)", "", false},
                 {"", "", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(mask::providerCode(c.label), QString(c.code)) << c.label;
        EXPECT_EQ(mask::hasSendForm(c.label), c.send) << c.label;
    }
}

TEST_F(MaskingWire, RedactedUrlsCarryNoCredential) {
    // The extra x=1 follows the message, to show that masking stops at the next & and leaves later
    // parameters readable.
    const QString url = mask::sendUrl("Ruxalind", "http://acc", "u", "s3cret", "1", "private text") + "&x=1";
    EXPECT_TRUE(url.contains("s3cret"));
    const QString red = mask::redactUrl(url);
    EXPECT_FALSE(red.contains("s3cret"));
    EXPECT_FALSE(red.contains("private"));
    EXPECT_EQ(red, "http://acc/masking/send.php?username=u&password=*****&hp=1&message=*****&x=1");
    // The digest is masked as well, since it stands for the password in these requests.
    EXPECT_FALSE(mask::redactUrl(mask::balanceUrl("Web2SMS", "u", "p")).contains(mask::accountDigest("u", "p")));
    EXPECT_FALSE(mask::redactUrl(mask::balanceUrl("Fandurel (Malaysia)", "u", "s3cret")).contains("s3cret"));
}

TEST_F(MaskingWire, BalanceReplies) {
    // The Web2SMS family needs 1701 in front of the balance; another number is added to 900000,
    // and a page without a number gives 900000 itself. The other readers need a comma: "1500,ok"
    // is a balance, while "1500" alone is unknown.
    const struct {
        const char* label;
        const char* reply;
        bool read;
        long code;
        const char* balance;
    } cases[] = {
        {"Web2SMS", "1701 12,500 IDR", true, 0, "12,500"},
        {"Web2SMS", "1701      800", true, 0, "800"},
        {"Quorvane", "1701 12.500", true, 0, "12.500"},
        {"Web2SMS-2", "1702", true, 901702, ""},
        {"Web2SMS", "<oops>", true, 900000, ""},
        {"Ruxalind", "1500,ok", true, 0, "1500"},
        {"Skomira", " 1500 , whatever", true, 0, "1500"},
        {"Ruxalind", "-2,", true, -2, ""},
        {"Ruxalind", "User Anda Di Block.", true, -900002, ""},
        {"Ruxalind", "user anda di block...", true, -900002, ""},
        {"Ruxalind", "Sorry anda tidak punya akses", true, -900001, ""},
        {"Ruxalind", "ip anda di block", true, -900007, ""},
        {"Ruxalind", "1500", true, mask::CODE_MASKING_UNKNOWN, ""},
        {"Ruxalind", "saldo,1500", true, mask::CODE_MASKING_UNKNOWN, ""},
        {"Tervolin", "1500,ok", false, 0, ""},
        {"Belitrox", "2500", false, 0, ""},
        {"Haspendo", "2500", false, 0, ""},
    };
    for (const auto& c : cases) {
        const mask::BalanceReply r = mask::readBalanceReply(c.label, c.reply);
        // read tells whether the label has a reader at all. A refusal still counts as read, so
        // test this before trusting a code of 0.
        EXPECT_EQ(r.read, c.read) << c.label << " " << c.reply;
        EXPECT_EQ(r.code, c.code) << c.label << " " << c.reply;
        EXPECT_EQ(r.balance, QString(c.balance)) << c.label << " " << c.reply;
    }
}

TEST_F(MaskingWire, SendReplies) {
    // The reference is text, so its leading zeros stay, and it is cut to 20 characters: the
    // alphabet ends at t. On the masking page "0" is a reference like any other, and only a
    // negative number is a refusal.
    const struct {
        const char* label;
        const char* reply;
        long code;
        const char* reference;
    } cases[] = {
        {"Web2SMS", "1701, 0000123456789", 0, "0000123456789"},
        {"Web2SMS-2", "1701: abcdefghijklmnopqrstuvwxyz", 0, "abcdefghijklmnopqrst"},
        {"Web2SMS", "1708", 901708, ""},
        {"Ruxalind", " 47 ", 0, "47"},
        {"Skomira", "0", 0, "0"},
        {"Ruxalind", "-7", -900007, ""},
        {"Ruxalind", "Internal error", mask::CODE_MASKING_UNKNOWN, ""},
    };
    for (const auto& c : cases) {
        const mask::SendReply r = mask::readSendReply(c.label, c.reply);
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.code, c.code) << c.label << " " << c.reply;
        EXPECT_EQ(r.reference, QString(c.reference)) << c.label << " " << c.reply;
    }
    EXPECT_FALSE(mask::readSendReply("Tervolin", "47").read);
}

TEST_F(MaskingWire, DeliveryReportReplies) {
    // A delivered SMS is reported as 901701, not 0, whether the page says "sent" in any case,
    // "Success Send" or 22. For M1 and M4 the number 50 is not enough: the words after it decide
    // between -900004 and -900006.
    const struct {
        const char* code;
        const char* reply;
        long result;
        bool usedUp;
    } cases[] = {
        {"M5", "sent to handset", 901701, false}, {"M5", "SENT", 901701, false},  {"M5", "1703", 901703, false},
        {"M5", "1713 bad", 901713, false},       {"M5", "1702", 909999, false},  {"M1", " Success Send ", 901701, false},
        {"M4", "22", 901701, false},             {"M4", "22,", 901701, false},   {"M1", "report tdk ketemu", -900003, false},
        {"M1", "50,saldo habis", -900004, true}, {"M4", "50, Saldo Habis", -900004, true},
        {"M1", "50, periode habis", -900006, false}, {"M1", "20,pending", -900005, false},
        {"M1", "20", -900005, false},             {"M1", "garbage", -900099, false},
    };
    for (const auto& c : cases) {
        const mask::ReportReply r = mask::readReportReply(c.code, c.reply);
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.code, c.result) << c.code << " " << c.reply;
        // Only a used-up balance sets the flag; an expired period also begins with 50 but leaves
        // it false.
        EXPECT_EQ(r.balanceUsedUp, c.usedUp) << c.code << " " << c.reply;
    }
    EXPECT_FALSE(mask::readReportReply("M0", "SENT").read);
}

TEST_F(MaskingWire, BalanceTextReadsThousandsSeparatorsEitherWay) {
    // A separator before three digits marks thousands, before two digits a fraction that is
    // dropped. So "12,500.50" loses .50, then its comma, and gives 12500. Text without digits
    // gives 0, not an error.
    const struct {
        const char* text;
        long long value;
    } cases[] = {{"12,500", 12500}, {"12.500", 12500}, {"12500", 12500}, {"1,000,000", 1000000}, {"1.000.000", 1000000},
                 {"1500.00", 1500}, {"12,500.50", 12500}, {"-1", -1},      {"0", 0},                {"", 0},
                 {"abc", 0},        {"5", 5},           {" 800 SMS", 800}};
    for (const auto& c : cases) EXPECT_EQ(mask::balanceNumber(c.text), c.value) << c.text;
}

TEST_F(MaskingWire, PageTextDropsMarkup) {
    // The content of the style block goes along with its tags, and the entity is decoded after
    // that, giving "1701 & ok".
    EXPECT_EQ(mask::pageText("<html><head><style>p{}</style></head><body><p>1701 &amp; ok</p></body></html>"), "1701 & ok");
    // The limit of 1024 characters bounds what the reply readers and the stored error text have to
    // handle.
    EXPECT_EQ(mask::pageText(QByteArray(2000, 'x')).size(), 1024);
    EXPECT_TRUE(mask::pageText("<br/>").isEmpty());
}

TEST_F(MaskingWire, ErrorTexts) {
    glom::UNKNOWN_ERRORSTRING_MASKING.set(" what? ");
    // The same number means different things per label: -900002 is a blocked user at Skomira but a
    // lack of credit at Haspendo. The label is trimmed for the lookup but printed as given, hence
    // the two spaces before Zeta. Codes without a message give an empty text.
    const struct {
        long code;
        const char* label;
        QString text;
    } cases[] = {
        {-900002, "Skomira", "User anda terblokir.\r\nHubungi provider SMS Masking anda."},
        {-900002, "Haspendo", "Saldo token tidak mencukupi."},
        {-900099, "Ruxalind", "Error tidak diketahui.\r\nMessage Return : what?"},
        {909999, "Web2SMS-2", "what?"},
        {901708, " Quorvane ", "Saldo token tidak mencukupi."},
        {901711, "Web2SMS", "Nama Grup tidak valid"},
        {-900400, "Belitrox", "Parameter \"Languagetype\" tidak valid."},
        {-901006, "Fandurel (Malaysia)", "Your SMS body has exceed the length.\r\nMax limit = 900"},
        {-900012, "Haspendo", ""},
        {-900003, "Ruxalind", ""},
        {-8053, "Web2SMS", ""},
        {901701, "Web2SMS", ""},
        {901702, "Tervolin", "Error tidak diketahui.\r\nErrorcode : 901702\r\nProvider : Tervolin"},
        {mask::CODE_NO_REQUEST_FORM, " Zeta ", "Error tidak diketahui.\r\nErrorcode : -900097\r\nProvider :  Zeta "},
    };
    for (const auto& c : cases) EXPECT_EQ(GET_STRING_ERROR_MASKING(c.code, c.label), c.text) << c.code << " " << c.label;
}

TEST_F(MaskingWire, FooterCutsTheTextTo160) {
    const QString l1(19, 'a'), l2(19, 'b');  // footer of 40 characters without the leading line break
    const QString footer = "\r\n" + l1 + "\r\n" + l2;
    // The footer counts 19 + 2 + 19 = 40, so 160 - 40 = 120 characters of text remain. With its
    // leading line break the result is 162 long.
    EXPECT_EQ(mask::appendFooter(QString(200, 'x'), l1, l2), QString(120, 'x') + footer);
    EXPECT_EQ(mask::appendFooter(QString(50, 'x'), l1, l2), QString(50, 'x') + footer);
    // Without footer lines no line break is added, and the text alone may fill the 160.
    EXPECT_EQ(mask::appendFooter(QString(200, 'x'), {}, {}), QString(160, 'x'));
    EXPECT_EQ(mask::appendFooter("hi", {}, {}), "hi");
}


}  // namespace
}  // namespace tavo

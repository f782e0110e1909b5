/*
 * Checks the text, channel and date rules of the auto-responder by calling each function directly
 * with literal input and comparing what it returns. Some functions hand their result to the next
 * one: spamKeywordList prepares the list that containsSpamKeyword searches with, and
 * regFormatFromText yields the format by which regFields reads its pieces. Several tests loop over
 * a table of cases, so a new rule or limit usually means one more row. The limits on length are
 * checked with input just long enough to be cut.
 */
#include <gtest/gtest.h>

#include "autoreply/responder_rules.h"
#include "tests/support/qt_print.h"

namespace tavo::lomitar {
namespace {

// The fixed channel counts only with choice "2", and then only when it is a modem number up to the
// last argument or one of 9901 and 9903. With 16 as that limit, 16 is taken, while 17, 0 and 9902
// fall back to the receiving modem. An empty choice and "Y" give 9901 whatever the fixed channel
// is.
TEST(autoreplyRules, AnswerChannelFollowsChoiceAndFixedChannel) {
    struct Case {
        long modem;
        const char* choice;
        long fixed;
        long expected;
    } cases[] = {
        {3, "2", 5, 5},        {3, "2", 9901, 9901}, {3, "2", 9903, 9903}, {3, "2", 9902, 3},
        {3, "2", 0, 3},        {3, "2", 17, 3},      {3, "1", 9903, 3},    {3, "1", 5, 3},
        {3, "", 0, 9901},      {3, "Y", 7, 9901},    {3, "x", 5, 3},       {16, "2", 16, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerChannel(c.modem, QString::fromLatin1(c.choice), c.fixed, 16), c.expected)
            << c.choice << " " << c.fixed;
}

// Differs from answerChannel in two results: a fixed 9903 falls back to the receiving modem, and
// so does an empty choice, which gives 9901 there.
TEST(autoreplyRules, RegistrationRepliesNeverGoThroughMasking) {
    EXPECT_EQ(regReplyChannel(2, "2", 4, 16), 4);
    EXPECT_EQ(regReplyChannel(2, "2", 9901, 16), 9901);
    EXPECT_EQ(regReplyChannel(2, "2", 9903, 16), 2);
    EXPECT_EQ(regReplyChannel(2, "2", 17, 16), 2);
    EXPECT_EQ(regReplyChannel(2, "1", 4, 16), 2);
    EXPECT_EQ(regReplyChannel(2, "", 4, 16), 2);
}

// The exact flag is looked at before the list, so "info,,harga" gives an empty pattern with "Y"
// but ERROR without it. Trailing blanks in the flag are ignored, its case is not: "Y  " is exact,
// "y" is not. Only a capital "R" builds the OR form.
TEST(autoreplyRules, KeywordPatternBuilder) {
    struct Case {
        const char* list;
        const char* exact;
        const char* andOr;
        // The two forms need different quoting. In the %...% form a percent sign, underscore or
        // backslash gets a backslash; in the (a|b) form the regular expression characters do. One
        // trailing comma is accepted, a leading or doubled one is an error.
        const char* expected;
    } cases[] = {
        {"info,,harga", "Y", "R", ""},
        {"info", "T", "N", "%info%"},
        {"info", "T", "R", "(info)"},
        {" info , harga ", "T", "N", "%info%%harga%"},
        {"harga baru", "T", "R", "(harga baru)"},
        {"info,harga,", "T", "N", "%info%%harga%"},
        {"info,harga,", "T", "R", "(info|harga)"},
        {",info", "T", "N", "ERROR"},
        {"info,,harga", "T", "R", "ERROR"},
        // A keyword of blanks only adds nothing (it would match every text).
        {"info, ,harga", "T", "N", "%info%%harga%"},
        {"info, ,harga", "T", "R", "(info|harga)"},
        {"", "T", "N", ""},
        {"", "T", "R", ""},
        {"a,b", "T", "r", "%a%%b%"},
        {"a,b", "T", "", "%a%%b%"},
        {"a", "y", "N", "%a%"},
        {"a", "Y  ", "N", ""},
        // Keywords are quoted: they stand for their own characters.
        {"a(b,[vip,x.y*", "T", "R", "(a\\(b|\\[vip|x\\.y\\*)"},
        {"100%,a_b,c\\d", "T", "N", "%100\\%%%a\\_b%%c\\\\d%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildKeywordPattern(QString::fromUtf8(c.list), QString::fromLatin1(c.exact),
                                      QString::fromLatin1(c.andOr)),
                  QString::fromUtf8(c.expected))
            << c.list << " / " << c.exact << c.andOr;

    QString bad;
    // On ERROR the last argument receives the refused list with its outer blanks removed.
    EXPECT_EQ(buildKeywordPattern(",info ", "T", "N", &bad), "ERROR");
    EXPECT_EQ(bad, ",info");
    // The keyword is cut to 254 characters before the percent signs go on, so the whole pattern is
    // 256 long.
    const QString longList = QString(300, QLatin1Char('a'));
    EXPECT_EQ(buildKeywordPattern(longList, "T", "N"), "%" + QString(254, QLatin1Char('a')) + "%");
}

TEST(autoreplyRules, SpamKeywordListAndMatching) {
    EXPECT_TRUE(spamKeywordList("").isEmpty());
    EXPECT_TRUE(spamKeywordList("   ").isEmpty());
    EXPECT_EQ(spamKeywordList(" Promo , GILA,,  ,hadiah, "), (QStringList{"promo", "gila", "hadiah"}));
    // The limit is 50 characters an item. In the next check the three leading blanks count towards
    // it, which leaves 47 of the 60 letters.
    EXPECT_EQ(spamKeywordList(QString(60, QLatin1Char('x'))), QStringList{QString(50, QLatin1Char('x'))});
    // An item before a comma is cut before its blanks go.
    EXPECT_EQ(spamKeywordList("   " + QString(60, QLatin1Char('y')) + ",z"),
              (QStringList{QString(47, QLatin1Char('y')), "z"}));

    // The list arrives in lower case, so matching has to level the case of the text. A keyword
    // also counts inside a longer word, as gila does in "tergila-gila".
    const QStringList kws = spamKeywordList("Promo,gila");
    EXPECT_TRUE(containsSpamKeyword("Dapatkan PROMO hari ini", kws));
    EXPECT_TRUE(containsSpamKeyword("Ini Promo", kws));
    EXPECT_TRUE(containsSpamKeyword("tergila-gila", kws));
    EXPECT_FALSE(containsSpamKeyword("halo apa kabar", kws));
    EXPECT_FALSE(containsSpamKeyword("", kws));
    EXPECT_FALSE(containsSpamKeyword("promo", {}));
}

// What stands before the first # is dropped, so a bare "REG" has no pieces.
TEST(autoreplyRules, RegPiecesSkipEmptyAndTrim) {
    EXPECT_EQ(regPieces("REG#Budi##Jakarta"), (QStringList{"Budi", "Jakarta"}));
    EXPECT_EQ(regPieces("REG# Budi # Jakarta "), (QStringList{"Budi", "Jakarta"}));
    EXPECT_EQ(regPieces("REG"), QStringList{});
    EXPECT_EQ(regPieces("REG#"), QStringList{});
    // Each piece is cut to 50 characters. In the check after this one, 21 signs enclose 20 empty
    // pieces, which spend all the rounds before Budi is reached.
    EXPECT_EQ(regPieces("REG#" + QString(70, QLatin1Char('n'))), QStringList{QString(50, QLatin1Char('n'))});
    // At most 20 rounds: a run of empty pieces uses them up.
    EXPECT_EQ(regPieces("REG" + QString(21, QLatin1Char('#')) + "Budi"), QStringList{});
    EXPECT_EQ(regPieces("REG#O'Neil \\ 😀#Kota"), (QStringList{"O'Neil \\ 😀", "Kota"}));
}

TEST(autoreplyRules, RegFieldsByFormat) {
    const auto f = regFormatFromText("REG#<NAMA>#<KOTA>");
    ASSERT_TRUE(f);
    // Fewer pieces than placeholders is a refusal; surplus ones, like "Extra" below, are ignored.
    EXPECT_FALSE(regFields(*f, {"Budi"}));
    auto r = regFields(*f, {"Budi", "Jakarta", "Extra"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "Budi");
    EXPECT_EQ(r->city, "Jakarta");

    // Pieces go to the fields in the order of the placeholders in the format.
    r = regFields(*regFormatFromText("REG#<NAMA>#<GRUP>#<ALAMAT>"), {"Ani", "Dealer", "Jl. Mawar 1"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->group, "Dealer");
    EXPECT_EQ(r->address, "Jl. Mawar 1");

    // A name is held to 40 characters, tighter than the 50 that regPieces lets through.
    r = regFields(*regFormatFromText("REG#<NAMA>"), {QString(45, QLatin1Char('n'))});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QString(40, QLatin1Char('n')));
    EXPECT_FALSE(regFields(*regFormatFromText("REG#<NAMA>"), {}));
    EXPECT_FALSE(regFormatFromText("REG#<KOTA>"));
    EXPECT_FALSE(regFormatFromText(""));
}

// The order is day, month, year, parted by - or /. Text after a full year is ignored, but a letter
// inside the year is an error. A two-digit year is taken literally: "5-1-90" is the year 90, not
// 1990.
TEST(autoreplyRules, RegBirthDateRule) {
    struct Case {
        const char* text;
        QDate expected;
    } good[] = {
        {"31-12-1990", QDate(1990, 12, 31)}, {"5/1/1990", QDate(1990, 1, 5)},
        {"5-12-1990", QDate(1990, 12, 5)},   {"31-1-1990", QDate(1990, 1, 31)},
        {"29-02-2000", QDate(2000, 2, 29)},  {"01-02-1990xyz", QDate(1990, 2, 1)},
        // Any year above 0.
        {"5-1-90", QDate(90, 1, 5)},         {"5-1-0001", QDate(1, 1, 5)},
    };
    for (const auto& c : good) {
        const auto d = regBirthDate(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(*d, c.expected) << c.text;
    }
    // The date must exist in the calendar, so 29 February fails in 1990 though it passes in 2000
    // above.
    for (const char* bad : {"00-12-1990", "32-01-1990", "12-13-1990", "1990-12-31", "31-02-1990", "29-02-1990",
                            "5-1-0000", "5-1-0", "aa-01-1990", "", "5-1", "511990", "5-1-19x0"})
        EXPECT_FALSE(regBirthDate(bad)) << bad;
}

TEST(autoreplyRules, RegPeriodBounds) {
    // The hours bound only the first and the last day: 02:00 on 5 March is open although it lies
    // before 8:00. The opening moment belongs to the period, the closing moment does not.
    const QDate first(2024, 3, 1), last(2024, 3, 10);
    const QTime open(8, 0), close(17, 0);
    auto at = [](int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m, s)); };
    EXPECT_FALSE(regPeriodOpen(at(1, 7, 59, 59), first, open, last, close));
    EXPECT_TRUE(regPeriodOpen(at(1, 8, 0), first, open, last, close));
    EXPECT_TRUE(regPeriodOpen(at(5, 2, 0), first, open, last, close));
    EXPECT_TRUE(regPeriodOpen(at(10, 16, 59, 59), first, open, last, close));
    EXPECT_FALSE(regPeriodOpen(at(10, 17, 0), first, open, last, close));
    EXPECT_FALSE(regPeriodOpen(QDateTime(QDate(2024, 2, 29), QTime(12, 0)), first, open, last, close));
    EXPECT_FALSE(regPeriodOpen(at(11, 9, 0), first, open, last, close));
    // Without dates the period is closed, not unlimited.
    EXPECT_FALSE(regPeriodOpen(at(5, 9, 0), QDate(), QTime(), QDate(), QTime()));
    // Unset times: the first day opens at midnight, the last day is closed.
    EXPECT_TRUE(regPeriodOpen(at(1, 0, 0), first, QTime(), last, QTime()));
    EXPECT_TRUE(regPeriodOpen(at(9, 23, 59, 59), first, QTime(), last, QTime()));
    EXPECT_FALSE(regPeriodOpen(at(10, 0, 0), first, QTime(), last, QTime()));
    EXPECT_FALSE(regPeriodOpen(at(10, 12, 0), first, open, last, QTime()));
}

TEST(autoreplyRules, FwdFormAndHeader) {
    auto f = parseFwdForm("fwd#Dealer#hello");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->group, "Dealer");
    EXPECT_EQ(f->message, "hello");
    // Only the first two # signs split the form, so the message keeps its own.
    f = parseFwdForm("FWD#Dealer#a#b");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "a#b");
    EXPECT_FALSE(parseFwdForm("FWD#Dealer"));
    EXPECT_FALSE(parseFwdForm("FW#Dealer#x"));
    EXPECT_FALSE(parseFwdForm(""));

    EXPECT_EQ(forwardHeader(" +62811 ", " Budi "), "AutoFWD dari +62811\r\n(Budi)\r\n");
    EXPECT_EQ(forwardHeader("+62811", ""), "AutoFWD dari +62811\r\n");
    // An empty header leaves the text untouched, blanks included; with a header the text is
    // trimmed first.
    EXPECT_EQ(prefixWithHeader("", "  x  "), "  x  ");
    EXPECT_EQ(prefixWithHeader("H\r\n", "  x  "), "H\r\nx");
    // Header and text share the limit: 3 + 1600 characters are cut to 1600.
    EXPECT_EQ(prefixWithHeader("H\r\n", QString(1600, QLatin1Char('a'))).size(), 1600);
}

}  // namespace
}  // namespace tavo::lomitar

/*
 * Checks the date and time numbers, the lookup of a value in flat JSON text and the reading of
 * balance and expiry date from network replies. Dates are day counts and times are hundredths of a
 * second counted from 1, with 0 for "none" in both; the balance parser returns its date in the
 * same form. Two-digit years depend on the current year, so tests that use them fix the shared
 * clock first and reset it at the end. Broken input is expected to give an error value or an empty
 * result, never a fault.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QRegularExpression>

#include "common/clock.h"
#include "tests/support/random_text.h"
#include "utility/vum.h"

namespace tavo {
namespace {

long day(int y, int m, int d) { return dateToNumber(QDate(y, m, d)); }

TEST(DateNumbersTest, DayAndTimeNumbers) {
    EXPECT_EQ(day(1801, 1, 1), 4);
    EXPECT_EQ(day(1800, 12, 28), 0);
    EXPECT_EQ(numberToDate(4), QDate(1801, 1, 1));
    EXPECT_FALSE(numberToDate(0).isValid());
    EXPECT_EQ(dateToNumber(QDate()), 0);
    EXPECT_EQ(numberToDate(day(2024, 2, 29)), QDate(2024, 2, 29));
    EXPECT_EQ(timeToNumber(QTime(0, 0)), 1);
    // Midnight is 1 and not 0, so the last hundredth of the day equals the number of hundredths in
    // a day.
    EXPECT_EQ(timeToNumber(QTime(23, 59, 59, 990)), HUNDREDTHS_PER_DAY);
    EXPECT_EQ(numberToTime(1), QTime(0, 0));
    EXPECT_FALSE(numberToTime(0).isValid());
    // The extra 100 is 99 hundredths plus the 1 at which counting starts. TIME thus names the last
    // hundredth of its second, which is why 7:08:09 converts back with 990 milliseconds.
    EXPECT_EQ(TIME(7, 8, 9), 7 * 360000 + 8 * 6000 + 9 * 100 + 100);
    EXPECT_EQ(numberToTime(TIME(7, 8, 9)), QTime(7, 8, 9, 990));
}

TEST(DateNumbersTest, DateFunctionCarriesOverAndReadsTwoDigitYears) {
    // The two-digit years below are resolved against 2024: 43 still means 2043, while 44 already
    // falls back to 1944.
    clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // Arguments are month, day, year. Values out of range carry over: month 13 is January of the
    // next year, 30 February 2023 is 2 March, and day 0 is the last day of the month before. A
    // year outside the supported range gives 0.
    EXPECT_EQ(DATE(12, 31, 2024), day(2024, 12, 31));
    EXPECT_EQ(DATE(13, 1, 2024), day(2025, 1, 1));
    EXPECT_EQ(DATE(2, 30, 2023), day(2023, 3, 2));
    EXPECT_EQ(DATE(3, 0, 2024), day(2024, 2, 29));
    EXPECT_EQ(DATE(1, 12, 25), day(2025, 1, 12));
    EXPECT_EQ(DATE(1, 1, 50), day(1950, 1, 1));
    EXPECT_EQ(DATE(1, 1, 43), day(2043, 1, 1));
    EXPECT_EQ(DATE(1, 1, 44), day(1944, 1, 1));
    EXPECT_EQ(DATE(1, 1, 1800), 0);
    EXPECT_EQ(DATE(1, 1, 10000), 0);
    clock::reset();
}

TEST(DateNumbersTest, TimestampRfc) {
    // The weekday name is not checked against the date: 5 May 2024 was a Sunday, yet "Sen"
    // (Monday) is accepted. Indonesian and English month names both work.
    DATE_TIME dt = TIMESTAMPRFC_TO_DATETIME(QStringLiteral("Sen, 05 Mei 2024 07:08:09"));
    EXPECT_EQ(numberToDate(dt.DATE), QDate(2024, 5, 5));
    EXPECT_EQ(dt.TIME, TIME(7, 8, 9));
    dt = TIMESTAMPRFC_TO_DATETIME(QStringLiteral("Tue, 17 Dec 2024 23:59:01 +0700"));
    EXPECT_EQ(numberToDate(dt.DATE), QDate(2024, 12, 17));
    // The offset "+0700" is ignored; the time stays as written.
    EXPECT_EQ(dt.TIME, TIME(23, 59, 1));
    for (const char* m : {"Agu", "Aug"})
        EXPECT_EQ(numberToDate(TIMESTAMPRFC_TO_DATETIME(QStringLiteral("Sab, 10 %1 2024 00:00:00").arg(m)).DATE),
                  QDate(2024, 8, 10));
    // Without a comma the day is 0: the date function gives the day before the 1st.
    dt = TIMESTAMPRFC_TO_DATETIME(QStringLiteral("Sen 05 Mei 2024 07:08:09"));
    EXPECT_NE(dt.DATE, day(2024, 5, 5));
    // Rubbish never crashes.
    for (const QString& s : {QString(), QStringLiteral(","), QString(500, u','), QStringLiteral("\U0001F600,\U0001F600")})
        TIMESTAMPRFC_TO_DATETIME(s);
}

// Missing parts count as zero, so "::5" is five seconds past midnight. An empty string gives
// midnight, which is a valid time and not the 0 for "none".
TEST(DateNumbersTest, StringToTime) {
    EXPECT_EQ(STRING_TO_TIME(QStringLiteral(" 9:05:07 ")), TIME(9, 5, 7));
    EXPECT_EQ(STRING_TO_TIME(QStringLiteral("12:30")), TIME(12, 30, 0));
    EXPECT_EQ(STRING_TO_TIME(QStringLiteral("::5")), TIME(0, 0, 5));
    EXPECT_EQ(STRING_TO_TIME(QString()), TIME(0, 0, 0));
}

TEST(DateNumbersTest, OutboxReference) {
    const QString ref = GET_OUTBOX_REF(day(2024, 3, 2), TIME(9, 5, 7));
    EXPECT_EQ(ref.size(), 20);
    // Two digits each for year, month, day, hour, minute and second make 12 characters; eight more
    // digits fill up the 20.
    EXPECT_TRUE(ref.startsWith(QStringLiteral("240302090507")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{20}$")).match(ref).hasMatch());
    EXPECT_NE(ref.right(8), QStringLiteral("00000000"));
}

// The key is trimmed and matched without regard to case, and single quotes work like double ones.
// Failures come back as text in place of the value, so callers have to compare with the ERR_
// names. Commas and braces inside a quoted value do not end it.
TEST(JsonValueTest, FlatObjects) {
    const QString j = QStringLiteral("{\"status\":\"OK\",\"saldo\":1500}");
    struct Case {
        QString json;
        const char* key;
        const char* expected;
    } cases[] = {
        {j, "saldo", "1500"},
        {j, "status", "OK"},
        {j, "SALDO", "1500"},
        {j, " saldo ", "1500"},
        {j, "x", "ERR_JSON_PARSER_NO_KEY_FOUND"},
        {j, "  ", "ERR_JSON_PARSER_NO_KEY_PASS"},
        {"{\"a\":\"b,c\",\"d\":1}", "a", "b,c"},
        {"{\"a\":\"b,c\",\"d\":1}", "d", "1"},
        {"{'msg':'Hello World','n':2}", "msg", "Hello World"},
        {"{\"a\": 12 , \"b\":\"x\"}", "a", "12"},
        {"{\"Name\":\"Ab Cd\"}", "name", "Ab Cd"},
        {"{\"a\":\"\tx\t\"}", "a", "x"},
        {"{\"a\"}", "a", "ERR_JSON_PARSER_NO_KEY_COLON"},
        {"{\"a\":1", "a", "ERR_JSON_PARSER_INVALID_VALUE1"},
        {"{\"a\":\"open,}", "a", "ERR_JSON_PARSER_INVALID_VALUE2"},
        {"{\"a\":\"x}y\"}", "a", "x}y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GET_JSON_VALUE(c.json, QString::fromLatin1(c.key)), QString::fromLatin1(c.expected))
            << c.json.toStdString() << " / " << c.key;
}

TEST(JsonValueTest, MaximumLengthBoundsTheValue) {
    const QString json = QStringLiteral("{\"k\":\"") + QString(300, u'v') + QStringLiteral("\"}");
    EXPECT_EQ(GET_JSON_VALUE(json, QStringLiteral("k"), 400), QString(300, u'v'));
    // A value longer than the default limit gives an error and is not cut short.
    EXPECT_EQ(GET_JSON_VALUE(json, QStringLiteral("k")), QStringLiteral("ERR_JSON_PARSER_INVALID_VALUE1"));
    // Case folding that changes length (dotted capital I) does not shift positions.
    EXPECT_EQ(GET_JSON_VALUE(QStringLiteral("{\"\u0130x\":1,\"k\":\"ok\"}"), QStringLiteral("k")), QStringLiteral("ok"));
}

TEST(UssdBalanceTest, KnownNetworks) {
    clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // A balance of -1 means that no amount could be read, 0 that the network's reply is not
    // evaluated. The same text counts differently by network: for 51010 a dot ends the number, so
    // "Rp.25.000" gives 25, while 51011 skips dots and reads "Rp 7.000" as 7000. There the amount
    // also needs a following "s.d", but the date after it may be unreadable. Dates are day first.
    struct Case {
        const char* network;
        const char* reply;
        long balance;
        QDate date;
    } cases[] = {
        {"51010", "Sisa Pulsa Rp.25000. Aktif s.d 31/12/2024", 25000, QDate(2024, 12, 31)},
        {"51010", "Sisa pulsa Rp.25.000 aktif 01/02/2025", 25, QDate(2025, 2, 1)},
        {"51010", "Pulsa anda habis. aktif s.d 31/12/2024", -1, QDate(2024, 12, 31)},
        {"51010", "rp.500 tanpa akhir", 500, QDate()},
        {"51010", "rp.99999", -1, QDate()},
        {" 51001 ", "PULSA Rp.5000 tenggang 01/02/2025", 5000, QDate(2025, 2, 1)},
        {"51011", "pulsa rp 12.345 s.d 12jan25", 12345, QDate(2025, 1, 12)},
        {"51011", "Pulsa Rp 7.000 s.d 5Des24 bonus", 7000, QDate(2024, 12, 5)},
        {"51011", "pulsa rp 1000 sampai nanti", -1, QDate()},
        {"51011", "pulsa rp 1000 s.d besok", 1000, QDate()},
        {"51089", "pulsa rp.5000 aktif 01/02/2025", 0, QDate()},
        {"99999", "apa saja", 0, QDate()},
    };
    for (const auto& c : cases) {
        const PULSA_MASA_AKTIF r = PARSER_PULSA_MASA_AKTIF(QString::fromLatin1(c.network), QString::fromUtf8(c.reply));
        EXPECT_EQ(r.BALANCE, c.balance) << c.network << " " << c.reply;
        EXPECT_EQ(numberToDate(r.DATE), c.date) << c.network << " " << c.reply;
    }
    clock::reset();
}

TEST(UssdBalanceTest, LongDigitRunsAndRubbishDoNotOverflow) {
    const QString huge = QStringLiteral("rp.") + QString(40, u'9') + QStringLiteral(". aktif ") + QString(30, u'/');
    const PULSA_MASA_AKTIF r = PARSER_PULSA_MASA_AKTIF(QStringLiteral("51010"), huge);
    // Forty nines fit no integer type, so the value must be bounded and not wrap round to a
    // negative one.
    EXPECT_GT(r.BALANCE, 0);
    PARSER_PULSA_MASA_AKTIF(QStringLiteral("51011"), QString(2000, u's') + QStringLiteral("pulsa s.d"));
    PARSER_PULSA_MASA_AKTIF(QStringLiteral("51010"), QStringLiteral("\U0001F600rp.\U0001F600.aktif\U0001F600"));
}

// Network answers and provider pages are outside input: garbage is read without a fault.
TEST(UssdBalanceTest, GarbageAnswersAndJsonAreReadWithoutFault) {
    // Mixes the words and signs the parsers look for with a zero character, an emoji outside the
    // 16-bit range and digits too long for 32 bits.
    const QStringList pieces{"rp", "Rp.", "pulsa", "Pulsa ", "aktif", "s.d", "tenggang", "sampai", ".", ",", "/",
                             "31", "12", "2024", "9999999999", "jan", "Des", " ", "\r\n", "😀", "\"", "'",
                             ":", "{", "}", "key", "\\", "\t", QString(QChar(0))};
    // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
    QRandomGenerator rng(1712);
    const char* networks[] = {"51010", "51001", "51011", "51089", ""};
    for (int i = 0; i < 20000; ++i) {
        const QString text = test::randomText(rng, pieces);
        const PULSA_MASA_AKTIF r = PARSER_PULSA_MASA_AKTIF(QString::fromLatin1(networks[i % 5]), text);
        EXPECT_GE(r.BALANCE, -1) << text.toStdString();
        EXPECT_GE(r.DATE, 0) << text.toStdString();
        // The limit runs from 0 to 299, so a maximum length of zero is covered too.
        EXPECT_LE(GET_JSON_VALUE(text, QStringLiteral("key"), i % 300).size(), 2048);
    }
}

}  // namespace
}  // namespace tavo

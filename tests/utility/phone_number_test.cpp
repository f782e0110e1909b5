/*
 * Runs tables of inputs through the functions that normalise, check and find phone numbers, and
 * through the SMS counter. addPrefixNegara takes the country prefix as an argument, while
 * ADD_PREFIX_NEGARA reads it from a global setting, so the test of the latter is the one that
 * changes shared state.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// A leading 0 or 62 gives way to the prefix, even when that is another country's: 6281234567890
// with +60 becomes +6081234567890. Short numbers such as 123456 and names stay as they are.
TEST(PhoneNumberTest, AddPrefixNegara) {
    struct Case {
        const char* prefix;
        QString number;
        const char* expected;
    } cases[] = {
        {"+62", "081234567890", "+6281234567890"},
        {"+62", "6281234567890", "+6281234567890"},
        {"+62", "+6281234567890", "+6281234567890"},
        {"+62", "81234567890", "+6281234567890"},
        {"+62", "12345", "12345"},
        {"+62", "123456", "123456"},
        {"+62", "Telkomsel", "Telkomsel"},
        {"+62", "", ""},
        {"+62", "  081234567890  ", "+6281234567890"},
        {"+60", "6281234567890", "+6081234567890"},
        {"+60", "601234567890", "+601234567890"},
        {" +62 ", "0812345678", "+62812345678"},
        // Cut to 20 characters before and after.
        {"+62", "0123456789012345678901234", "+6212345678901234567"},
        {"+62", QString(2000, u'9'), "+6299999999999999999"},
    };
    // In the 25-digit row the input is cut to 20 digits, loses its leading 0 and gets +62 in
    // front. That makes 22 characters, so the last two digits go as well.
    for (const auto& c : cases)
        EXPECT_EQ(addPrefixNegara(c.number, QString::fromLatin1(c.prefix)), QString::fromLatin1(c.expected))
            << c.prefix << " " << c.number.toStdString();
}

// The setting is read at each call, so the second set() takes effect at once. It is left at +62.
TEST(PhoneNumberTest, AddPrefixNegaraReadsTheSetting) {
    glo::PREFIX_NEGARA.set(QStringLiteral("+60"));
    EXPECT_EQ(ADD_PREFIX_NEGARA(QStringLiteral("0123456789")), QStringLiteral("+60123456789"));
    glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
    EXPECT_EQ(ADD_PREFIX_NEGARA(QStringLiteral("0123456789")), QStringLiteral("+62123456789"));
}

TEST(PhoneNumberTest, ValidNomorHandphone) {
    struct Case {
        QString number;
        int valid;
    } cases[] = {
        {"+6281234567890", 1}, {"081234567890", 1},   {"+6201234567", 0}, {"62812345678", 0},
        {"1234", 1},           {"12a4", 0},           {"", 0},            {"   ", 0},
        {" 081234567 ", 1},    {"0812-3456789", 0},   {"+62+81234567", 0}, {"08123456789012345678901", 1},
        {QStringLiteral("0812\u0663456789"), 0},  // Arabic-Indic digit is no digit here
        {QStringLiteral("08123456\U0001F600"), 0},
        {QString("0812'; drop"), 0},
        {QString(QChar(0)) + "812345678", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VALID_NOMOR_HANDPHONE(c.number), c.valid) << c.number.toStdString();
}

// A plus is kept only ahead of the first digit, so 1+2 gives 12, and the result ends at 20
// characters.
TEST(PhoneNumberTest, PadToNumber) {
    EXPECT_EQ(PADTONUMBER(QStringLiteral("+62 812-3456-789")), QStringLiteral("+628123456789"));
    EXPECT_EQ(PADTONUMBER(QStringLiteral("(0812) 345")), QStringLiteral("0812345"));
    EXPECT_EQ(PADTONUMBER(QStringLiteral("  +1x2")), QStringLiteral("+12"));
    EXPECT_EQ(PADTONUMBER(QStringLiteral("1+2")), QStringLiteral("12"));
    EXPECT_EQ(PADTONUMBER(QString(2000, u'7')), QString(20, u'7'));
}

// The number is returned as it stands in the text: 081234567890 keeps its 0 although +62 is
// passed.
TEST(PhoneNumberTest, NumberFoundInText) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"hubungi 081234567890 segera", "081234567890"},
        {"nomor 0812 saja", ""},
        {"abc+6281234567890", "+6281234567890"},
        {"ref 123081234567890", ""},               // "08" inside a longer number does not start one
        {"x 0812 lalu 081298765432", "081298765432"},  // the first "08" fails, the second qualifies
        {"62812345678901 ok", "62812345678901"},
        {"0812345678901234567", ""},               // too long
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getNomorHpFromString(QString::fromUtf8(c.text), QStringLiteral("+62")), QString::fromUtf8(c.expected))
            << c.text;
}

// Up to 160 characters are one SMS; longer texts are split into parts of 153. The negative figure
// is the length minus the room in all parts: 161 - 2 * 153 = -145. Parts that are exactly full, as
// with 306, show no figure.
TEST(PhoneNumberTest, CountKarakterSms) {
    struct Case {
        long n;
        const char* expected;
    } cases[] = {{0, "1 SMS"},           {160, "1 SMS"},           {161, "-145 kar (2 SMS)"},
                 {200, "-106 kar (2 SMS)"}, {306, "(2 SMS)"},       {307, "-152 kar (3 SMS)"},
                 {459, "(3 SMS)"},          {1600, "-83 kar (11 SMS)"}};
    for (const auto& c : cases) EXPECT_EQ(COUNT_KARAKTER_SMS(c.n), QString::fromLatin1(c.expected)) << c.n;
}

}  // namespace
}  // namespace tavo

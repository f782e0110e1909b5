#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include "services/ulk.h"

namespace tavo {
namespace {

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override { setCipherKeys({QString(32, 'K'), QStringLiteral("alpha bravo delta"), QStringLiteral("kunci123")}); }
};

TEST_F(CipherTest, LengthsFollowBlockPadding) {
    struct Case {
        int chars;
        int hex;
    } cases[] = {{0, 16}, {7, 16}, {8, 32}, {15, 32}, {16, 48}, {112, 240}, {119, 240}, {120, 254}};
    for (const Case& c : cases) EXPECT_EQ(ENCRYPTHEX(QString(c.chars, 'a')).size(), c.hex) << c.chars;
}

TEST_F(CipherTest, RoundTripTrimsBlanks) {
    for (const QString& s : {QStringLiteral(""), QStringLiteral("guest"), QStringLiteral("   lead"), QStringLiteral("p@ss w0rd;&'\"\\"),
                             QString(119, 'z')}) {
        const QString hex = ENCRYPTHEX(s);
        EXPECT_EQ(hex, hex.toUpper());
        EXPECT_EQ(DECRYPTHEX(hex), s.trimmed()) << s.toStdString();
    }
    EXPECT_EQ(DECRYPTHEX(ENCRYPTHEX("trail   ")), QStringLiteral("trail"));
}

TEST_F(CipherTest, StoredValuesKeepTheirForm) {
    // Pins the block byte order, key padding and zero padding of values already stored.
    EXPECT_EQ(ENCRYPTHEX("tavo"), QStringLiteral("6A6C2E6839A45163"));
    EXPECT_EQ(DECRYPTHEX("6A6C2E6839A45163"), QStringLiteral("tavo"));
}

TEST_F(CipherTest, MalformedHexIsNotAnError) {
    const QString hex = ENCRYPTHEX("secret");
    EXPECT_NE(DECRYPTHEX(hex.toLower()), QStringLiteral("secret"));
    // 12 bytes: not deciphered, raw bytes up to the first zero come back
    EXPECT_EQ(DECRYPTHEX("414243440000000000000000"), QStringLiteral("ABCD"));
    // 120 characters make 256 hex characters, cut to 254: the last block is lost
    EXPECT_NE(DECRYPTHEX(ENCRYPTHEX(QString(120, 'q'))), QString(120, 'q'));
}

TEST_F(CipherTest, TextsAreEncipheredAsUtf8AndLatin1ValuesStoredEarlierStillRead) {
    for (const QString& s : {QStringLiteral("kata sandi \u4f60\u597d"), QStringLiteral("caf\u00e9 \U0001F600"),
                             QStringLiteral("\u0416\u0416") + QString(115, 'x')}) {
        ASSERT_TRUE(cipherCanHold(s)) << s.toStdString();
        EXPECT_EQ(DECRYPTHEX(ENCRYPTHEX(s)), s) << s.toStdString();
    }
    // Enciphered by an earlier version from its Latin-1 bytes.
    EXPECT_EQ(DECRYPTHEX("63FC93988792A001B5F8E2EFCC10C395"), QStringLiteral("caf\u00e9 \u00fcber \u00a3"));
    // What the cipher cannot hold is said so: 119 bytes of UTF-8 at most.
    EXPECT_TRUE(cipherCanHold(QString(119, 'a')));
    EXPECT_FALSE(cipherCanHold(QString(120, 'a')));
    EXPECT_FALSE(cipherCanHold(QString(60, QChar(0x00e9))));  // 120 bytes
    EXPECT_TRUE(cipherCanHold(QString(119, 'a') + QStringLiteral("   ")));  // trailing blanks are not kept
}

TEST_F(CipherTest, SecondKeyIsSeparate) {
    const QString hex = ENCRYPTHEX("abc");
    EXPECT_NE(DECRYPTHEXTAVOSMS(hex), QStringLiteral("abc"));
}

}  // namespace
}  // namespace tavo

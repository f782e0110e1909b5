// The texts of the modem error codes.
#include <gtest/gtest.h>

#include "common/glo_modem.h"
#include "smssettings/harlok.h"

namespace tavo {
namespace {

class ErrorTexts : public ::testing::Test {
protected:
    // The ports are emptied in their own loop, in addition to resetModemState, so that a port set
    // here cannot show up in a later test's text.
    void TearDown() override { resetModemState(); for (auto& p : glo::MODEM_PORT) p.set({}); }
};

TEST_F(ErrorTexts, KnownCodesGiveHeaderAndMessage) {
    EXPECT_EQ(GET_ERRORCODE(3, 12), QStringLiteral("Error Modem 3\r\n\r\nPIN salah."));
    EXPECT_EQ(GET_ERRORCODE(12, 4), QStringLiteral("Error Modem 12\r\n\r\nModem does not support PDU mode"));
    // Two codes may share one text; the modem number is kept equal so that the headers match too.
    EXPECT_EQ(GET_ERRORCODE(1, 13), GET_ERRORCODE(1, 15));
    EXPECT_TRUE(GET_ERRORCODE(2, 2004).endsWith(QStringLiteral("Invalid ReadType parameter for ReadInbox method.")));
}

TEST_F(ErrorTexts, UnknownCodesGiveTheHeaderAlone) {
    // The values include zero, a negative one and numbers next to known codes, such as 2005 after
    // 2004. An unknown code must not borrow a neighbour's text.
    for (long code : {0L, 17L, 1000L, 1025L, 2000L, 2005L, -3L})
        EXPECT_EQ(GET_ERRORCODE(5, code), QStringLiteral("Error Modem 5\r\n\r\n")) << code;
}

TEST_F(ErrorTexts, PortAndDescriptionAreBuiltIn) {
    // With no port the sentence stays as it is, leaving a space before the line break.
    glo::MODEM_PORT[6].set({});
    EXPECT_EQ(GET_ERRORCODE(6, 6), QStringLiteral("Error Modem 6\r\n\r\nModem tidak ditemukan pada port \r\n"
                                                  "OFF kan modem dan jalankan dialog Panduan Koneksi."));
    glo::MODEM_PORT[6].set(QStringLiteral("/dev/ttyUSB2"));
    EXPECT_TRUE(GET_ERRORCODE(6, 6).contains(QStringLiteral("pada port /dev/ttyUSB2\r\nOFF kan")));

    // An empty description still keeps its line break, so the advice starts after a blank line.
    glo::ERRORDESCRIPTION[2].set({});
    EXPECT_EQ(GET_ERRORCODE(2, 1023), QStringLiteral("Error Modem 2\r\n\r\n\r\nPastikan nomor tujuan benar atau coba "
                                                     "matikan port dan nyalakan lagi."));
    // A long description leaves the advice cut: the message holds 254 characters.
    glo::ERRORDESCRIPTION[2].set(QString(200, QLatin1Char('x')));
    const QString text = GET_ERRORCODE(2, 1023);
    const QString header = QStringLiteral("Error Modem 2\r\n\r\n");
    ASSERT_TRUE(text.startsWith(header));
    EXPECT_EQ(text.size() - header.size(), 254);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nPastikan nomor tujuan benar atau coba matikan port d")));
}

}  // namespace
}  // namespace tavo

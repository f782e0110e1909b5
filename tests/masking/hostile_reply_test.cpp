// Provider pages are outside input: garbage of every shape is read without a fault.
#include <gtest/gtest.h>

#include "masking/labels.h"
#include "masking/mask.h"
#include "tests/support/random_text.h"

namespace tavo {
namespace {

// Material for the random replies: real codes and separators beside cut-off entities, broken JSON,
// a NUL character, non-Latin digits and a number too large for 64 bits.
const QStringList kPieces{
    "OK", "ok", "|", ",", ", ", "-", ".", "0", "1", "22", "50", "1701", "SENT", "Status=", "status",
    "saldo habis", "\r\n", "\n", " ", "<html>", "</b>", "<br/>", "&amp;", "&#", "&#x1F600;", "&lt;", ";",
    "{\"", "\":", "\"}", "=", "€", "😀", QString(QChar(0)), "99999999999999999999999", "-1", "٣٤", "\t"};

TEST(MaskingHostileReplies, EveryReaderTakesGarbage) {
    const QStringList labels{mask::LABEL_WEB2SMS,  mask::LABEL_WEB2SMS2, mask::LABEL_QUORVANE,
                             mask::LABEL_RUXALIND, mask::LABEL_SKOMIRA,  mask::LABEL_TERVOLIN,
                             mask::LABEL_BELITROX, mask::LABEL_FANDUREL, mask::LABEL_HASPENDO,
                             QStringLiteral("unknown")};
    // A fixed seed repeats the same sequence, so a failing reply comes back on the next run.
    QRandomGenerator rng(20261217);
    for (int i = 0; i < 20000; ++i) {
        const QString reply = test::randomText(rng, kPieces);
        // Ten labels against i % 10 give 2000 replies per label. The report code below moves in
        // step with the label, M0 to M9.
        const QString& label = labels[i % labels.size()];
        const mask::SendReply send = mask::readSendReply(label, reply);
        EXPECT_LE(send.reference.size(), 20) << reply.toStdString();
        (void)mask::readBalanceReply(label, reply);
        (void)mask::readReportReply(QStringLiteral("M%1").arg(i % 10), reply);
        (void)mask::balanceNumber(reply);
        EXPECT_LE(mask::pageText(reply.toUtf8()).size(), 1024);
    }
    // A number that overflows reads as 0, not as a clipped maximum.
    EXPECT_EQ(mask::balanceNumber(QStringLiteral("99999999999999999999999")), 0);
}

}  // namespace
}  // namespace tavo

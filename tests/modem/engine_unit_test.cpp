// Pure pieces of the engine: report parsing, error classes, the footer, lone pieces.
#include <gtest/gtest.h>

#include "database/rows_message.h"
#include "modem/error_class.h"
#include "modem/footer.h"
#include "modem/part_tracker.h"
#include "modem/status_report.h"
#include "tests/modem/engine_fixture.h"

using namespace tavo;
using namespace tavo::kiz;

// The date is read day first with the two-digit year in the 2000s, so 05/03/26 is 5 March 2026.
// TIME counts hundredths of a second since midnight plus one extra second: 14:07:09 gives 5040000
// + 42000 + 900 + 100 = 5083000. The last check makes sure that the extra second does not leak
// into discharge().
TEST(modem_status_report, ParsesTheDriverLayout) {
    const auto r = PARSER_STATUS_DELIVERED(
        QStringLiteral("STATUS REPORT:Message received on handset REFERENCE:123 DISCHARGE:05/03/26 14:07:09"));
    EXPECT_EQ(r.REFERENCE, 123);
    EXPECT_EQ(r.STATUS, QStringLiteral("Message received on handset"));
    EXPECT_EQ(r.DATE, QDate(2026, 3, 5));
    EXPECT_EQ(r.TIME, 14 * 360000 + 7 * 6000 + 9 * 100 + 100);
    EXPECT_EQ(r.discharge(), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
}

// Reference 0 is the parser's answer for a text it cannot use. The first text has neither marker,
// the second lacks DISCHARGE and the third has the two in the wrong order. The fourth is complete
// but carries 0 itself, so a caller cannot tell a real 0 from a failed parse.
TEST(modem_status_report, TextsWithoutBothMarkersGiveReferenceZero) {
    for (const char* t : {"STATUS REPORT: hello", "STATUS REPORT: x REFERENCE: 12", "STATUS REPORT: DISCHARGE:01/01/26 REFERENCE:5",
                          "status report: delivered REFERENCE: 0 DISCHARGE: 01/01/26 00:00:00"})
        EXPECT_EQ(PARSER_STATUS_DELIVERED(QString::fromLatin1(t)).REFERENCE, 0) << t;
}

// Case and surrounding blanks of the status do not matter. Ikon "1" with code 0 means delivered;
// the other statuses here give "0" with 9. knownStatus is independent of that: "Unknown STATUS" is
// recognised and still not delivered, while "Validity period expired" is not recognised and gets
// the same two values.
TEST(modem_status_report, StatusDecidesTheDeliveryValues) {
    struct Case {
        const char* status;
        const char* ikon;
        int code;
        bool known;
    } cases[] = {{"Message received on handset", "1", 0, true},
                 {"  MESSAGE RECEIVED ON HANDSET ", "1", 0, true},
                 {"Unknown STATUS", "0", 9, true},
                 {"Validity period expired", "0", 9, false}};
    for (const auto& c : cases) {
        const auto v = deliveryValuesFor(QString::fromLatin1(c.status));
        EXPECT_EQ(v.ikon, QString::fromLatin1(c.ikon)) << c.status;
        EXPECT_EQ(v.errorcode, c.code) << c.status;
        EXPECT_EQ(v.knownStatus, c.known) << c.status;
    }
    // The colon belongs to the prefix: without it the text is an ordinary message, whatever its
    // first words are.
    EXPECT_TRUE(isStatusReportText(QStringLiteral("status report:x")));
    EXPECT_FALSE(isStatusReportText(QStringLiteral("status report x")));
}

// Connection codes return true at first sight, while a modem error such as 1004 has to repeat. The
// second classifier starts fresh, so nothing counted during the long lists can shift its result.
TEST(modem_error_class, ConnectionErrorsAndRepeatedModemErrors) {
    ErrorClassifier c;
    for (const char* code : {"1", "2", "3", "6", "13", "14", "15"}) EXPECT_TRUE(c.classify(QString::fromLatin1(code))) << code;
    for (const char* code : {"4", "5", "7", "16", "2001", "2002", "3001", "4001", "999", ""})
        EXPECT_FALSE(c.classify(QString::fromLatin1(code))) << code;
    ErrorClassifier r;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.classify(QStringLiteral("1004"))) << i;
    EXPECT_TRUE(r.classify(QStringLiteral("1004")));  // the fourth in a row
    EXPECT_EQ(r.repeated(), 0);
    // The fourth 1004 set the count back to 0, so this error starts a new run and returns false.
    EXPECT_FALSE(r.classify(QStringLiteral("1005")));
    EXPECT_FALSE(r.classify(QString()));  // success resets the count
    EXPECT_EQ(r.repeated(), 0);
}

// When there is a footer, the text gives way and the footer stays whole: 200 characters are cut to
// 142 before the 20 of the footer are added. A short text keeps its full length, and an empty
// second footer line still leaves its line break.
TEST(modem_footer, FooterRules) {
    const QString t200(200, u'x');
    EXPECT_EQ(applyFooter(t200, {}, {}), t200);  // no footer: no cut
    const QString f = QStringLiteral("\r\n") + QString(8, u'a') + QStringLiteral("\r\n") + QString(8, u'b');  // 20 chars
    EXPECT_EQ(applyFooter(t200, QString(8, u'a'), QString(8, u'b')), QString(142, u'x') + f);
    EXPECT_EQ(applyFooter(QStringLiteral("hi"), QStringLiteral("L1"), {}), QStringLiteral("hi\r\nL1\r\n"));
}

TEST(modem_part_tracker, CountsOncePerReadAndForgetsJoinedMessages) {
    PartTracker t;
    const PartKey a = partKeyOf(1, QStringLiteral("SM"), QStringLiteral("+62811"), QStringLiteral("1/3"), 7);
    const PartKey a3 = partKeyOf(1, QStringLiteral("SM"), QStringLiteral("+62811"), QStringLiteral("3/3"), 7);
    const PartKey b = partKeyOf(2, QStringLiteral("SM"), QStringLiteral("+62811"), QStringLiteral("1/3"), 7);
    // Neither key sorts before the other, which ordered containers take as equality, so pieces 1/3
    // and 3/3 share one count.
    EXPECT_FALSE(a < a3 || a3 < a);  // one message, one row
    // With a limit of 2, the count goes 1, 2, 3 over the reads and the third one passes the limit,
    // for both pieces alike. Counting per piece would reach 3 within the second read and give up
    // too early.
    for (int read = 1; read <= 3; ++read) {
        t.beginRead(1, QStringLiteral("SM"));
        const bool g1 = t.seePiece(a, 2), g2 = t.seePiece(a3, 2);
        EXPECT_EQ(g1, read == 3) << read;
        EXPECT_EQ(g2, g1) << read;
        t.endRead(1, QStringLiteral("SM"));
    }
    EXPECT_EQ(t.size(), 0u);  // given up: gone
    // The limit of 5 is far from reached here, so what removes b is the later read that ends
    // without having seen it.
    t.beginRead(2, QStringLiteral("SM"));
    t.seePiece(b, 5);
    t.endRead(2, QStringLiteral("SM"));
    EXPECT_EQ(t.count(b), 1);
    t.beginRead(2, QStringLiteral("SM"));  // joined meanwhile: not seen
    t.endRead(2, QStringLiteral("SM"));
    EXPECT_EQ(t.size(), 0u);
}

namespace tavo::test {

// TEST_F takes its suite name from a class, so this empty subclass offers the set-up of
// SchemaDbTest under a name of its own.
class modem_status_report_db : public SchemaDbTest {};

TEST_F(modem_status_report_db, UnknownStatusOrBadReportIsConsumedWithoutHoldingTheThread) {
    clock::reset();
    dbExec(QStringLiteral("insert into sent (tanggal, no_handphone, pesan_sms, id_hardware, referensi, provider) "
                          "values (now(), '+628777', 'x', 1, '44', 'M0')"));
    // The report sits in slot 2 while the sent row has id_hardware 1. The row is still found,
    // through the number and reference 44 that both share.
    gloinb::INBOXSMS_NO_HANDPHONE[2].set(QStringLiteral("+628777"));
    gloinb::INBOXSMS_PESAN[2].set(
        QStringLiteral("STATUS REPORT: Validity period expired REFERENCE:44 DISCHARGE:05/03/26 14:07:09"));
    // An unrecognised status must not make the handler wait and retry, as that would hold up its
    // caller; two seconds leave room for the database work.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(handleStatusReport(2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(dbScalar(QStringLiteral("select errorcode_delivered from sent")).toInt(), 9);
    EXPECT_EQ(dbScalar(QStringLiteral("select ikon from sent")).toString(), QStringLiteral("0"));

    // A failing update (no table) is logged and the report still consumed.
    dbExec(QStringLiteral("drop table sent"));
    EXPECT_TRUE(handleStatusReport(2));
    // Nothing follows REFERENCE: and DISCHARGE is absent, so the reference is 0 and the handler
    // returns false, in contrast to the failed update above.
    gloinb::INBOXSMS_PESAN[2].set(QStringLiteral("STATUS REPORT: fake REFERENCE:"));
    EXPECT_FALSE(handleStatusReport(2));
}

}  // namespace tavo::test

namespace {
using modem_references = tavo::test::SchemaDbTest;
}

TEST_F(modem_references, EveryPartReferenceOfALongSmsIsKeptAndAReportMarksOnlyItsRow) {
    clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
    QStringList parts;
    // References 101 to 111 make a list of 11 * 3 + 10 = 43 characters, which has to be stored
    // uncut.
    for (int r = 101; r <= 111; ++r) parts << QString::number(r);
    ASSERT_EQ(COMMIT_SENT_OUTBOX(0, 1, QStringLiteral("+62811"), QStringLiteral("sebelas bagian"), parts.join(u','),
                                 QStringLiteral("M0")), 1);
    ASSERT_EQ(COMMIT_SENT_OUTBOX(0, 1, QStringLiteral("+62811"), QStringLiteral("satu"), QStringLiteral("10"),
                                 QStringLiteral("M0")), 1);
    EXPECT_EQ(dbScalar(QStringLiteral("select referensi from sent where pesan_sms = 'sebelas bagian'")).toString(),
              parts.join(u','));
    const DeliveryValues delivered = deliveryValuesFor(QStringLiteral("Message received on handset"));
    const auto marked = [](const char* text) {
        return dbScalar(QStringLiteral("select count(*) from sent where pesan_sms = ? and ikon = '1'"),
                        {QString::fromLatin1(text)}).toInt();
    };
    // As plain text, 10 also occurs inside 101 or 110. The update has to compare whole list items,
    // or a report for the short message would mark the long one too.
    ASSERT_TRUE(updateSentDelivery(QStringLiteral("+62811"), 10, {}, delivered));
    EXPECT_EQ(marked("satu"), 1);
    EXPECT_EQ(marked("sebelas bagian"), 0);
    // The last, first and middle items are tried, so a match that relies on a comma on one
    // particular side fails. Clearing ikon first keeps a mark from the previous round from
    // counting.
    for (long r : {111L, 101L, 105L}) {
        dbExec(QStringLiteral("update sent set ikon = null"));
        ASSERT_TRUE(updateSentDelivery(QStringLiteral("+62811"), r, {}, delivered));
        EXPECT_EQ(marked("sebelas bagian"), 1) << r;
        EXPECT_EQ(marked("satu"), 0) << r;
    }
    clock::reset();
}

// The delivery poll: which sent row is asked, and what the answer writes.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "masking/engine.h"
#include "tests/masking/masking_db_fixture.h"

namespace tavo {
namespace {

using fakeprovider::Reply;

// Drives the delivery poll by single ticks, without a thread, so each request has ended when
// tick() returns. The status then tells the result: 4 for delivered, 5 for a report of failure or
// of no delivery yet, and 0 when no row was due or the answer was unusable. What was written is
// read back from the sent table.
class MaskingDelivery : public test::MaskingDbTest {
protected:
    // One poll: the tick that runs the select and the request.
    std::uint8_t poll(mask::DeliveryPoll& p) {
        // Raising the status by hand makes the poll due at once and skips the five ticks it would
        // otherwise wait.
        glom::STATUS_REQUEST_DELIVERED.store(1);
        p.tick();
        return glom::STATUS_REQUEST_DELIVERED.load();
    }
    // The tests use the columns by position: 0 is ikon, 1 tanggal_delivered and 2
    // errorcode_delivered.
    Row sentRow(qlonglong id) {
        return row("select ikon, tanggal_delivered, errorcode_delivered from sent where id_sent = ?", {id});
    }
};

TEST_F(MaskingDelivery, OnlyUnansweredMaskingRowsWithAReferenceAreAsked) {
    // Each row misses one condition: the first has the code M0, the second an empty reference, and
    // the third differs from an askable row only by the extra 5. One row let through would show up
    // as a request at the provider.
    addSent("11", "M0", "2024-01-01 10:00:00");
    addSent("", "M5", "2024-01-01 10:00:00");
    addSent("12", "M5", "2024-01-01 10:00:00", 5);
    mask::DeliveryPoll p(2000);
    EXPECT_EQ(poll(p), 0);
    EXPECT_TRUE(provider.requests().isEmpty());
    // Waiting: the next poll is due after five ticks.
    for (int i = 0; i < 4; ++i) p.tick();
    EXPECT_EQ(glom::STATUS_REQUEST_DELIVERED.load(), 0);
    // The fifth tick only raises the status to 1. The select and the request belong to the tick
    // after it.
    p.tick();
    EXPECT_EQ(glom::STATUS_REQUEST_DELIVERED.load(), 1);
}

TEST_F(MaskingDelivery, AnswersAreWrittenNewestFirstAndEachRowIsAskedOnce) {
    const qlonglong older = addSent("47", "M1", "2024-01-01 10:00:00");
    const qlonglong newer = addSent("1000009", "M5", "2024-01-02 10:00:00");
    const qlonglong newest = addSent("48", "M4", "2024-01-03 10:00:00");
    // Three kinds of answer are covered. "20,pending" gives -900005 with icon 9, "SENT OK" gives
    // 901701 with icon 1, and "50, saldo habis" gives -900004 and also sets the known balance to
    // zero.
    provider.setReport("48", "20,pending");
    provider.setReport("1000009", "SENT OK");
    provider.setReport("47", "50, saldo habis");
    // A balance other than zero is set beforehand, so the "0" checked later can only come from the
    // report about the exhausted balance.
    glom::MASKING_BALANCE_CREDIT.set("300");
    mask::DeliveryPoll p(2000);

    EXPECT_EQ(poll(p), 5);
    EXPECT_EQ(provider.requests().last().target, "/masking/report.php?rpt=48");
    Row r = sentRow(newest);
    EXPECT_EQ(r[0].toString(), "9");
    EXPECT_FALSE(r[1].isNull());
    EXPECT_EQ(r[2].toLongLong(), -900005);

    EXPECT_EQ(poll(p), 4);
    // The code stored with the row picks the report page: M5 goes to the web2sms page with msgid,
    // while M4 and M1 go to the masking page with rpt.
    EXPECT_EQ(provider.requests().last().target, "/web2sms/api/report.aspx?msgid=1000009");
    r = sentRow(newer);
    EXPECT_EQ(r[0].toString(), "1");
    EXPECT_EQ(r[2].toLongLong(), 901701);
    EXPECT_EQ(glom::ERRORCODE_REQUEST_DELIVERED.load(), 901701);

    EXPECT_EQ(poll(p), 5);
    EXPECT_EQ(sentRow(older)[2].toLongLong(), -900004);
    EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "0");

    EXPECT_EQ(poll(p), 0);
    EXPECT_EQ(provider.requests().size(), 3);
}

TEST_F(MaskingDelivery, ReportsGoToTheGatewayByCodeWhateverTheLabel) {
    mask::setGatewayAddress(mask::Gateway::Web2Sms, provider.baseUrl() + "/");
    // Both the label and the address of the current account now lead away from the gateway. The
    // one request that still arrives shows that the row's M5 alone decides, so changing the
    // account does not strand reports of messages already sent.
    glom::MASKING_PROVIDER_WEB_ADDRESS.set("http://127.0.0.1:1");  // the account now points elsewhere
    glom::MASKING_PROVIDER.set("Ruxalind");
    addSent("7", "M5", "2024-01-01 10:00:00");
    mask::DeliveryPoll p(2000);
    EXPECT_EQ(poll(p), 5);  // the gateway does not know the reference
    EXPECT_EQ(provider.requests().size(), 1);
    EXPECT_EQ(glom::ERRORCODE_REQUEST_DELIVERED.load(), 901713);
}

TEST_F(MaskingDelivery, ReferenceIsSentUrlEncoded) {
    // Left as it is, the "&" would end the parameter after "12" and the report would be asked for
    // another message. Encoded, the reference travels as 12%26x%3D1%20y and the provider reads
    // back the original text.
    const qlonglong id = addSent("12&x=1 y", "M1", "2024-01-01 10:00:00");
    provider.setReport("12&x=1 y", "success send");
    mask::DeliveryPoll p(2000);
    EXPECT_EQ(poll(p), 4);
    EXPECT_EQ(provider.requests().last().target, "/masking/report.php?rpt=12%26x%3D1%20y");
    EXPECT_EQ(provider.requests().last().value("rpt"), "12&x=1 y");
    EXPECT_EQ(sentRow(id)[0].toString(), "1");
}

TEST_F(MaskingDelivery, UnanswerablePollsMarkTheRowAndTheNextRowIsAsked) {
    const QString path = "/masking/report.php";
    // The dates run against the order of insertion: the row added first is the newest. The cases
    // below follow the dates, so a poll that went by id would ask the wrong row.
    const qlonglong unknown = addSent("1", "MX", "2024-01-06 10:00:00");
    const qlonglong dropped = addSent("2", "M1", "2024-01-05 10:00:00");
    const qlonglong garbage = addSent("3", "M1", "2024-01-04 10:00:00");
    const qlonglong empty = addSent("4", "M1", "2024-01-03 10:00:00");
    const qlonglong slow = addSent("5", "M4", "2024-01-02 10:00:00");
    const qlonglong fine = addSent("6", "M1", "2024-01-01 10:00:00");
    provider.setReport("6", "success send");
    // The limit of 300 is well below the 2000 of the slow reply, so that case ends as a timeout.
    mask::DeliveryPoll p(300);

    const struct {
        qlonglong id;
        Reply reply;
        long code;
    } cases[] = {{unknown, Reply::text("SENT"), mask::CODE_NO_REQUEST_FORM},
                 {dropped, Reply::drop(), mask::TRANSPORT_BASE + mask::NETERR_DROPPED},
                 {garbage, Reply::garbage(), 0},
                 {empty, Reply::empty(), mask::CODE_EMPTY_PAGE},
                 {slow, Reply::slow(2000, "success send"), mask::TRANSPORT_BASE + mask::NETERR_TIMEOUT}};
    for (const auto& c : cases) {
        provider.setAlways(path, c.reply);
        EXPECT_EQ(poll(p), 0) << c.id;
        provider.clearOverrides();
        const Row r = sentRow(c.id);
        // A code of 0 in the table stands for a transport failure whose exact code is not checked.
        // Such failures leave the row at 0 so that it can be asked again. A missing request form
        // or an empty page is written to the row and ends it.
        const bool transport = c.code == 0 || mask::isTransportCode(c.code);
        if (transport) EXPECT_EQ(r[2].toLongLong(), 0) << c.id;  // asked again later
        else EXPECT_EQ(r[2].toLongLong(), c.code) << c.id;
        EXPECT_TRUE(r[1].isNull()) << c.id;  // not a delivery answer
    }
    // A transport failure of the delivery poll is also put in the balance error code. The slow row
    // was the last one in the loop, so its timeout is what remains there.
    EXPECT_EQ(glom::ERRORCODE_REQUEST_BALANCE.load(), mask::TRANSPORT_BASE + mask::NETERR_TIMEOUT);
    EXPECT_EQ(poll(p), 4);
    EXPECT_EQ(sentRow(fine)[0].toString(), "1");
    EXPECT_EQ(poll(p), 0);
    // The three waiting rows are the dropped, garbage and slow ones. They are pausing, which is
    // why the oldest row was reached above and the poll after it found nothing due.
    EXPECT_EQ(p.rowsWaitingAgain(), 3);
}

// A network outage keeps the rows pollable: asked again after a growing pause, and
// only after many failures is the failure written (the row still ends).
TEST_F(MaskingDelivery, RowsPolledDuringAnOutageKeepTheirDeliveryState) {
    // The clock stands still unless the test advances it, so pauses of minutes and hours are
    // crossed without waiting.
    clock::setFixed(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    const QString path = "/masking/report.php";
    const qlonglong id = addSent("47", "M1", "2026-05-01 07:00:00");
    provider.setReport("47", "success send");
    provider.setAlways(path, Reply::drop());
    mask::DeliveryPoll p(2000);
    EXPECT_EQ(poll(p), 0);
    EXPECT_EQ(sentRow(id)[2].toLongLong(), 0);
    // The count is kept for comparison: during the pause it must not change, and once the first
    // pause is over it must grow.
    const int asked = provider.requests().size();
    EXPECT_EQ(poll(p), 0);
    EXPECT_EQ(provider.requests().size(), asked);  // pausing
    clock::advance(mask::DeliveryPoll::retryPauseMs(1));
    EXPECT_EQ(poll(p), 0);
    EXPECT_GT(provider.requests().size(), asked);
    EXPECT_EQ(mask::DeliveryPoll::retryPauseMs(2), 2 * 60000);
    clock::advance(60000);
    EXPECT_EQ(poll(p), 0);  // the second pause is longer
    // The second pause is 120000 ms, so the two steps of 60000 complete it. The provider answers
    // normally again by then, and the row gets its delivery as if there had been no outage.
    clock::advance(60000);
    provider.clearOverrides();
    EXPECT_EQ(poll(p), 4);
    EXPECT_EQ(sentRow(id)[0].toString(), "1");
    EXPECT_EQ(sentRow(id)[2].toLongLong(), 901701);

    // A row that never gets through ends with its transport code after the last attempt.
    const qlonglong lost = addSent("48", "M1", "2026-05-01 07:30:00");
    provider.setAlways(path, Reply::httpError());
    qint64 waited = 0;
    // Covers every failure but the last. Each leaves the code at 0 and is followed by its full
    // pause, and the pauses must add up to at least six hours (21,600,000 ms), so a shorter outage
    // costs no row its report. The next poll is the final attempt and writes the code.
    for (int failure = 1; failure < mask::DeliveryPoll::MAX_TRANSPORT_FAILURES; ++failure) {
        EXPECT_EQ(poll(p), 0);
        EXPECT_EQ(sentRow(lost)[2].toLongLong(), 0) << failure;
        clock::advance(mask::DeliveryPoll::retryPauseMs(failure));
        waited += mask::DeliveryPoll::retryPauseMs(failure);
    }
    EXPECT_GE(waited, 6LL * 3600 * 1000);
    EXPECT_EQ(poll(p), 0);
    EXPECT_EQ(sentRow(lost)[2].toLongLong(), mask::TRANSPORT_BASE + mask::NETERR_PROTOCOL);
    EXPECT_TRUE(sentRow(lost)[1].isNull());
    // The finished row must also leave the waiting list. The cleared request log then proves that
    // it is not asked again.
    EXPECT_EQ(p.rowsWaitingAgain(), 0);
    provider.clearRequests();
    EXPECT_EQ(poll(p), 0);
    EXPECT_TRUE(provider.requests().isEmpty());
    clock::reset();
}

}  // namespace
}  // namespace tavo

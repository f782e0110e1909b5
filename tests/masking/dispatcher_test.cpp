// The dispatcher: which row is handed to the send thread, the balance cycle and the notices.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "masking/engine.h"
#include "tests/masking/masking_db_fixture.h"

namespace tavo {
namespace {

struct Notice {
    QString title, text, kind;
};

// Runs the dispatcher by hand, one tick standing for one second, with its two callbacks recorded:
// launches collects the accounts whose balance was asked and notices the messages raised. Tests
// play the send thread by changing its status and current id, except the last two, which use the
// real worker and the real threads.
class MaskingDispatcher : public test::MaskingDbTest {
protected:
    void SetUp() override {
        test::MaskingDbTest::SetUp();
        if (HasFatalFailure()) return;
        test::setAccount("Web2SMS", "user", "pw");
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(1);
    }
    // A dispatcher whose balance requests end at once with the given outcome.
    std::unique_ptr<mask::Dispatcher> make(const QString& balance = "10") {
        // The launcher stores the balance and the status 4 before it returns, so a request is over
        // within the tick that starts it. It leaves the balance error code alone, which lets a
        // test set that code in advance. Both callbacks hold a pointer to the fixture.
        auto d = std::make_unique<mask::Dispatcher>(
            [this, balance](const QString& label, const QString& user, const QString& password) {
                launches.append(label + "|" + user + "|" + password);
                glom::MASKING_BALANCE_CREDIT.set(balance);
                glom::STATUS_REQUEST_BALANCE.store(4);
            },
            [this](const QString& title, const QString& text, const QString& kind) {
                notices.append({title, text, kind});
            });
        return d;
    }
    static void ticks(mask::Dispatcher& d, int n) {
        for (int i = 0; i < n; ++i) d.tick();
    }
    // Ticks with a send thread whose jobs end at once without sending (the row stays).
    static void ticksWithFailingSends(mask::Dispatcher& d, int n) {
        for (int i = 0; i < n; ++i) {
            d.tick();
            if (glom::STATUS_SENDING_SMS_THREAD[1].load() == 1) {
                // With the id back at 0 there is no current row to skip, so the same row can be
                // handed out again. It therefore keeps waiting in the outbox, which the notices
                // about held-up messages depend on.
                glom::MASKING_ID_OUTBOX1.store(0);
                glom::STATUS_SENDING_SMS_THREAD[1].store(0);
            }
        }
    }
    QStringList launches;
    QList<Notice> notices;
};

TEST_F(MaskingDispatcher, HandsOutTheWaitingRowOfHighestPriorityAndLowestId) {
    // The three rows that must be passed over have priority 9, above all others, so a missing
    // filter would pick one of them first. A row with 3 attempts may still go, one with 4 may not.
    addOutbox("0811", "modem row", 9, 1);
    addOutbox("0811", "tried too often", 9, 9903, 4);
    const qlonglong staged = addOutbox("0811", "being deleted", 9);
    dbExec("insert into outbox_2delete (id_outbox) values (?)", {staged});
    const qlonglong low = addOutbox("0811", "low", 1);
    const qlonglong high1 = addOutbox("0811", "high 1", 5, 9903, 3);
    const qlonglong high2 = addOutbox("0811", "high 2", 5);

    auto d = make();
    ticks(*d, 2);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 0);  // first pick after 2 s
    d->tick();
    // high1 and high2 share priority 5, so the lower id decides.
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), high1);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 1);
    EXPECT_EQ(d->lastSelect(), "running Thread 1");

    // Nothing new while the job is handed over or running.
    ticks(*d, 2);
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), high1);

    // After a refusal the next pick skips the current id and takes the next row.
    glom::STATUS_SENDING_SMS_THREAD[1].store(5);
    ticks(*d, 2);
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), high2);
    dbExec("delete from outbox where id_outbox in (?, ?)", {high1, high2});
    glom::MASKING_ID_OUTBOX1.store(0);
    glom::STATUS_SENDING_SMS_THREAD[1].store(4);
    ticks(*d, 2);
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), low);
}

TEST_F(MaskingDispatcher, NothingIsHandedOutWhileTheChannelIsOffOrABalanceRequestRuns) {
    addOutbox("0811", "x");
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(0);
    auto d = make();
    ticks(*d, 6);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 0);
    EXPECT_EQ(launches.size(), 1);  // the balance request at start is made all the same

    glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(1);
    // A running request blocks the handing out, since the balance is about to change. The row goes
    // out once the status shows an outcome.
    glom::STATUS_REQUEST_BALANCE.store(2);
    ticks(*d, 4);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 0);
    glom::STATUS_REQUEST_BALANCE.store(4);
    ticks(*d, 2);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 1);
}

TEST_F(MaskingDispatcher, ZeroBalanceHoldsRowsBackAndWarnsEveryTenSeconds) {
    addOutbox("0811", "x");
    auto d = make("0");
    // The warning comes at ten and at twenty seconds, so 21 ticks give exactly two.
    ticks(*d, 21);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 0);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].title, "SMS MASKING");
    EXPECT_EQ(notices[0].text, "Saldo Token SMS NOL.\r\nLakukan TopUp.");

    // "12.500" is not zero: the row goes out.
    glom::MASKING_BALANCE_CREDIT.set("12.500");
    ticks(*d, 2);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 1);
}

TEST_F(MaskingDispatcher, UnreadBalanceStillSendsAndWarns) {
    addOutbox("0811", "x");
    // A balance of "-1" means that it could not be read. It does not hold the row back, unlike
    // "0", but it brings the same warning: 3 and 8 ticks make 11, enough for one notice.
    auto d = make("-1");
    ticks(*d, 3);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 1);
    ticksWithFailingSends(*d, 8);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, "Saldo Token SMS NOL.\r\nLakukan TopUp.");
}

TEST_F(MaskingDispatcher, ConnectionNoticeWhileRowsWait) {
    addOutbox("0811", "x");
    auto d = make("12");
    // The balance of 12 rules out the warning about an empty account, so the single notice after
    // ten seconds comes from this connection error.
    glom::ERRORCODE_REQUEST_BALANCE.store(-8053);
    ticksWithFailingSends(*d, 11);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, "Komputer tidak terhubung ke internet.\r\nSMS tidak dapat dikirim.");
}

TEST_F(MaskingDispatcher, SentCountIsShownOnceAndRefusalOncePerJob) {
    auto d = make("12");
    // The count is set back to 0 when it is shown, so messages are not announced twice.
    glom::MASKING_JUMLAH_SMS_TERKIRIM.store(3);
    ticks(*d, 11);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, "3 SMS terkirim.");
    EXPECT_EQ(notices[0].kind, "2");
    EXPECT_EQ(glom::MASKING_JUMLAH_SMS_TERKIRIM.load(), 0);

    notices.clear();
    glom::STATUS_SENDING_SMS_THREAD[1].store(5);
    glom::ERRORCODE_SENDING_SMS_THREAD[1].store(901708);
    // The status stays at 5 for all ten ticks, yet only one notice may appear. The notice becomes
    // possible again when another row is handed out.
    ticks(*d, 10);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, "Kirim SMS Gagal.\r\nSaldo token tidak mencukupi.");

    // A code without a text gives no notice.
    notices.clear();
    addOutbox("0811", "x");
    ticks(*d, 2);  // hands the row out, which re-arms the refusal notice
    glom::STATUS_SENDING_SMS_THREAD[1].store(5);
    glom::ERRORCODE_SENDING_SMS_THREAD[1].store(-8053);
    ticks(*d, 4);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(MaskingDispatcher, BalanceIsAskedAtStartAndEverySixtySecondsWithACompleteAccount) {
    auto d = make("12");
    d->tick();
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0], "Web2SMS|user|pw");
    EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "12");
    // The first request was made on the very first tick, so 60 more ticks bring exactly one more.
    ticks(*d, 60);
    EXPECT_EQ(launches.size(), 2);

    glom::MASKING_PASSWORD.set("");
    // An incomplete account suspends the requests even though two periods pass. They are not made
    // up for: when the password is back, the next tick launches a single request with the new
    // account.
    ticks(*d, 130);
    EXPECT_EQ(launches.size(), 2);
    glom::MASKING_PASSWORD.set("pw2");
    d->tick();
    EXPECT_EQ(launches.size(), 3);
    EXPECT_EQ(launches[2], "Web2SMS|user|pw2");
}

TEST_F(MaskingDispatcher, OutboxRowTravelsToTheProviderAndIntoSent) {
    provider.setAccount("user", "pw");
    const qlonglong id = addOutbox("+62812345", "Pesan masking");
    // Here the balance is really asked, inside the tick, so the answer is known before the worker
    // runs. The empty second callback means that no notices are wanted.
    mask::Dispatcher d(
        [](const QString& label, const QString& user, const QString& password) {
            mask::runBalanceRequest(label, user, password, 2000);
        },
        {});
    mask::SendWorker w(2000);
    // The dispatcher ticks before the worker in each round, so a row handed over can be taken up
    // in the same round. The first pick comes at the third tick, hence four rounds.
    for (int i = 0; i < 4; ++i) {
        d.tick();
        w.tick();
    }
    EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "12499");  // read as 12,500, less the SMS sent
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 4);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = ?", {id}), 0);
    const Row r = row("select no_handphone, referensi, provider from sent");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].toString(), "+62812345");
    // The reference given by the provider and the code M5 are stored with the sent row, because
    // the delivery poll later needs both to ask for the report.
    EXPECT_EQ(r[1].toString(), "1000001");
    EXPECT_EQ(r[2].toString(), "M5");
}

TEST_F(MaskingDispatcher, ThreadsSendDeliverAndEndAtShutDown) {
    provider.setAccount("user", "pw");
    QStringList texts;
    // The notifier may be called from a masking thread, so the list is guarded.
    std::mutex m;
    setMaskingNotifier([&](const QString&, const QString& text, const QString&) {
        std::lock_guard lock(m);
        texts << text;
    });
    // The shorter period is set before the threads start, so that they run with it from the
    // beginning.
    mask::setTickPeriod(10);
    const qlonglong id = addOutbox("+62812345", "Lewat thread");
    startMaskingThreads();
    bool delivered = false;
    // Waits at most 1000 times 10 ms, about ten seconds plus the queries, and stops as soon as the
    // delivery has been written.
    for (int i = 0; i < 1000 && !delivered; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        delivered = count("select count(*) from sent where ikon = '1' and errorcode_delivered = 901701") == 1;
    }
    // The exit flag comes before the join, because the threads end only on seeing it. The period
    // and the notifier are reset after the join, when no thread uses them; the notifier refers to
    // local variables and must not outlive this test.
    glo::FLAG_EXIT_PROGRAM.store(1);
    joinMaskingThreads();
    mask::setTickPeriod(1000);
    setMaskingNotifier({});
    EXPECT_TRUE(delivered);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = ?", {id}), 0);
    EXPECT_EQ(glom::MASKING_WINDOW_THREAD1_STATUS.load(), 0);
    // Many ticks pass while the row is sent and reported, so the requests to the send page are
    // counted: a second one would mean the message went out twice.
    int sends = 0;
    for (const auto& r : provider.requests()) sends += r.path == "/web2sms/api/sendSMS.aspx";
    EXPECT_EQ(sends, 1);
}

}  // namespace
}  // namespace tavo

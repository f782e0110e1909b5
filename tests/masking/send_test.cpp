// The send road: an outbox 9903 row handed to the send thread becomes a sent row.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <thread>

#include "common/glo_paths.h"
#include "masking/engine.h"
#include "services/ulk.h"
#include "tests/masking/masking_db_fixture.h"

namespace tavo {
namespace {

using fakeprovider::Reply;

// Drives the send worker by hand, one tick per job, against a real database and a local provider.
// A job is an outbox id plus state 1 in slot 1; the worker answers in the same slot with 4 for
// sent and recorded, 5 for failed and 0 for nothing to send. Tests then compare three places: the
// globals, the outbox and sent tables, and the requests that reached the provider.
class MaskingSend : public test::MaskingDbTest {
protected:
    void SetUp() override {
        test::MaskingDbTest::SetUp();
        if (HasFatalFailure()) return;
        test::setAccount("Web2SMS", "user", "pw");
        // Must match the account set above, since the provider refuses a request whose digest or
        // password differs.
        provider.setAccount("user", "pw");
    }
    // Hands the row over as the dispatcher does and runs one tick of the send thread.
    std::uint8_t sendOnce(mask::SendWorker& w, qlonglong id) {
        // The id goes in before the state, because state 1 is the signal that a job is ready. The
        // other order would let a running thread pick up the old id.
        glom::MASKING_ID_OUTBOX1.store(static_cast<long>(id));
        glom::STATUS_SENDING_SMS_THREAD[1].store(1);
        w.tick();
        return glom::STATUS_SENDING_SMS_THREAD[1].load();
    }
    long counter(qlonglong id) { return count("select counter_kirim from outbox where id_outbox = ?", {id}); }
    long outboxRows() { return count("select count(*) from outbox"); }
    long sentRows() { return count("select count(*) from sent"); }
};

TEST_F(MaskingSend, AcceptedSmsBecomesASentRowWithCodeAndReference) {
    // Two labels may share a code: both Web2SMS forms store M5, while Ruxalind stores M1 and
    // Skomira M4 although they use the same page.
    const struct {
        const char* label;
        const char* code;
        const char* reference;
        const char* path;
    } cases[] = {{"Web2SMS", "M5", "1000001", "/web2sms/api/sendSMS.aspx"},
                 {"Web2SMS-2", "M5", "1000002", "/web2sms/api/sendSMS.aspx"},
                 {"Ruxalind", "M1", "47", "/masking/send.php"},
                 {"Skomira", "M4", "48", "/masking/send.php"}};
    mask::SendWorker w(2000);
    for (const auto& c : cases) {
        glom::MASKING_PROVIDER.set(c.label);
        // The separator is read as thousands and lost on the way back: "12,500" becomes 12500,
        // less one is "12499".
        glom::MASKING_BALANCE_CREDIT.set("12,500");
        const qlonglong id = addOutbox("+62811000", "Halo dari Tavo");
        EXPECT_EQ(sendOnce(w, id), 4) << c.label;
        EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), 0);
        // The worker clears the id and puts the reference back to "0" when a job ends, so the next
        // job starts without leftovers.
        EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), 0);
        EXPECT_EQ(glom::MASKING_SENDING_SMS_REFERENSI1.get(), "0");
        EXPECT_EQ(count("select count(*) from outbox where id_outbox = ?", {id}), 0) << c.label;
        // Rows of the earlier cases stay in the table, so the newest one is taken by descending
        // id.
        const Row r = row("select no_handphone, pesan_sms, id_hardware, referensi, provider from sent order by id_sent desc");
        ASSERT_EQ(r.size(), 5);
        EXPECT_EQ(r[0].toString(), "+62811000");
        EXPECT_EQ(r[1].toString(), "Halo dari Tavo");
        EXPECT_EQ(r[2].toInt(), 9903);
        EXPECT_EQ(r[3].toString(), QString(c.reference)) << c.label;
        EXPECT_EQ(r[4].toString(), QString(c.code)) << c.label;
        EXPECT_EQ(provider.requests().last().path, QString(c.path));
        // The leading plus is dropped on the wire only; the sent row above keeps the number as it
        // was queued.
        EXPECT_EQ(provider.sent().last().number, "62811000");
        EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), "12499");
    }
    EXPECT_EQ(glom::MASKING_JUMLAH_SMS_TERKIRIM.load(), 4);
}

TEST_F(MaskingSend, BalanceEstimateIsLoweredOnlyWhenKnown) {
    mask::SendWorker w(2000);
    // Only a positive estimate goes down. -1 stays unknown and 0 does not turn into -1, which
    // would read as unknown.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"5", "4"}, {"-1", "-1"}, {"0", "0"}, {"12.500", "12499"}, {"1", "0"}};
    for (const auto& c : cases) {
        glom::MASKING_BALANCE_CREDIT.set(c.before);
        // Success deletes the outbox row, so each case needs a row of its own.
        ASSERT_EQ(sendOnce(w, addOutbox("0811", "x")), 4);
        EXPECT_EQ(glom::MASKING_BALANCE_CREDIT.get(), QString(c.after)) << c.before;
    }
}

TEST_F(MaskingSend, FooterIsSentAndStored) {
    // The footer globals hold the ENCRYPTHEX form, while the SMS must carry plain text.
    glom::MASKING_FOOTER_LINE1.set(ENCRYPTHEX("-- Toko Maju"));
    glom::MASKING_FOOTER_LINE2.set(ENCRYPTHEX("info 0811"));
    mask::SendWorker w(2000);
    ASSERT_EQ(sendOnce(w, addOutbox("0811", QString(200, 'a'))), 4);
    const QString footer = "\r\n-- Toko Maju\r\ninfo 0811";
    // The footer has 12 + 2 + 9 = 23 characters after its leading line break, so 137 characters of
    // text remain. The leading break is not counted, which makes the whole message 162 long.
    const QString expected = QString(160 - 23, 'a') + footer;
    EXPECT_EQ(provider.sent().last().message, expected);
    EXPECT_EQ(row("select pesan_sms from sent").value(0).toString(), expected);
}

TEST_F(MaskingSend, RefusalKeepsTheRowAndCountsTheAttempt) {
    mask::SendWorker w(2000);
    const qlonglong id = addOutbox("0811", "x");
    provider.queue("/web2sms/api/sendSMS.aspx", Reply::text("1708"));
    EXPECT_EQ(sendOnce(w, id), 5);
    // A refusal of this gateway is 900000 plus its number: 1708 gives 901708.
    EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), 901708);
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), 0);
    EXPECT_EQ(counter(id), 1);
    EXPECT_EQ(sentRows(), 0);

    glom::MASKING_PROVIDER.set("Ruxalind");
    // Queued replies are used up in order, one per request, so the three jobs below meet -7, the
    // HTML page and the empty page.
    for (const Reply& r : {Reply::text("-7"), Reply::text("<html><body>Service Unavailable</body></html>"), Reply::empty()})
        provider.queue("/masking/send.php", r);
    EXPECT_EQ(sendOnce(w, id), 5);
    // Here the provider's negative number is moved down by 900000: -7 gives -900007.
    EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), -900007);
    EXPECT_EQ(sendOnce(w, id), 5);
    EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), mask::CODE_MASKING_UNKNOWN);
    // The markup is stripped before the unknown answer is kept for the error text.
    EXPECT_EQ(glom::UNKNOWN_ERRORSTRING_MASKING.get(), "Service Unavailable");
    EXPECT_EQ(sendOnce(w, id), 5);
    EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), mask::CODE_EMPTY_PAGE);
    // One refusal from Web2SMS and three from Ruxalind; an unreadable or empty page counts as an
    // attempt like a plain refusal.
    EXPECT_EQ(counter(id), 4);
    EXPECT_EQ(outboxRows(), 1);
    EXPECT_EQ(sentRows(), 0);
}

// A row queued by another program without a counter is refused four times at most.
TEST_F(MaskingSend, RowWithoutCounterIsRetriedFourTimesAtMost) {
    DbQuery q;
    ASSERT_TRUE(q.exec("insert into outbox (tanggal, no_handphone, pesan_sms, id_hardware) values (now(), '0811', 'x', 9903)"));
    const qlonglong fresh = q.lastInsertId().toLongLong();
    EXPECT_EQ(row("select counter_kirim from outbox where id_outbox = ?", {fresh}).value(0).toInt(), 0);
    // The schema fills in 0 by default, so the null of a foreign row has to be forced. The count
    // must still move on from null, or the row would be retried without end.
    ASSERT_TRUE(q.exec("update outbox set counter_kirim = null"));
    provider.setAlways("/web2sms/api/sendSMS.aspx", Reply::text("1708"));
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(1);
    glom::MASKING_BALANCE_CREDIT.set("10");
    mask::SendWorker w(2000);
    // The first callback takes the place of the balance request and reports it finished with state
    // 4; the second discards notices.
    mask::Dispatcher d([](const QString&, const QString&, const QString&) { glom::STATUS_REQUEST_BALANCE.store(4); },
                       [](const QString&, const QString&, const QString&) {});
    int handedOut = 0;
    // Forty ticks are far more than four attempts need, so a fifth hand-out would show up.
    for (int tick = 0; tick < 40; ++tick) {
        d.tick();
        if (glom::STATUS_SENDING_SMS_THREAD[1].load() == 1) {
            ++handedOut;
            w.tick();
        }
    }
    EXPECT_EQ(handedOut, 4);
    EXPECT_EQ(counter(fresh), 4);
    EXPECT_EQ(provider.sent().size(), 0);
}

TEST_F(MaskingSend, LabelWithoutSendFormEndsTheJobAndKeepsTheRow) {
    mask::SendWorker w(2000);
    const qlonglong id = addOutbox("0811", "x");
    // sendOnce goes past the dispatcher, which is why six attempts on one row are possible here;
    // the worker itself does not stop at four.
    for (const char* label : {"Quorvane", "Tervolin", "Belitrox", "Fandurel (Malaysia)", "Haspendo", ""}) {
        glom::MASKING_PROVIDER.set(label);
        EXPECT_EQ(sendOnce(w, id), 5) << label;
        EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), mask::CODE_NO_REQUEST_FORM) << label;
    }
    EXPECT_EQ(provider.requests().size(), 0);
    EXPECT_EQ(counter(id), 6);  // each attempt counts
    EXPECT_EQ(sentRows(), 0);
}

// Without an account every row is tried four times, logged once and told once.
TEST_F(MaskingSend, NoAccountEndsTheRowsWithOneLogLineAndOneNotice) {
    // A log of its own: other test processes write the same line into the shared daily log.
    QTemporaryDir logDir;
    ASSERT_TRUE(logDir.isValid());
    const QString savedLog = glo::LOG.get();
    const QString logPath = logDir.filePath("log.txt");
    glo::LOG.set(logPath);
    test::setAccount("", "", "");
    const qlonglong a = addOutbox("0811", "a"), b = addOutbox("0812", "b");
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING.store(1);
    QStringList notices;
    mask::SendWorker w(2000);
    // The balance request ends in state 5 here, as a failed one does, and notices are collected as
    // kind|text to be counted below.
    mask::Dispatcher d([](const QString&, const QString&, const QString&) { glom::STATUS_REQUEST_BALANCE.store(5); },
                       [&](const QString&, const QString& text, const QString& kind) { notices << kind + "|" + text; });
    int handedOut = 0;
    for (int tick = 0; tick < 60; ++tick) {
        d.tick();
        if (glom::STATUS_SENDING_SMS_THREAD[1].load() == 1) {
            ++handedOut;
            w.tick();
            EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 5);
        }
    }
    // Two rows with four attempts each. The worker answers 5 every time without a request, and the
    // counters alone end the loop.
    EXPECT_EQ(handedOut, 8);
    EXPECT_EQ(counter(a), 4);
    EXPECT_EQ(counter(b), 4);
    EXPECT_TRUE(provider.requests().isEmpty());
    QFile f(logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count("NO CODE. Provider = "), 1);
    glo::LOG.set(savedLog);
    // Other notices may be collected too; only errors with the failed-send title must be unique.
    const QStringList errors = notices.filter(QRegularExpression("^error\\|Kirim SMS Gagal"));
    ASSERT_EQ(errors.size(), 1) << notices.join("; ").toStdString();
    EXPECT_TRUE(errors.front().contains("Akun SMS Masking"));
}

TEST_F(MaskingSend, JobWithoutRowEndsIdleWithoutRequest) {
    mask::SendWorker w(2000);
    EXPECT_EQ(sendOnce(w, 0), 0);
    const qlonglong gone = addOutbox("0811", "x");
    dbExec("delete from outbox where id_outbox = ?", {gone});
    // A row deleted between hand-over and tick is no failure: the job ends in state 0, not 5. The
    // same holds for an empty number and for a text of spaces only.
    EXPECT_EQ(sendOnce(w, gone), 0);
    EXPECT_EQ(sendOnce(w, addOutbox("", "x")), 0);
    EXPECT_EQ(sendOnce(w, addOutbox("0811", "   ")), 0);
    EXPECT_EQ(glom::MASKING_ID_OUTBOX1.load(), 0);
    EXPECT_EQ(provider.requests().size(), 0);
}

TEST_F(MaskingSend, TransportFailuresAreRepeatedTwiceThenEndTheJob) {
    // The 300 ms limit is well under the 2000 ms of the slow reply, so that case must time out.
    mask::SendWorker w(300);
    const QString path = "/web2sms/api/sendSMS.aspx";
    const qlonglong id = addOutbox("0811", "x");
    const struct {
        const char* name;
        Reply reply;
        long code;
    } cases[] = {{"http error", Reply::httpError(), mask::TRANSPORT_BASE + mask::NETERR_PROTOCOL},
                 {"slow", Reply::slow(2000), mask::TRANSPORT_BASE + mask::NETERR_TIMEOUT},
                 {"dropped", Reply::drop(), mask::TRANSPORT_BASE + mask::NETERR_DROPPED},
                 {"garbage", Reply::garbage(), 0}};
    for (const auto& c : cases) {
        provider.clearRequests();
        provider.setAlways(path, c.reply);
        EXPECT_EQ(sendOnce(w, id), 5) << c.name;
        provider.clearOverrides();
        const long code = glom::ERRORCODE_SENDING_SMS_THREAD[1].load();
        // Code 0 in the table means that garbage may end in whichever network error the stack
        // reports, as long as it is a transport code.
        if (c.code != 0) EXPECT_EQ(code, c.code) << c.name;
        else EXPECT_TRUE(mask::isTransportCode(code)) << c.name;
        // One request and two repeats make three.
        EXPECT_GE(provider.requests().size(), 3) << c.name;  // the network stack may repeat a dropped one itself
        // Giving up sets the count back to 0, so the next job has its full two repeats.
        EXPECT_EQ(w.retryCount(), 0) << c.name;
    }
    EXPECT_EQ(counter(id), 0);  // the provider never refused it
    EXPECT_EQ(sentRows(), 0);

    // The next SMS is repeated twice again and gets through on the third attempt.
    provider.clearRequests();
    provider.queue(path, Reply::httpError());
    provider.queue(path, Reply::httpError());
    // Two failures are queued and the third request meets the normal reply, all within this one
    // tick.
    EXPECT_EQ(sendOnce(w, id), 4);
    EXPECT_EQ(provider.requests().size(), 3);
    EXPECT_EQ(sentRows(), 1);

    // The retry count belongs to the thread: one failure left over shortens the next job's repeats.
    const qlonglong next = addOutbox("0811", "y");
    // Success leaves the count at 2. With one more failure the next job reaches the limit at once,
    // hence a single request below.
    EXPECT_EQ(w.retryCount(), 2);
    provider.clearRequests();
    provider.queue(path, Reply::httpError());
    EXPECT_EQ(sendOnce(w, next), 5);
    EXPECT_EQ(provider.requests().size(), 1);
}

// The daily log after failed send and balance requests: status and error class, never
// the password, the account digest or the SMS text.
TEST_F(MaskingSend, FailedRequestsLeaveNoSecretInTheDailyLog) {
    const QString logPath = glo::LOG.get();
    ASSERT_FALSE(logPath.isEmpty());
    // The log is shared with other tests, so only what is written after this offset is examined.
    const qint64 logStart = QFile(logPath).size();
    const QString password = QStringLiteral("Rahasia77");
    const QString text = QStringLiteral("kode rahasia 4455");
    test::setAccount("Ruxalind", "user", password);
    mask::SendWorker w(2000);
    const qlonglong id = addOutbox("+62811000", text);
    const struct {
        const char* name;
        Reply reply;
        const char* logged;
    } cases[] = {{"500", Reply::httpError("Internal Server Error", 500), "HTTP status 500"},
                 {"404", Reply::httpError("Not Found", 404), "HTTP status 404"},
                 {"dropped", Reply::drop(), "RemoteHostClosedError"}};
    for (const char* label : {"Ruxalind", "Web2SMS"}) {
        glom::MASKING_PROVIDER.set(label);
        for (const auto& c : cases) {
            // Send and balance pages of both gateways fail alike, so one pass covers both log
            // writers for the current label.
            for (const char* path : {"/masking/send.php", "/masking/balance.php", "/web2sms/api/sendSMS.aspx",
                                     "/web2sms/api/ceksaldo.aspx"})
                provider.setAlways(path, c.reply);
            EXPECT_EQ(sendOnce(w, id), 5) << label << " " << c.name;
            mask::runBalanceRequest(label, "user", password, 2000);
            EXPECT_EQ(glom::STATUS_REQUEST_BALANCE.load(), 5) << label << " " << c.name;
            provider.clearOverrides();
        }
    }
    QFile f(logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(logStart);
    const QString log = QString::fromUtf8(f.readAll());
    for (const auto& c : cases) EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << c.name;
    EXPECT_TRUE(log.contains("Masking_Send_SMS_Thread1 network error"));
    EXPECT_TRUE(log.contains("Masking_Get_Balance network error"));
    // The digest is checked with and without the number, and the text both plain and
    // percent-encoded. The bare word "rahasia", compared without regard to case, also catches a
    // part of the password or the text.
    for (const QString& secret :
         {password, mask::accountDigest("user", password), mask::accountDigest("user", password, "62811000"), text,
          QString(QUrl::toPercentEncoding(text)), QStringLiteral("rahasia")})
        EXPECT_FALSE(log.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << "\n" << log.toStdString();
    // Transport failures are not refusals, so six failed jobs leave the attempt counter at 0.
    EXPECT_EQ(counter(id), 0);
}

TEST_F(MaskingSend, AcceptedSmsIsNeverSentTwiceWhenItsRowCannotBeWritten) {
    mask::SendWorker w(2000);
    const qlonglong id = addOutbox("0811", "once only");
    // With the table renamed, the insert into sent fails after the provider has already accepted
    // the SMS.
    ASSERT_TRUE(dbExec("rename table sent to sent_away"));
    EXPECT_EQ(sendOnce(w, id), 5);
    EXPECT_EQ(outboxRows(), 1);  // kept, not lost
    ASSERT_TRUE(dbExec("rename table sent_away to sent"));
    // The second job finds the stored acceptance and only writes the row. The reference below is
    // still 1000001, the one from the first request.
    EXPECT_EQ(sendOnce(w, id), 4);
    EXPECT_EQ(provider.sent().size(), 1);  // recorded without a second request
    EXPECT_EQ(outboxRows(), 0);
    const Row r = row("select pesan_sms, referensi, provider from sent");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].toString(), "once only");
    EXPECT_EQ(r[1].toString(), "1000001");
    EXPECT_EQ(r[2].toString(), "M5");
    // The SMS is counted once, although two jobs were needed to finish it.
    EXPECT_EQ(glom::MASKING_JUMLAH_SMS_TERKIRIM.load(), 1);
}

// The provider's acceptance outlives the run: after an exit (or a kill) the next start
// records the sent row from the journal and the SMS is never sent, nor paid for, again.
TEST_F(MaskingSend, AcceptedSmsIsRecordedAtTheNextStartAndNeverSentAgain) {
    const qlonglong id = addOutbox("+62811000", "sekali saja");
    const qlonglong other = addOutbox("0812", "lain");
    {
        // The worker lives in this block only, so what it held in memory is gone afterwards and
        // the journal alone can carry the acceptance over.
        mask::SendWorker w(2000);
        ASSERT_TRUE(dbExec("rename table sent to sent_away"));
        EXPECT_EQ(sendOnce(w, id), 5);
        EXPECT_EQ(glom::ERRORCODE_SENDING_SMS_THREAD[1].load(), -900096);
        ASSERT_TRUE(dbExec("rename table sent_away to sent"));
    }  // the program ends here
    EXPECT_EQ(provider.sent().size(), 1);
    EXPECT_EQ(outboxRows(), 2);

    // A kill during the next request leaves an attempt of unknown outcome behind.
    SendJournalEntry half;
    half.channel = journal::MASKING;
    half.idOutbox = static_cast<long>(other);
    half.idHardware = glom::ID_HARDWARE_MASKING;
    half.number = "0812";
    half.text = "lain";
    half.code = "M5";
    half.started = QDateTime::currentDateTime();
    // Only the attempt is written, with no acceptance after it, just as a process killed while
    // waiting for the reply would leave it.
    ASSERT_TRUE(sendJournal().attempt(half));

    setSendJournalPath(journalPath());  // the next start reads the journal from its file
    const QString logPath = glo::LOG.get();
    const qint64 logStart = QFile(logPath).size();
    mask::SendWorker w(2000);
    // No job is set, so this first tick does nothing but settle the journal: the accepted SMS gets
    // its sent row and its outbox row goes.
    w.tick();
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = ?", {id}), 0);
    const Row r = row("select no_handphone, pesan_sms, referensi, provider from sent");
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].toString(), "+62811000");
    EXPECT_EQ(r[1].toString(), "sekali saja");
    EXPECT_EQ(r[2].toString(), "1000001");
    EXPECT_EQ(r[3].toString(), "M5");
    EXPECT_EQ(provider.sent().size(), 1);
    // The entry of unknown outcome is cleared as well. It gets a log line but no sent row, since
    // nothing proves that the provider took it.
    EXPECT_TRUE(sendJournal().entries(journal::MASKING).empty());
    QFile f(logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(logStart);
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("Outbox id %1 to 0812 was being sent").arg(other))) << log.toStdString();
    // Handed out again, the row is neither sent twice nor recorded twice.
    EXPECT_EQ(sendOnce(w, id), 0);
    EXPECT_EQ(sentRows(), 1);
    // An unknown outcome does not block the row: it stays in the outbox and is sent when handed
    // out again, which makes two SMS in total.
    EXPECT_EQ(sendOnce(w, other), 4);
    EXPECT_EQ(provider.sent().size(), 2);
    EXPECT_EQ(sentRows(), 2);
}

TEST_F(MaskingSend, ThreadEndsOnExitOrCloseRequest) {
    {
        // The worker object owns the window status: 1 from construction, 2 as a request to close,
        // 0 after destruction. tick returns false once closing is asked for, which ends the
        // thread's loop.
        mask::SendWorker w;
        EXPECT_EQ(glom::MASKING_WINDOW_THREAD1_STATUS.load(), 1);
        EXPECT_TRUE(w.tick());
        glom::MASKING_WINDOW_THREAD1_STATUS.store(2);
        EXPECT_FALSE(w.tick());
    }
    EXPECT_EQ(glom::MASKING_WINDOW_THREAD1_STATUS.load(), 0);

    // The thread entry sends from a thread of its own and ends at shut-down.
    mask::setTickPeriod(20);
    const qlonglong id = addOutbox("0811", "x");
    std::thread t(MASKING_SEND_SMS_THREAD1);
    // Waits at most 500 x 10 ms, about five seconds, so a thread that does not start fails the
    // test instead of hanging it. The job is handed over once the worker exists.
    for (int i = 0; i < 500 && glom::MASKING_WINDOW_THREAD1_STATUS.load() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    glom::MASKING_ID_OUTBOX1.store(static_cast<long>(id));
    glom::STATUS_SENDING_SMS_THREAD[1].store(1);
    for (int i = 0; i < 500 && glom::STATUS_SENDING_SMS_THREAD[1].load() != 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The flag must be set before the join, or the thread would go on ticking and the join would
    // not return.
    glo::FLAG_EXIT_PROGRAM.store(1);
    t.join();
    mask::setTickPeriod(1000);
    EXPECT_EQ(glom::STATUS_SENDING_SMS_THREAD[1].load(), 4);
    EXPECT_EQ(sentRows(), 1);
}

}  // namespace
}  // namespace tavo

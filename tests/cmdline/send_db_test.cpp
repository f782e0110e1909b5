/*
 * Runs SEND and PING against a real test database and reads the outbox table back to check what
 * was stored. The open hook reports on the connection that the base fixture has made for this
 * thread, and the echo hook answers every ping, so PING with -result=REPLY reaches the queueing
 * code. The clock is fixed, which makes the date columns exact. Each test compares three things
 * that have to agree: the rows, the printed summary and the exit status.
 */
#include <gtest/gtest.h>

#include "tests/support/schema_db_test.h"

#include "cmdline/jexo.h"
#include "common/clock.h"
#include "common/db.h"

namespace tavo::jexo {
namespace {

// SEND (and PING's queueing) against the test server with the program's schema.
class JexoSendTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before going on without a schema.
        if (HasFatalFailure()) return;
        // Late afternoon and close to the year's end on purpose: a stored time that should be
        // midnight, and a limit that crosses into January, both show up.
        clock::setFixed(QDateTime(QDate(2024, 12, 30), QTime(16, 45, 10)));
        env_.out = &out_;
        env_.err = &err_;
        // Opens nothing itself; it only reports whether this thread's connection is up and passes
        // on the last error if it is not.
        env_.openDatabase = [](QString* error) {
            if (threadDb().isOpen()) return true;
            *error = lastDbError();
            return false;
        };
        env_.echo = [](std::uint32_t, int) { return EchoReply{IP_SUCCESS, 0}; };
    }
    // The fixed time is global, so it is released here or later tests in the process would still
    // live in 2024.
    void TearDown() override {
        clock::reset();
        test::SchemaDbTest::TearDown();
    }
    // Output of the previous run is discarded, but rows stay in the table; tests with several runs
    // empty outbox in between.
    int jexo(const QStringList& words) {
        outText_.clear();
        errText_.clear();
        const int rc = run(words, env_);
        out_.flush();
        err_.flush();
        return rc;
    }
    // Tests address columns by their position in this list: 0 number, 1 text, 2 priority, 6 modem.
    // The order by id gives the rows in the order they were inserted. A failed select is reported
    // instead of passing as an empty table.
    Rows outbox() {
        bool ok = false;
        QString error;
        Rows rows = dbSelect(QStringLiteral("select no_handphone, pesan_sms, prioritas, counter_kirim, tanggal, time_limit, "
                                            "id_hardware, id_referensi, flag_referensi, flag_flash, ikon from outbox "
                                            "order by id_outbox"),
                             {}, &ok, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return rows;
    }
    QString outText_, errText_;
    QTextStream out_{&outText_}, err_{&errText_};
    Environment env_;
};

TEST_F(JexoSendTest, RowHasTheDefaultsAndTheTextExactly) {
    // Quotes, backslashes, a statement separator, an SQL comment and a character outside the
    // 16-bit range. Any text pasted into the statement, or a narrower character set, would change
    // or lose part of it.
    const QString text = QStringLiteral("Tagihan 'Budi' \\ lunas \"ok\" \\' ; drop table outbox; -- \U0001F600");
    ASSERT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-number=+6281234567890"),
                    QStringLiteral("-text=  %1  ").arg(text)}),
              EXIT_OK)
        << errText_.toStdString();
    const Rows rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    const Row& r = rows[0];
    EXPECT_EQ(r[0].toString(), QStringLiteral("+6281234567890"));
    // The two blanks on each side in the argument are trimmed; inside the text nothing changes.
    EXPECT_EQ(r[1].toString(), text);
    EXPECT_EQ(r[2].toInt(), 1);
    EXPECT_EQ(r[3].toInt(), 0);
    // The day only: 16:45:10 becomes midnight. The limit is two days later, so 30 December gives 1
    // January 2025.
    EXPECT_EQ(r[4].toDateTime(), QDateTime(QDate(2024, 12, 30), QTime(0, 0)));
    EXPECT_EQ(r[5].toDateTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(r[6].toInt(), 1);
    EXPECT_EQ(r[7].toInt(), 0);
    EXPECT_EQ(r[8].toString(), QStringLiteral("J"));
    EXPECT_EQ(r[9].toString(), QStringLiteral("T"));
    // Passes for a null column as well as an empty one, because Qt compares null and empty strings
    // as equal.
    EXPECT_EQ(r[10].toString(), QString());
    EXPECT_TRUE(outText_.contains(QStringLiteral("1 of 1 SMS queued")));
}

// Ten numbers are the most that one run queues, so this list must go through in full and without a
// word on standard error.
TEST_F(JexoSendTest, NumbersModemAndPriority) {
    ASSERT_EQ(jexo({QStringLiteral("send"), QStringLiteral("-number=1 2 3 4 5 6 7 8 9 10"), QStringLiteral("-text=x"),
                    QStringLiteral("-modem=8"), QStringLiteral("-prioritas=12")}),
              EXIT_OK);
    Rows rows = outbox();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[9][0].toString(), QStringLiteral("10"));
    EXPECT_EQ(rows[0][2].toInt(), 1);  // "12": only its first character counts
    EXPECT_EQ(rows[0][6].toInt(), 8);
    EXPECT_TRUE(outText_.contains(QStringLiteral("10 of 10 SMS queued")));
    EXPECT_TRUE(errText_.isEmpty()) << errText_.toStdString();

    dbExec(QStringLiteral("delete from outbox"));
    // Several blanks in a row give no empty numbers.
    ASSERT_EQ(jexo({QStringLiteral("send"), QStringLiteral("-number=  0812   +6281234567890  "),
                    QStringLiteral("-text=x"), QStringLiteral("-prioritas=0")}),
              EXIT_OK);
    rows = outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("0812"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("+6281234567890"));
    // Zero is a valid priority and must not be mistaken for "not given", which would store the
    // default 1.
    EXPECT_EQ(rows[1][2].toInt(), 0);
}

// Ten numbers are queued; the others, and a number too long to store whole, are named on
// standard error and the status says that not all were queued.
TEST_F(JexoSendTest, NumbersNotQueuedAreNamed) {
    QStringList numbers;
    // Pads to six digits, giving 0812000001 to 0812000200. All have ten characters, so only the
    // limit of ten numbers can leave any out.
    for (int i = 1; i <= 200; ++i) numbers << QStringLiteral("0812%1").arg(i, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-number=") + numbers.join(u' '), QStringLiteral("-text=x")}),
              EXIT_NOT_QUEUED);
    EXPECT_EQ(outbox().size(), 10u);
    EXPECT_TRUE(outText_.contains(QStringLiteral("10 of 200 SMS queued"))) << outText_.toStdString();
    EXPECT_TRUE(errText_.contains(QStringLiteral("not queued: 0812000011 0812000012"))) << errText_.toStdString();
    EXPECT_TRUE(errText_.contains(QStringLiteral("0812000200")));
    // The tenth number was queued and must not be listed. The trailing blank makes this a search
    // for it as an entry in the list.
    EXPECT_FALSE(errText_.contains(QStringLiteral("0812000010 ")));

    dbExec(QStringLiteral("delete from outbox"));
    const QString text = QString(1700, u'a');
    // The overlong number stands in the middle, so the 0813 after it shows that one refusal does
    // not stop the rest.
    EXPECT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-number=0812 +628123456789012 0813"),
                    QStringLiteral("-text=") + text}),
              EXIT_NOT_QUEUED);
    const Rows rows = outbox();
    ASSERT_EQ(rows.size(), 2u);  // the 16-character number is not cut into a stranger's
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("0812"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("0813"));
    // Shortening the text does not hold a message back, whereas an overlong number is left out
    // altogether.
    EXPECT_EQ(rows[0][1].toString().size(), 1600);
    EXPECT_TRUE(outText_.contains(QStringLiteral("2 of 3 SMS queued")));
    EXPECT_TRUE(errText_.contains(QStringLiteral("+628123456789012 has more than 15 characters")));
    EXPECT_TRUE(errText_.contains(QStringLiteral("the text has 1700 characters; only the first 1600 are queued")));

    // PING names them the same way.
    dbExec(QStringLiteral("delete from outbox"));
    // Twelve numbers, two over the limit, so exactly the eleventh and twelfth have to be named.
    EXPECT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.0.0.1"), QStringLiteral("-result=REPLY"),
                    QStringLiteral("-number=") + numbers.mid(0, 12).join(u' '), QStringLiteral("-text=up")}),
              EXIT_NOT_QUEUED);
    EXPECT_EQ(outbox().size(), 10u);
    EXPECT_TRUE(errText_.contains(QStringLiteral("not queued: 0812000011 0812000012")));
}

// The first case has a good number before the bad one. No row for it may appear, so the whole list
// is checked before the first insert.
TEST_F(JexoSendTest, RefusedArgumentsQueueNothing) {
    for (const QStringList& args :
         {QStringList{"-number=0812 0813x", "-text=x"}, QStringList{"-number=0812", "-text=x", "-modem=12"},
          QStringList{"-number=0812", "-text=x", "-modem=0"}, QStringList{"-number=0812", "-text=x", "-prioritas=x"}}) {
        EXPECT_EQ(jexo(QStringList{QStringLiteral("SEND")} + args), EXIT_BAD_ARGUMENTS);
        EXPECT_TRUE(outbox().empty()) << args.join(u' ').toStdString();
    }
}

TEST_F(JexoSendTest, FailedInsertsAreReportedAndTheStatusSaysSo) {
    // The connection stays up, so the run gets past the open hook and fails at each insert
    // instead. That gives EXIT_NOT_QUEUED, not EXIT_DATABASE, and one message per number.
    ASSERT_TRUE(dbExec(QStringLiteral("drop table outbox")));
    EXPECT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-number=0812 0813"), QStringLiteral("-text=x")}),
              EXIT_NOT_QUEUED);
    EXPECT_EQ(errText_.count(QStringLiteral("Jexo: ")), 2);
    EXPECT_TRUE(outText_.contains(QStringLiteral("0 of 2 SMS queued")));
}

TEST_F(JexoSendTest, PingQueuesWithItsModemAndPriority) {
    ASSERT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.0.0.1"), QStringLiteral("-result=REPLY"),
                    QStringLiteral("-number=0812 0813"), QStringLiteral("-text=Modem 'A' hidup"),
                    QStringLiteral("-modem=12"), QStringLiteral("-prioritas=7")}),
              EXIT_OK)
        << errText_.toStdString();
    const Rows rows = outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Modem 'A' hidup"));
    EXPECT_EQ(rows[0][2].toInt(), 7);
    // PING stores the first character of "12" as the modem; the second row is checked to show that
    // the value applies to every number.
    EXPECT_EQ(rows[1][6].toInt(), 1);
}

}  // namespace
}  // namespace tavo::jexo

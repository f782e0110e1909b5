/*
 * Runs the jexo command line through run(), with an Environment whose hooks for database, echo,
 * program start and confirmation are lambdas that record what was asked of them. The jexo() helper
 * empties the output strings and counters, runs one command and returns its exit status, so the
 * assertions after it see that run alone. A database hook that refuses turns "an SMS was wanted"
 * into EXIT_DATABASE plus one counted attempt, which is how the SEND and PING rules are told apart
 * here. JexoForceTest adds a temporary home with real cache files, and the last test starts the
 * built executable as a separate process.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "cmdline/jexo.h"
#include "common/glo_paths.h"
#include "services/instance_lock.h"
#include "services/ulk.h"
#include "tests/support/db_test.h"

namespace tavo::jexo {
namespace {

// Runs jexo in-process: the database is never reachable (a command that tries to queue
// ends with EXIT_DATABASE), echoes answer by a script per address.
class JexoTest : public ::testing::Test {
protected:
    // The hooks capture this and are plain assignments, so a second call in the same test is
    // harmless; the FORCE tests rely on that. Scripts already put in answers_ are kept.
    void SetUp() override {
        test::initTestEnvironment();
        env_.out = &out_;
        env_.err = &err_;
        env_.openDatabase = [this](QString* error) {
            // Counted per call of the hook, not per phone number: two numbers in one SEND still
            // make one attempt, because the refusal ends the run.
            ++queueAttempts_;
            *error = QStringLiteral("no server in this test");
            return false;
        };
        env_.echo = [this](std::uint32_t address, int) {
            const QString a = QStringLiteral("%1.%2.%3.%4")
                                  .arg(address & 0xff)
                                  .arg((address >> 8) & 0xff)
                                  .arg((address >> 16) & 0xff)
                                  .arg(address >> 24);
            pinged_ << a;
            // An address without a script answers all five tries, so tests name only the hosts
            // that should misbehave.
            const QString pattern = answers_.value(a, QStringLiteral("RRRRR"));
            // The address was appended just above, so the count includes this call and minus one
            // makes it a zero-based index. With "TTRTT" the third call counts 3, reads index 2 and
            // finds the R.
            const int attempt = int(pinged_.count(a)) - 1;
            EchoReply r;
            // A try past the end of the pattern counts as timed out, so a short pattern means
            // silence afterwards. The size test must come first, since it guards the indexing.
            r.status = attempt < pattern.size() && pattern[attempt] == u'R' ? IP_SUCCESS : IP_REQ_TIMED_OUT;
            return r;
        };
    }
    // Run one command and leave its output and counters for the assertions. Everything recorded by
    // an earlier run is lost here, so check it before calling again; answers_ and the hooks carry
    // over.
    int jexo(const QStringList& words) {
        outText_.clear();
        errText_.clear();
        pinged_.clear();
        queueAttempts_ = 0;
        const int rc = run(words, env_);
        out_.flush();
        err_.flush();
        return rc;
    }
    // Declared before the streams that write into them, so they are destroyed after them. The
    // streams stay attached for the whole test, and clearing the strings is what separates the
    // runs.
    QString outText_, errText_;
    QTextStream out_{&outText_}, err_{&errText_};
    Environment env_;
    QMap<QString, QString> answers_;  // address -> "R" answered / "T" timed out, per attempt
    QStringList pinged_;
    int queueAttempts_ = 0;
};

// Help needs a prefix: bare HELP is an unknown command, while the slash and dash forms work in
// mixed case. Command words themselves are matched without regard to case.
TEST_F(JexoTest, CommandWordsAndExitCodes) {
    EXPECT_EQ(jexo({}), EXIT_BAD_ARGUMENTS);
    EXPECT_TRUE(errText_.contains(QStringLiteral("no command")));
    EXPECT_EQ(jexo({QStringLiteral("HELP")}), EXIT_BAD_ARGUMENTS);
    EXPECT_TRUE(errText_.contains(QStringLiteral("unknown command \"HELP\"")));
    for (const char* word : {"/?", "-HELP", "--help", "-Help"}) {
        EXPECT_EQ(jexo({QString::fromLatin1(word)}), EXIT_OK) << word;
        EXPECT_TRUE(outText_.contains(QStringLiteral("Syntax : Jexo Send"))) << word;
        EXPECT_TRUE(outText_.contains(QStringLiteral("Syntax : Jexo Ping"))) << word;
    }
    // Getting the complaint about the address proves that the word was recognised as PING; an
    // unknown word would have given the other message.
    for (const char* word : {"ping", "Ping", "PING"}) {
        EXPECT_EQ(jexo({QString::fromLatin1(word)}), EXIT_BAD_ARGUMENTS) << word;
        EXPECT_TRUE(errText_.startsWith(QStringLiteral("IP ADDRESS TIDAK DISEBUTKAN.\n"))) << word;
    }
}

// Both outcomes end in an error status, so each case is judged by which one it is: a refused
// argument stops before the database hook, an accepted set reaches it exactly once.
TEST_F(JexoTest, SendArgumentChecks) {
    // One message covers every unwanted character in the number list. A plus sign and blanks are
    // accepted, but a tab, hyphen, semicolon or letter is not, even if an earlier number in the
    // list is good.
    const QString symbols =
        QStringLiteral("NOMOR HANDPHONE MENGANDUNG SIMBOL.\nSETIAP NOMOR HANDPHONE PISAHKAN DENGAN SPASI.");
    // The two digit parameters differ: SEND refuses -modem=12 as a whole, yet accepts
    // -prioritas=12. The last cases show that parameter names ignore case and may come in either
    // order.
    struct Case {
        QStringList args;
        QString error;  // "" = the checks pass (the run then needs the database)
    } cases[] = {
        {{}, "NOMOR TUJUAN TIDAK DISEBUTKAN."},
        {{"-number=   "}, "NOMOR TUJUAN TIDAK DISEBUTKAN."},
        {{"-number=0812"}, "PESAN SMS TIDAK DISEBUTKAN."},
        {{"-number=0812", "-text=  "}, "PESAN SMS TIDAK DISEBUTKAN."},
        {{"-number=0812", "-text=x", "-modem=9"}, "Nilai parameter MODEM antara 1-8."},
        {{"-number=0812", "-text=x", "-modem=0"}, "Nilai parameter MODEM antara 1-8."},
        {{"-number=0812", "-text=x", "-modem=12"}, "Nilai parameter MODEM antara 1-8."},
        {{"-number=0812", "-text=x", "-modem=a"}, "Nilai parameter MODEM antara 1-8."},
        {{"-number=0812", "-text=x", "-prioritas=x"}, "Nilai parameter PRIORITAS antara 0-9."},
        {{"-number=0812 08a3", "-text=x"}, symbols},
        {{"-number=0812-3456", "-text=x"}, symbols},
        {{"-number=0812;rm", "-text=x"}, symbols},
        {{"-number=0812\t0813", "-text=x"}, symbols},
        {{"-number=0812", "-text=x", "-prioritas=12", "-modem=8"}, ""},
        {{"-NUMBER=0812", "-Text=x"}, ""},
        {{"-text=x", "-number=+62812 0813"}, ""},
    };
    for (const auto& c : cases) {
        const int rc = jexo(QStringList{QStringLiteral("send")} + c.args);
        const QString shown = c.args.join(u' ').toHtmlEscaped();
        if (c.error.isEmpty()) {
            EXPECT_EQ(rc, EXIT_DATABASE) << shown.toStdString();
            EXPECT_EQ(queueAttempts_, 1) << shown.toStdString();
        } else {
            EXPECT_EQ(rc, EXIT_BAD_ARGUMENTS) << shown.toStdString();
            // The specific message has to come first because the syntax text follows it on the
            // same stream.
            EXPECT_TRUE(errText_.startsWith(c.error)) << shown.toStdString() << " -> " << errText_.toStdString();
            EXPECT_TRUE(errText_.contains(QStringLiteral("Syntax : Jexo Send")));
            EXPECT_EQ(queueAttempts_, 0) << shown.toStdString();
        }
    }
}

// All arguments are valid here, so the message can only come from the failed database hook.
TEST_F(JexoTest, DatabaseDownSaysSoAndQueuesNothing) {
    EXPECT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-number=0812"), QStringLiteral("-text=x")}), EXIT_DATABASE);
    EXPECT_TRUE(errText_.contains(QStringLiteral("cannot be reached")));
    EXPECT_TRUE(errText_.contains(QStringLiteral("does not start a database server")));
}

// splitList caps both the list and its entries: eleven numbers keep the first ten, and 19 digits
// are cut to 15. A list of blanks gives an empty list, not one empty entry.
TEST(JexoPiecesTest, NumberListSplitting) {
    struct Case {
        QString text;
        QStringList expected;
    } cases[] = {
        {"0812 0813", {"0812", "0813"}},
        {"  0812    0813  ", {"0812", "0813"}},  // several blanks make no empty entries
        {"1 2 3 4 5 6 7 8 9 10 11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"0812345678901234567", {"081234567890123"}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitList(c.text), c.expected) << c.text.toStdString();
}

// Each case breaks one thing in an otherwise complete command, so the message can be tied to that
// parameter.
TEST_F(JexoTest, PingArgumentChecks) {
    const QStringList ok = {QStringLiteral("-ip=127.0.0.1"), QStringLiteral("-number=0812"), QStringLiteral("-text=x"),
                            QStringLiteral("-result=RTO")};
    // Drops the entries that begin with the given name. Cases with a bad value use it first and
    // add their own, so that the parameter does not occur twice and leave the outcome to the
    // order.
    auto without = [&](const char* name) {
        QStringList l;
        for (const QString& a : ok)
            if (!a.startsWith(QLatin1String(name))) l << a;
        return l;
    };
    struct Case {
        QStringList args;
        const char* error;
    } cases[] = {
        {without("-ip"), "IP ADDRESS TIDAK DISEBUTKAN."},
        {without("-number"), "NOMOR TUJUAN TIDAK DISEBUTKAN."},
        {without("-text"), "PESAN SMS TIDAK DISEBUTKAN."},
        {without("-result"), "RESULT = RTO atau Reply ?."},
        {ok + QStringList{"-dialog=yes"}, "DIALOG = Hide | Show ?."},
        {ok + QStringList{"-modem=9"}, "Nilai parameter MODEM antara 1-8."},
        {ok + QStringList{"-prioritas=x"}, "Nilai parameter PRIORITAS antara 0-9."},
        {QStringList{"-ip=127.0.0.1;reboot"} + without("-ip"), "IP ADDRESS MENGANDUNG SIMBOL."},
        {QStringList{"-ip=localhost"} + without("-ip"), "IP ADDRESS MENGANDUNG SIMBOL."},
        {QStringList{"-number=0812x"} + without("-number"), "NOMOR HANDPHONE MENGANDUNG SIMBOL."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jexo(QStringList{QStringLiteral("PING")} + c.args), EXIT_BAD_ARGUMENTS) << c.error;
        EXPECT_TRUE(errText_.startsWith(QString::fromLatin1(c.error))) << c.error << " -> " << errText_.toStdString();
        EXPECT_TRUE(errText_.contains(QStringLiteral("Syntax : Jexo Ping")));
        // The checks must finish before the first echo: a mistake in -number or -text should not
        // show up only after the hosts have been tried.
        EXPECT_TRUE(pinged_.isEmpty());
        EXPECT_EQ(queueAttempts_, 0);
    }
    // Valid forms: -dialog=HIDE, -modem=12 (first character only).
    for (const char* extra : {"-dialog=HIDE", "-dialog=Show", "-modem=12", "-prioritas=12"}) {
        EXPECT_EQ(jexo(QStringList{QStringLiteral("PING")} + ok + QStringList{QString::fromLatin1(extra)}), EXIT_OK)
            << extra << errText_.toStdString();
    }
}

TEST_F(JexoTest, PingResultRuleDecidesTheSms) {
    // The one host that is down; the others have no script and therefore answer.
    answers_[QStringLiteral("127.0.0.2")] = QStringLiteral("TTTTT");
    struct Case {
        const char* ips;
        const char* result;
        bool queued;
    } cases[] = {
        {"127.0.0.1 127.0.0.2", "RTO", true},      // one of two hosts down
        {"127.0.0.1 127.0.0.3", "RTO", false},     // both up
        {"127.0.0.1 127.0.0.3", "rePly", true},    // all up
        {"127.0.0.2", "REPLY", false},             // down
    };
    for (const auto& c : cases) {
        const int rc = jexo({QStringLiteral("ping"), QStringLiteral("-ip=%1").arg(QLatin1String(c.ips)),
                             QStringLiteral("-result=%1").arg(QLatin1String(c.result)), QStringLiteral("-number=0812"),
                             QStringLiteral("-text=down")});
        EXPECT_EQ(queueAttempts_, c.queued ? 1 : 0) << c.ips << " " << c.result;
        // A wanted SMS shows as EXIT_DATABASE because the hook refuses. A run that wants none is a
        // success even when the host was down.
        EXPECT_EQ(rc, c.queued ? EXIT_DATABASE : EXIT_OK) << c.ips << " " << c.result;
        if (!c.queued) {
            EXPECT_TRUE(outText_.contains(QStringLiteral("No SMS queued")));
        }
    }
}

// Arguments that would queue the alarm whatever the hosts do are refused before any ping.
TEST_F(JexoTest, PingRefusesOtherResultsAndAddressesThatAreNoIpv4Address) {
    // The address cases pass the character check, being digits and dots, and fail on form: an
    // octet over 255, too few or too many parts, an empty part, a four-digit part, or all zeros.
    struct Case {
        const char* ip;
        const char* result;
        const char* error;
    } cases[] = {
        {"127.0.0.1", "MAYBE", "RESULT = RTO atau Reply ?."},
        {"127.0.0.1", "x", "RESULT = RTO atau Reply ?."},
        {"127.0.0.1", "RTOX", "RESULT = RTO atau Reply ?."},
        {"999.1.1.1", "RTO", "Invalid IP Address: 999.1.1.1"},
        {"127.0.0.1 10.0.0", "RTO", "Invalid IP Address: 10.0.0"},
        {"1.2.3.4.5", "RTO", "Invalid IP Address: 1.2.3.4.5"},
        {"1..2.3", "REPLY", "Invalid IP Address: 1..2.3"},
        {"0.0.0.0", "RTO", "Invalid IP Address: 0.0.0.0"},
        {"0001.2.3.4", "RTO", "Invalid IP Address: 0001.2.3.4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=%1").arg(QLatin1String(c.ip)),
                        QStringLiteral("-result=%1").arg(QLatin1String(c.result)), QStringLiteral("-number=0812"),
                        QStringLiteral("-text=x")}),
                  EXIT_BAD_ARGUMENTS)
            << c.ip << " " << c.result;
        EXPECT_TRUE(errText_.startsWith(QString::fromLatin1(c.error))) << c.ip << " -> " << errText_.toStdString();
        EXPECT_TRUE(errText_.contains(QStringLiteral("Syntax : Jexo Ping")));
        // Also holds when the bad address is the second one, so the whole list has to be validated
        // before the first address is pinged.
        EXPECT_TRUE(pinged_.isEmpty()) << c.ip;
        EXPECT_EQ(queueAttempts_, 0) << c.ip;
    }
}

// The number of replies does not decide: RRTTT has two and fails, TTTTR has one and succeeds. What
// counts in these cases is a reply among tries three to five.
TEST_F(JexoTest, PingTriesAndFailureCount) {
    struct Case {
        const char* pattern;
        bool success;
    } cases[] = {
        {"RRTTT", false},  // answers only the first two
        {"TTRTT", true},   // misses the first two, answers one of the last three
        {"TTTTR", true},
        {"RRRTT", true},
        {"TTTTT", false},
    };
    for (const auto& c : cases) {
        // Rewritten on each pass, as jexo() does not clear the scripts. The second address stays
        // unscripted, so it would answer if it were reached.
        answers_[QStringLiteral("127.0.0.9")] = QString::fromLatin1(c.pattern);
        // The status is not looked at because it varies with the pattern: with RTO a failed
        // address leads to the database and EXIT_DATABASE, a successful one does not.
        jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.0.0.9 127.0.0.1"), QStringLiteral("-result=RTO"),
              QStringLiteral("-number=0812"), QStringLiteral("-text=x")});
        // All five tries are made even if the outcome is settled earlier, as with RRRTT.
        EXPECT_EQ(pinged_.count(QStringLiteral("127.0.0.9")), 5) << c.pattern;
        // The line reports this try alone, not the verdict on the address: TTRTT prints RTO for
        // try five and still ends in success.
        EXPECT_TRUE(outText_.contains(QStringLiteral("Ping 127.0.0.9 #5 .......[%1]")
                                          .arg(c.pattern[4] == 'R' ? QStringLiteral("reply") : QStringLiteral("RTO"))));
        if (c.success) {
            EXPECT_TRUE(outText_.contains(QStringLiteral("PING command success"))) << c.pattern;
            EXPECT_EQ(pinged_.count(QStringLiteral("127.0.0.1")), 5) << c.pattern;
        } else {
            EXPECT_TRUE(outText_.contains(QStringLiteral("PING command failed"))) << c.pattern;
            // A failed address ends the run: the next one is never pinged.
            EXPECT_EQ(pinged_.count(QStringLiteral("127.0.0.1")), 0) << c.pattern;
        }
    }
}

// Uses the real ICMP path, so the outcome depends on whether the system lets this process open
// such a socket.
TEST_F(JexoTest, PingOverRealLoopback) {
    // With no echo hook the run has to send its own pings, and pinged_ stays empty; the assertions
    // therefore read the printed text.
    env_.echo = nullptr;
    // Keeps the unanswered case short: five misses at 300 ms each add up to 1.5 seconds.
    env_.echoTimeoutMs = 300;
    // Only a probe. The temporary socket is destroyed at the end of the condition, before any run
    // opens its own.
    if (!IcmpSocket().isOpen()) {
        // Without any ICMP socket the run says so and queues nothing.
        EXPECT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.0.0.1"), QStringLiteral("-result=RTO"),
                        QStringLiteral("-number=0812"), QStringLiteral("-text=x")}),
                  EXIT_NO_PING);
        EXPECT_EQ(queueAttempts_, 0);
        // The no-socket behaviour has been checked by now; only the part that needs replies is
        // skipped.
        GTEST_SKIP() << "no ICMP socket in this environment";
    }
    EXPECT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.0.0.1 127.0.0.5"), QStringLiteral("-result=RTO"),
                    QStringLiteral("-number=0812"), QStringLiteral("-text=x")}),
              EXIT_OK);
    // One success line per address, so 2 shows that the run went on to the second address after
    // the first had answered.
    EXPECT_EQ(outText_.count(QStringLiteral("PING command success")), 2);
    EXPECT_EQ(queueAttempts_, 0);
    // The broadcast address of the loopback net never answers.
    EXPECT_EQ(jexo({QStringLiteral("PING"), QStringLiteral("-ip=127.255.255.255"), QStringLiteral("-result=RTO"),
                    QStringLiteral("-number=0812"), QStringLiteral("-text=x")}),
              EXIT_DATABASE);
    EXPECT_TRUE(outText_.contains(QStringLiteral("Ping 127.255.255.255 #5 .......[RTO]")));
    EXPECT_TRUE(outText_.contains(QStringLiteral("PING command failed")));
    EXPECT_EQ(queueAttempts_, 1);
}

class JexoForceTest : public JexoTest {
protected:
    // Also called from within tests to put back the cache files that a run has deleted. The
    // directory and program path stay the same on a second call, while started_, asked_ and
    // terminalAnswer_ keep their contents.
    void SetUp() override {
        JexoTest::SetUp();
        ASSERT_TRUE(bin_.isValid());
        // A home of its own: the cache files and the program lock are not shared with
        // other tests running at the same time.
        qputenv("TAVO_SMS_HOME", bin_.filePath(QStringLiteral("home")).toLocal8Bit());
        // The paths are worked out anew after the variable has changed. Without these two calls
        // the glo paths would still point into the previous home, and FORCE would delete the
        // caches there.
        INISIALISASI_FILENAME_AND_PATH();
        SETPATH_TO_APPDATA();
        program_ = bin_.filePath(QStringLiteral("tavo-sms"));
        // The file has to exist, since FORCE refuses when it cannot find the program. Its contents
        // are not run, because the start hook only notes the path.
        QFile f(program_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_.mainProgram = program_;
        // Asks the real lock, so a test can play the running main program by acquiring a
        // ProgramLock.
        env_.mainProgramRunning = [] { return programLockHeld(); };
        env_.startProgram = [this](const QString& p) {
            started_ << p;
            return true;
        };
        env_.removeCaches = [] { REMOVE_FILE_BUFFER(); };
        // Three answers are possible: true is yes, false is no, and an empty optional means there
        // was no terminal to ask.
        env_.askTerminal = [this](const QString& text) -> std::optional<bool> {
            asked_ << text;
            return terminalAnswer_;
        };
        for (const QString& f : cacheFiles()) {
            // Opening for writing creates an empty file, and the destructor closes it at the end
            // of the pass. Existence is all that the tests look at.
            QFile c(f);
            ASSERT_TRUE(c.open(QIODevice::WriteOnly)) << f.toStdString();
        }
    }
    // Reads the glo paths at each call, so the list follows whichever home is set at that moment.
    static QStringList cacheFiles() {
        QStringList l;
        for (Guarded<QString>* g : {&glo::KONTAK_LIST_TPS, &glo::INBOX_LIST_TPS, &glo::SENT_LIST_TPS,
                                    &glo::SENT_JADWAL_LIST_TPS, &glo::DRAFT_LIST_TPS, &glo::OUTBOX_LIST_TPS,
                                    &glo::SPAM_LIST_TPS, &glo::GRUP_LIST_TPS, &glo::BLACKLIST_LIST_TPS})
            l << g->get();
        return l;
    }
    // Counts the cache files still on disk: 9 means nothing was deleted, 2 means that a FORCE went
    // through.
    int existing() const {
        int n = 0;
        for (const QString& f : cacheFiles()) n += QFile::exists(f) ? 1 : 0;
        return n;
    }
    // Files go first, while the paths still lead into the temporary home. After the variable is
    // restored, the same loop would remove the caches of the home shared with other tests.
    void TearDown() override {
        for (const QString& f : cacheFiles()) QFile::remove(f);
        qputenv("TAVO_SMS_HOME", home_);
        INISIALISASI_FILENAME_AND_PATH();
        SETPATH_TO_APPDATA();
    }
    // Read while the fixture is constructed, before SetUp replaces the variable; a repeated SetUp
    // therefore cannot overwrite it with the temporary home.
    const QByteArray home_ = qgetenv("TAVO_SMS_HOME");
    QTemporaryDir bin_;
    QString program_;
    QStringList started_;
    QStringList asked_;
    // Yes by default, so that tests about other matters get past the question.
    std::optional<bool> terminalAnswer_ = true;
};

TEST_F(JexoForceTest, DeletesSevenCachesAndStartsTheProgram) {
    for (const char* word : {"FORCE", "/force"}) {
        // The first pass deleted seven files, so the second word needs them back or its count
        // would prove nothing. started_ keeps growing across the passes, which is why only its
        // last entry is compared.
        SetUp();
        EXPECT_EQ(jexo({QString::fromLatin1(word)}), EXIT_OK) << errText_.toStdString();
        EXPECT_EQ(existing(), 2);  // group and blacklist caches stay
        EXPECT_TRUE(QFile::exists(glo::GRUP_LIST_TPS.get()));
        EXPECT_TRUE(QFile::exists(glo::BLACKLIST_LIST_TPS.get()));
        EXPECT_EQ(started_.last(), program_);
    }
}

TEST_F(JexoForceTest, RefusedWhileTheMainProgramHoldsItsLock) {
    // Taken after SetUp has moved the paths, so it lies in the temporary home and does not block
    // other tests.
    ProgramLock lock;
    ASSERT_TRUE(lock.acquire());
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_FORCE_REFUSED);
    EXPECT_TRUE(errText_.contains(QStringLiteral("running")));
    EXPECT_EQ(existing(), 9);
    EXPECT_TRUE(started_.isEmpty());
    // With nothing else changed, the same command now succeeds, which shows that the lock alone
    // caused the refusal.
    lock.release();
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_OK);
}

TEST_F(JexoForceTest, MissingProgramDeletesNothing) {
    // The program is looked for before anything is deleted: otherwise the caches would be gone
    // with no program to start.
    env_.mainProgram = bin_.filePath(QStringLiteral("nothing-here"));
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_FORCE_REFUSED);
    EXPECT_TRUE(errText_.contains(QStringLiteral("File aplikasi Tavo-SMS tidak ditemukan.")));
    EXPECT_EQ(existing(), 9);
    EXPECT_TRUE(started_.isEmpty());
}

// Without a display FORCE asks on the terminal; with no terminal either it deletes nothing.
TEST_F(JexoForceTest, AlwaysAsksBeforeDeleting) {
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_OK);
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0], FORCE_TEXT);
    // The run above deleted seven files and noted a start. Both are put back here so that the
    // counts below speak for the refused runs only.
    SetUp();
    started_.clear();
    terminalAnswer_ = false;
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_CANCELLED);
    EXPECT_EQ(existing(), 9);
    // Nobody to ask is a refusal, not a cancellation, so a script can tell a user's no from a
    // missing terminal.
    terminalAnswer_ = std::nullopt;
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_FORCE_REFUSED);
    EXPECT_TRUE(errText_.contains(QStringLiteral("Nothing was deleted")));
    // A missing hook is treated like an empty answer: FORCE does not go ahead unasked.
    env_.askTerminal = nullptr;
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_FORCE_REFUSED);
    EXPECT_EQ(existing(), 9);
    EXPECT_TRUE(started_.isEmpty());
    // With a display the window asks, whatever -dialog says.
    env_.display = true;
    // The terminal hook is still null here, so only the window can supply the consent. A count of
    // 1 shows that it was asked, and asked once.
    int windows = 0;
    env_.confirmForce = [&] {
        ++windows;
        return true;
    };
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_OK);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(existing(), 2);
}

TEST_F(JexoForceTest, KeluarInTheWindowCancels) {
    env_.confirmForce = [] { return false; };
    EXPECT_EQ(jexo({QStringLiteral("FORCE")}), EXIT_CANCELLED);
    EXPECT_EQ(existing(), 9);
    EXPECT_TRUE(started_.isEmpty());
}

// The board is modal and blocks jexo() until it is closed, so a timer has to read it and press its
// button from inside.
TEST_F(JexoTest, DialogShowsTheMessageBoardWhenADisplayIsThere) {
    env_.display = true;
    QString title, text;
    // Queued before the run and delivered by the event loop of the open board. If it did not close
    // the board, the call below would not return.
    QTimer::singleShot(0, [&] {
        QWidget* board = QApplication::activeModalWidget();
        ASSERT_NE(board, nullptr);
        title = board->windowTitle();
        text = board->findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
        // The caption is compared exactly, including its leading blank and the ampersand that
        // marks the shortcut key.
        for (auto* b : board->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral(" &Keluar")) b->click();
    });
    EXPECT_EQ(jexo({QStringLiteral("SEND"), QStringLiteral("-dialog=show"), QStringLiteral("-number=0812")}),
              EXIT_BAD_ARGUMENTS);
    EXPECT_EQ(title, QStringLiteral("Tavo-SMS Command Line Utility"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("PESAN SMS TIDAK DISEBUTKAN.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Syntax : Jexo Send")));
    // Printed as well.
    EXPECT_TRUE(errText_.startsWith(QStringLiteral("PESAN SMS TIDAK DISEBUTKAN.")));
}

// The real executable: exit statuses and outputs as a script sees them.
TEST(JexoProgramTest, ExitStatusAndOutputOfTheProgram) {
    // An empty home for the child processes, removed with its contents at the end of the test.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Runs the program once and hands back both outputs and the status. It returns a value, so it
    // has to use EXPECT: the ASSERT macros need a function returning void.
    auto runJexo = [&](const QStringList& args, QString* out, QString* err) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("TAVO_SMS_HOME"), home.path());
        // Lets Qt start on a machine without a screen, and keeps a developer's own display out of
        // the result.
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(e);
        // Arguments go to the process as a list with no shell between, so the quote and backslash
        // in a later text arrive unchanged.
        p.start(QStringLiteral(JEXO_BINARY), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString out, err;
    EXPECT_EQ(runJexo({}, &out, &err), EXIT_BAD_ARGUMENTS);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(runJexo({QStringLiteral("--HELP")}, &out, &err), EXIT_OK);
    EXPECT_TRUE(out.contains(QStringLiteral("Syntax : Jexo Send")));
    EXPECT_EQ(runJexo({QStringLiteral("send"), QStringLiteral("-number=0812")}, &out, &err), EXIT_BAD_ARGUMENTS);
    EXPECT_TRUE(err.startsWith(QStringLiteral("PESAN SMS TIDAK DISEBUTKAN.")));
    // No server in this home: jexo starts none and says so.
    EXPECT_EQ(runJexo({QStringLiteral("SEND"), QStringLiteral("-number=0812"), QStringLiteral("-text=a'b\\c")}, &out, &err),
              EXIT_DATABASE);
    EXPECT_TRUE(err.contains(QStringLiteral("does not start a database server")));
    // The failed SEND must not have created a database directory as a side effect of looking for
    // the server.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("data/mysql/data"))));
    // FORCE without a display or a terminal asks nobody and deletes nothing.
    EXPECT_EQ(runJexo({QStringLiteral("FORCE")}, &out, &err), EXIT_FORCE_REFUSED);
    EXPECT_TRUE(err.contains(QStringLiteral("Nothing was deleted"))) << err.toStdString();
    // -dialog=show without a display still only prints.
    EXPECT_EQ(runJexo({QStringLiteral("send"), QStringLiteral("-dialog=show")}, &out, &err), EXIT_BAD_ARGUMENTS);
    EXPECT_TRUE(err.startsWith(QStringLiteral("NOMOR TUJUAN TIDAK DISEBUTKAN.")));
}

}  // namespace
}  // namespace tavo::jexo

// The local send journal: what each write leaves for the next start, torn lines, other
// databases' entries, and the commit of a pending sent row.
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "common/db.h"
#include "database/send_journal.h"
#include "tests/support/schema_db_test.h"

namespace tavo::test {
namespace {

// Builds the entry most tests start from. The text holds quotes, a line break and a non-Latin
// character, so each round trip also exercises the file's escaping. A single-part message carries
// -1 as concatReference, a longer one 77.
SendJournalEntry modemAttempt(long id, int parts = 3) {
    SendJournalEntry e;
    e.channel = journal::MODEM;
    e.idOutbox = id;
    e.idHardware = 2;
    e.number = QStringLiteral("+62811000111");
    e.text = QStringLiteral("Tagihan \"Mei\"\r\nbaris dua ✓");
    e.concatReference = parts > 1 ? 77 : -1;
    e.parts = parts;
    return e;
}

// Runs the journal on a file in a temporary folder. Entries are tied to the database name in
// DbParams, so SetUp sets a known name and TearDown puts the old parameters back for the tests
// that follow.
class SendJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("send_journal.dat"));
        DbParams p = dbParams();
        saved_ = p;
        p.database = QStringLiteral("journal_db_a");
        setDbParams(p);
    }
    void TearDown() override { setDbParams(saved_); }
    // Loads the file into a second SendJournal, so the answer comes from disk and not from the
    // memory of the journal under test. That load may also rewrite the file, and the first journal
    // has to go on writing to it afterwards.
    std::optional<SendJournalEntry> reread(const QString& channel, long id) {
        SendJournal j(path_);
        QString err;
        EXPECT_TRUE(j.load(&err)) << err.toStdString();
        return j.entry(channel, id);
    }
    QTemporaryDir dir_;
    QString path_;
    DbParams saved_;
};

TEST_F(SendJournalTest, EachStepIsWhatTheNextStartReads) {
    SendJournal j(path_);
    ASSERT_TRUE(j.load());
    EXPECT_TRUE(j.entries().empty());

    ASSERT_TRUE(j.attempt(modemAttempt(41)));
    auto e = reread(journal::MODEM, 41);
    ASSERT_TRUE(e);
    // modemAttempt leaves this flag alone; it is set because the entry was read from the file.
    EXPECT_TRUE(e->fromEarlierRun);
    EXPECT_FALSE(e->accepted);
    EXPECT_EQ(e->partsAccepted, 0);
    EXPECT_EQ(e->concatReference, 77);
    EXPECT_EQ(e->parts, 3);
    EXPECT_EQ(e->idHardware, 2);
    EXPECT_EQ(e->text, modemAttempt(41).text);  // quotes, line breaks and non-Latin text kept
    EXPECT_EQ(e->database, QStringLiteral("journal_db_a"));
    EXPECT_TRUE(e->started.isValid());

    // The count is a running total, not an increment: 2 means two of the three parts are through,
    // with one reference for each.
    ASSERT_TRUE(j.progress(journal::MODEM, 41, 2, QStringLiteral("10,11")));
    e = reread(journal::MODEM, 41);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->partsAccepted, 2);
    EXPECT_EQ(e->references, QStringLiteral("10,11"));

    // accepted() gets no count, yet partsAccepted becomes 3, the entry's number of parts. The
    // reference list is passed whole and replaces "10,11".
    ASSERT_TRUE(j.accepted(journal::MODEM, 41, QStringLiteral("10,11,12")));
    e = reread(journal::MODEM, 41);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->accepted);
    EXPECT_EQ(e->partsAccepted, 3);
    EXPECT_EQ(e->references, QStringLiteral("10,11,12"));

    // The same outbox id on another channel is another entry.
    SendJournalEntry m;
    m.channel = journal::MASKING;
    m.idOutbox = 41;
    m.code = QStringLiteral("M3");
    ASSERT_TRUE(j.attempt(m));
    ASSERT_TRUE(j.accepted(journal::MASKING, 41, QStringLiteral("prov-8812-ab")));

    // Channel and outbox id together form the key, so clearing 41 on the modem channel must leave
    // the masking entry with the same id in place.
    ASSERT_TRUE(j.clear(journal::MODEM, 41));
    EXPECT_FALSE(reread(journal::MODEM, 41));
    e = reread(journal::MASKING, 41);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->references, QStringLiteral("prov-8812-ab"));
    EXPECT_EQ(e->code, QStringLiteral("M3"));
    SendJournal again(path_);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.acceptedIds(journal::MASKING), std::vector<long>{41});
    EXPECT_TRUE(again.acceptedIds(journal::MODEM).empty());
}

TEST_F(SendJournalTest, ALineCutShortByAKillIsSkippedAndTheNextWriteStillReads) {
    {
        SendJournal j(path_);
        ASSERT_TRUE(j.load());
        ASSERT_TRUE(j.attempt(modemAttempt(5)));
    }
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The line stops inside a value, with no closing brace or line break. The load still succeeds
    // and keeps entry 5 alone.
    f.write("{\"ch\":\"modem\",\"db\":\"journal_db_a\",\"id\":6,\"ac\":tr");  // killed mid-write
    f.close();
    SendJournal j(path_);
    ASSERT_TRUE(j.load());
    ASSERT_EQ(j.entries().size(), 1u);
    // Without a load in between: an append after a torn line.
    QFile g(path_);
    ASSERT_TRUE(g.open(QIODevice::Append));
    g.write("{\"ch\":\"modem\",\"id\":7,\"a");
    g.close();
    // The file now ends in a half line for id 7. The new entry must start on a line of its own, or
    // it would be joined to that fragment and lost with it; the ids read back are 5 and 8.
    ASSERT_TRUE(j.attempt(modemAttempt(8, 1)));
    SendJournal k(path_);
    ASSERT_TRUE(k.load());
    std::vector<long> ids;
    for (const auto& e : k.entries()) ids.push_back(e.idOutbox);
    EXPECT_EQ(ids, (std::vector<long>{5, 8}));
}

TEST_F(SendJournalTest, EntriesOfAnotherDatabaseAreKeptButNotListed) {
    SendJournal j(path_);
    ASSERT_TRUE(j.load());
    ASSERT_TRUE(j.attempt(modemAttempt(1)));
    DbParams p = dbParams();
    p.database = QStringLiteral("journal_db_b");
    setDbParams(p);
    // The journal object stays the same while the database name changes, so the name is looked up
    // at the time of the call and not fixed at load. Entry 2 therefore belongs to journal_db_b.
    ASSERT_TRUE(j.attempt(modemAttempt(2)));
    ASSERT_EQ(j.entries().size(), 1u);
    EXPECT_EQ(j.entries().front().idOutbox, 2);
    // Clearing an entry that is not there counts as success. Entry 1 must survive it, which the
    // load under journal_db_a confirms below.
    EXPECT_TRUE(j.clear(journal::MODEM, 1));  // not this database's: nothing to clear here
    p.database = QStringLiteral("journal_db_a");
    setDbParams(p);
    SendJournal k(path_);
    ASSERT_TRUE(k.load());
    ASSERT_EQ(k.entries().size(), 1u);
    EXPECT_EQ(k.entries().front().idOutbox, 1);
}

TEST_F(SendJournalTest, LoadWritesOnlyTheLiveEntriesBack) {
    SendJournal j(path_);
    ASSERT_TRUE(j.load());
    // 50 attempts and 49 clears are written, and only id 17 stays open. The file grows with these
    // writes until a load shrinks it.
    for (long id = 1; id <= 50; ++id) {
        ASSERT_TRUE(j.attempt(modemAttempt(id)));
        if (id != 17) ASSERT_TRUE(j.clear(journal::MODEM, id));
    }
    const qint64 before = QFileInfo(path_).size();
    SendJournal k(path_);
    ASSERT_TRUE(k.load());
    // One live entry out of 99 writes must leave less than a tenth of the former size.
    EXPECT_LT(QFileInfo(path_).size() * 10, before);
    ASSERT_EQ(k.entries().size(), 1u);
    EXPECT_EQ(k.entries().front().idOutbox, 17);
}

TEST_F(SendJournalTest, AWriteToAFolderThatCannotBeWrittenFailsWithAReason) {
    // Folders cannot be created under /proc, even by root, so the write fails whichever user runs
    // the test.
    SendJournal j(QStringLiteral("/proc/no-such-folder/send_journal.dat"));
    QString err;
    j.load(&err);
    EXPECT_FALSE(j.attempt(modemAttempt(3), &err));
    EXPECT_FALSE(err.isEmpty());
}

// Tests the step from journal to database, so it needs the real schema as well as a journal file.
// These tests use the shared sendJournal(), pointed at a temporary file for each test.
class SendJournalCommit : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // set-up would carry on with no usable database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        setSendJournalPath(dir_.filePath(QStringLiteral("send_journal.dat")));
    }
    // Inserts a queued message and returns its generated id. The id must be read from the same
    // query object that ran the insert.
    long outbox(const QString& text) {
        DbQuery q;
        EXPECT_TRUE(q.exec(QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                          "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) "
                                          "values (now(), '+62811000111', ?, 0, 0, 2, 0, '', '', '')"),
                           {text}));
        return q.lastInsertId().toLongLong();
    }
    static long count(const QString& sql, const QVariantList& v = {}) { return dbScalar(sql, v).toLongLong(); }
    QTemporaryDir dir_;
};

TEST_F(SendJournalCommit, APendingSentRowIsWrittenOnceEvenWhenItsMarkOutlivesTheCommit) {
    SendJournalEntry e = modemAttempt(0, 1);
    e.idOutbox = outbox(e.text);
    ASSERT_TRUE(sendJournal().attempt(e));
    ASSERT_TRUE(sendJournal().accepted(journal::MODEM, e.idOutbox, QStringLiteral("33")));
    // This is a copy, so it stays valid after the commit has removed the mark from the journal.
    const SendJournalEntry pending = *sendJournal().entry(journal::MODEM, e.idOutbox);

    QString err;
    ASSERT_TRUE(commitAcceptedSend(pending, &err)) << err.toStdString();
    EXPECT_EQ(count("select count(*) from outbox"), 0);
    EXPECT_EQ(count("select count(*) from sent where referensi = '33' and id_hardware = 2 and pesan_sms = ?", {e.text}), 1);
    EXPECT_FALSE(sendJournal().entry(journal::MODEM, e.idOutbox));

    // The clear did not reach the file (killed right after the commit): the next start commits nothing twice.
    ASSERT_TRUE(sendJournal().attempt(e));
    ASSERT_TRUE(sendJournal().accepted(journal::MODEM, e.idOutbox, QStringLiteral("33")));
    ASSERT_TRUE(commitAcceptedSend(*sendJournal().entry(journal::MODEM, e.idOutbox), &err)) << err.toStdString();
    EXPECT_EQ(count("select count(*) from sent"), 1);
    EXPECT_TRUE(sendJournal().entries().empty());

    // Without a sent row (flag "L"): only the outbox row goes.
    SendJournalEntry l = modemAttempt(0, 1);
    l.idOutbox = outbox(QStringLiteral("log aktivitas"));
    l.writeSent = false;
    ASSERT_TRUE(sendJournal().attempt(l));
    ASSERT_TRUE(sendJournal().accepted(journal::MODEM, l.idOutbox, QStringLiteral("34")));
    ASSERT_TRUE(commitAcceptedSend(*sendJournal().entry(journal::MODEM, l.idOutbox), &err));
    EXPECT_EQ(count("select count(*) from outbox"), 0);
    // The count is still 1, the row from the first commit.
    EXPECT_EQ(count("select count(*) from sent"), 1);
}

TEST_F(SendJournalCommit, TwoThreadsCommittingOneMarkWriteOneSentRow) {
    constexpr int kRounds = 10;
    for (int i = 0; i < kRounds; ++i) {
        SendJournalEntry e = modemAttempt(0, 1);
        e.text = QStringLiteral("bersamaan %1").arg(i);
        e.idOutbox = outbox(e.text);
        ASSERT_TRUE(sendJournal().attempt(e));
        ASSERT_TRUE(sendJournal().accepted(journal::MODEM, e.idOutbox, QString::number(i)));
        const SendJournalEntry pending = *sendJournal().entry(journal::MODEM, e.idOutbox);
        // A starting gate: each thread adds one and spins until both have arrived, so the two
        // commits begin as close together as possible. Ten rounds raise the chance that they
        // really overlap.
        std::atomic<int> go{0};
        auto commit = [&] {
            ++go;
            while (go.load() < 2) std::this_thread::yield();
            // Both threads must report success, including the one that finds the work already
            // done.
            EXPECT_TRUE(commitAcceptedSend(pending));
            // The connection belongs to the thread, so it is closed here before the thread ends.
            closeThreadDb();
        };
        std::thread a(commit), b(commit);
        a.join();
        b.join();
    }
    // Ten rounds with two commits each must give 10 rows, not 20.
    EXPECT_EQ(count("select count(*) from sent"), kRounds);
    EXPECT_EQ(count("select count(*) from outbox"), 0);
    EXPECT_TRUE(sendJournal().entries().empty());
}

TEST_F(SendJournalCommit, ACommitThatFailsKeepsTheMark) {
    SendJournalEntry e = modemAttempt(0, 1);
    e.idOutbox = outbox(e.text);
    ASSERT_TRUE(sendJournal().attempt(e));
    ASSERT_TRUE(sendJournal().accepted(journal::MODEM, e.idOutbox, QStringLiteral("9")));
    // Without the table the sent row cannot be written, so the commit fails partway.
    ASSERT_TRUE(dbExec(QStringLiteral("drop table sent")));
    QString err;
    EXPECT_FALSE(commitAcceptedSend(*sendJournal().entry(journal::MODEM, e.idOutbox), &err));
    // The outbox row must still be there, so the message is lost from neither table.
    EXPECT_EQ(count("select count(*) from outbox"), 1);
    // A fresh journal on the same path shows that the accepted mark is still on disk, where the
    // next start can find it and try the commit again.
    SendJournal reread(sendJournal().path());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.acceptedIds(journal::MODEM), std::vector<long>{e.idOutbox});
}

}  // namespace
}  // namespace tavo::test

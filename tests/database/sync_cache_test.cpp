// List caches, change-feed drains, outbox staging, the synchroniser thread,
// resynchronisation and the contact-name rewrite.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <thread>

#include "tests/database/rows_fixture.h"

namespace tavo::test {
namespace {

// Shows both ends of a synchronisation: the rows still waiting in buffer_table and the rows that
// reached a cache file. A complete drain leaves the first at 0 and the second equal to the source
// table.
class DatabaseSync : public RowsFixture {
protected:
    static long long feedRows(const QString& table) {
        return count("select count(*) from buffer_table where nama_table = ?", {table});
    }
    // The caller must pair the row type with the kind; the blacklist cache, for one, is read as
    // SPAM_LIST_TPS. The file is opened for each call, so the result is a snapshot that later
    // drains do not change.
    template <class R>
    static std::vector<R> cacheRows(CacheKind kind) {
        CacheFile c(kind);
        EXPECT_TRUE(c.open());
        return c.all<R>();
    }
};

// Each block lets its CacheFile go before the next one opens the same file, so the later blocks
// see what was really kept on disk.
TEST_F(DatabaseSync, CacheFileKeysDuplicatesAndLayoutVersion) {
    {
        CacheFile c(CacheKind::Sent);
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(c.recreated());
        SENT_LIST_TPS r;
        r.ID_SENT = 1;
        r.NO_HANDPHONE = "+62811";
        r.IKON = "XYZ";  // cut to its width
        ASSERT_TRUE(c.add(r));
        // A second row with the same ID_SENT is refused and not merged, which is why the count
        // below is 3 after four calls of add.
        EXPECT_FALSE(c.add(r));
        r.ID_SENT = 2;
        ASSERT_TRUE(c.add(r));
        r.ID_SENT = 3;
        r.NO_HANDPHONE = "+62812";
        ASSERT_TRUE(c.add(r));
        const auto rows = c.byKey<SENT_LIST_TPS>("INO_HANDPHONE", {"+62811"});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].IKON, "X");
    }
    {
        CacheFile c(CacheKind::Sent);
        ASSERT_TRUE(c.open());
        EXPECT_FALSE(c.recreated());
        EXPECT_EQ(c.count(), 3);
    }
    // Another layout version: built anew, empty, and reported for a re-queue.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old-cache");
        db.setDatabaseName(glo::SENT_LIST_TPS.get());
        ASSERT_TRUE(db.open());
        // The version is changed through a plain SQLite connection, behind the back of CacheFile,
        // while the three rows stay in the file.
        QSqlQuery(db).exec("PRAGMA user_version=99");
        db.close();
    }
    // Qt wants every QSqlDatabase handle of a connection gone before it is removed, hence the
    // block that ends just above.
    QSqlDatabase::removeDatabase("old-cache");
    // Asked before the open below, because that open rebuilds the file and drops the three old
    // rows.
    EXPECT_TRUE(cacheNeedsRequeue(CacheKind::Sent));
    CacheFile c(CacheKind::Sent);
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.count(), 0);
}

TEST_F(DatabaseSync, InboxDrainAppliesNewUpdatedAndDeletedRows) {
    // The contact holds only +62811, so of the three messages below just the first gets a name;
    // the other two keep an empty one.
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'Ani', '+62811')");
    for (int i = 1; i <= 3; ++i)
        dbExec("insert into inbox(id_inbox, tanggal, no_handphone, pesan_sms, isread) values(?, '2024-01-01 10:00:00', ?, "
               "'  halo', 0)",
               {i, i == 1 ? "+62811" : "+62899"});
    CEK_BUFFER_TABLE_INBOX("6");
    EXPECT_EQ(feedRows("inbox"), 0);
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH, 1);
    auto rows = cacheRows<INBOX_LIST_TPS>(CacheKind::Inbox);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].NAMA_KONTAK, "Ani");
    EXPECT_EQ(rows[0].PESAN_SMS, "halo");
    EXPECT_EQ(rows[1].NAMA_KONTAK, "");
    EXPECT_EQ(rows[0].TANGGAL, QDateTime(QDate(2024, 1, 1), QTime(10, 0)));

    // Row 2 is changed twice and row 3 deleted before the next drain, so one run has to merge
    // several feed entries for the same id.
    UPDATE_FLAG_READ_INBOX(2, 1);
    UPDATE_INBOX_SET_IKON_REPLY(2);
    DELETE_INBOX(3);
    dbExec("insert into inbox(id_inbox, no_handphone, pesan_sms) values(4, '+62811', 'x')");
    dbExec("delete from inbox where id_inbox = 4");  // inserted and deleted before the drain
    // For the inbox an empty argument still drains everything, unlike the scheduled messages in
    // DrainModesAndFlags, where it does nothing.
    CEK_BUFFER_TABLE_INBOX("");
    EXPECT_EQ(feedRows("inbox"), 0);
    rows = cacheRows<INBOX_LIST_TPS>(CacheKind::Inbox);
    ASSERT_EQ(rows.size(), 2u);
    // Row 3 is gone and row 4 never shows up, so the second place still belongs to id 2.
    EXPECT_EQ(rows[1].ID_INBOX, 2);
    EXPECT_EQ(rows[1].ISREAD, 1);
    EXPECT_EQ(rows[1].IKON, "R");
}

TEST_F(DatabaseSync, OtherDrainsFollowTheirTables) {
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone, id_kota) values(1, 'Ani', '+62811', 0)");
    dbExec("insert into grup(id_grup, nama_grup) values(5, 'G')");
    // The group's feed row is written by hand, here and again for its deletion below; the other
    // tables in this test get theirs from the change itself.
    dbExec("insert into buffer_table(nama_table, id, flag_record) values('grup', 5, 'N')");
    dbExec("insert into kontak_grup(id_kontak, id_grup) values(1, 5)");
    dbExec("insert into sent(id_sent, no_handphone, pesan_sms, ikon) values(1, '+62811', 's', null)");
    dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, prioritas, counter_kirim, time_limit) values(1, '+62811', ' o', 3, 0, "
           "'2024-01-02 03:04:05')");
    dbExec("insert into sent_jadwal(id_sent_jadwal, pesan_sms, str_command, flag_flash_sms) values(1, 'j', ?, 1)",
           {QString(255, 'c')});
    // Mode 6 takes new, updated and deleted rows together, so after one pass over all kinds the
    // feed must be empty.
    for (CacheKind k : ALL_CACHE_KINDS) runDrain(k, "6");
    EXPECT_EQ(count("select count(*) from buffer_table"), 0);
    // at(0) throws on an empty cache, so a drain that copied nothing fails the test instead of
    // reading past the end.
    EXPECT_EQ(cacheRows<KONTAK_LIST_TPS>(CacheKind::Kontak).at(0).NAMA_KONTAK, "Ani");
    EXPECT_EQ(cacheRows<GRUP_LIST_TPS>(CacheKind::Grup).at(0).NAMA_GRUP, "G");
    EXPECT_EQ(cacheRows<SENT_LIST_TPS>(CacheKind::Sent).at(0).NAMA_KONTAK, "Ani");
    const auto outbox = cacheRows<OUTBOX_LIST_TPS>(CacheKind::Outbox).at(0);
    EXPECT_EQ(outbox.PESAN_SMS, "o");
    EXPECT_EQ(outbox.TIME_LIMIT, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    const auto jadwal = cacheRows<SENT_JADWAL_LIST_TPS>(CacheKind::SentJadwal).at(0);
    // The command was stored with 255 characters and loses the last one on its way into the cache.
    EXPECT_EQ(jadwal.STR_COMMAND.size(), 254);
    EXPECT_EQ(jadwal.FLAG_FLASH_SMS, "1");

    // Updates: a contact renamed, a sent row marked, an outbox row counted; a group deleted.
    dbExec("update kontak set nama_kontak = 'Ana' where id_kontak = 1");
    dbExec("update sent set ikon = 'D' where id_sent = 1");
    // The argument is the outbox id; the row's counter goes from 0 to 1 and has to reach the cache
    // like any other update.
    SET_COUNTER_KIRIM_OUTBOX(1);
    dbExec("delete from grup where id_grup = 5");
    dbExec("insert into buffer_table(nama_table, id, flag_record) values('grup', 5, 'D')");
    for (CacheKind k : ALL_CACHE_KINDS) runDrain(k, "6");
    EXPECT_EQ(cacheRows<KONTAK_LIST_TPS>(CacheKind::Kontak).at(0).NAMA_KONTAK, "Ana");
    EXPECT_EQ(cacheRows<SENT_LIST_TPS>(CacheKind::Sent).at(0).IKON, "D");
    EXPECT_EQ(cacheRows<OUTBOX_LIST_TPS>(CacheKind::Outbox).at(0).COUNTER_KIRIM, 1);
    EXPECT_TRUE(cacheRows<GRUP_LIST_TPS>(CacheKind::Grup).empty());
    EXPECT_EQ(count("select count(*) from kontak_grup"), 0);
}

TEST_F(DatabaseSync, DrainModesAndFlags) {
    dbExec("insert into sent_jadwal(id_sent_jadwal, pesan_sms) values(1, 'j')");
    CEK_BUFFER_TABLE_SENT_JADWAL("");  // empty argument: nothing
    EXPECT_EQ(feedRows("sent_jadwal"), 1);
    // The feed now holds an N and a U entry for the same row. Mode 5 must take the N and leave the
    // U for a later run.
    dbExec("update sent_jadwal set pesan_sms = 'k'");
    CEK_BUFFER_TABLE_SENT_JADWAL("5");  // new and deleted rows, no updates
    EXPECT_EQ(count("select count(*) from buffer_table where flag_record = 'U'"), 1);
    EXPECT_EQ(count("select count(*) from buffer_table where flag_record = 'N'"), 0);

    glo::FLAG_SENT_SINKRON_INPROSES = 1;  // another run of the sent drain is under way
    dbExec("insert into sent(no_handphone, pesan_sms) values('+62811', 'x')");
    // With the in-progress flag set, the drain must return without consuming the feed, so the
    // entry is still there.
    CEK_BUFFER_TABLE_SENT("6");
    EXPECT_EQ(feedRows("sent"), 1);
    // The flag is a global that outlives this test; left at 1 it would keep later sent drains from
    // doing anything.
    glo::FLAG_SENT_SINKRON_INPROSES = 0;
}

TEST_F(DatabaseSync, LargeBacklogDrainsAThousandRowsAStep) {
    dbExec("insert into sent(no_handphone, pesan_sms) select '+62811', 'x' from seq_1_to_2500");
    const long long expected[] = {1500, 500, 0};
    // 2500 entries shrink by 1000 a call: 1500, then 500, and the third call takes the remaining
    // 500.
    for (long long left : expected) {
        // Cleared before every step, so the check below proves that this very step raised it.
        glo::FLAG_SENT_REFRESH = 0;
        CEK_BUFFER_TABLE_SENT("1");
        EXPECT_EQ(feedRows("sent"), left);
        EXPECT_EQ(glo::FLAG_SENT_REFRESH, 1);
    }
    CacheFile c(CacheKind::Sent);
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.count(), 2500);
}

TEST_F(DatabaseSync, ChangesWrittenWhileADrainRunsAreNotLost) {
    // Must equal the number of rows that the sequence in the insert below yields.
    constexpr int ROWS = 300;
    dbExec("insert into inbox(no_handphone, pesan_sms, isread) select '+62811', 'x', 0 from seq_1_to_300");
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The rounds write 0, 1, 0 to ids 1, 8, 15 and so on up to 295, so the same rows are
        // queued again and again while the main thread drains.
        for (int round = 0; round < 3; ++round)
            for (int id = 1; id <= ROWS; id += 7) dbExec("update inbox set isread = ? where id_inbox = ?", {round % 2, id});
        // Fixes the final state: ids with remainder 1 modulo 7 end as read, the others keep their
        // 0.
        dbExec("update inbox set isread = 1 where id_inbox % 7 = 1");
        done = true;
        closeThreadDb();
    });
    while (!done) CEK_BUFFER_TABLE_INBOX("6");
    writer.join();
    // The last pass of the loop may have begun before the writer's final update, so one more drain
    // is needed after the join.
    CEK_BUFFER_TABLE_INBOX("6");
    EXPECT_EQ(feedRows("inbox"), 0);
    const auto rows = cacheRows<INBOX_LIST_TPS>(CacheKind::Inbox);
    ASSERT_EQ(rows.size(), size_t(ROWS));
    // A drain that removed a feed entry written after it had read the row would leave an outdated
    // ISREAD here.
    for (const auto& r : rows) EXPECT_EQ(r.ISREAD, r.ID_INBOX % 7 == 1 ? 1 : 0) << r.ID_INBOX;
}

TEST_F(DatabaseSync, StagingMovesEveryStagedRowEvenWhileRowsArrive) {
    dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, prioritas) values(100, '+62811', 'old', 1)");
    // The deletion is only staged as well; row 100 stays in outbox until a staging run carries it
    // out.
    INSERT_OUTBOX_2DELETE(100);
    std::atomic<bool> done{false};
    constexpr int STAGED = 400;
    std::thread writer([&] {
        // Each row carries its own number as text, so a lost or doubled row shows up in the counts
        // below.
        for (int i = 0; i < STAGED; ++i)
            INSERT_OUTBOX("2024-01-01 10:00:00", "", "+62811", QString::number(i), 4, 9901, 0, "A", "", "", 0, 1);
        done = true;
        closeThreadDb();
    });
    while (!done) CEK_BUFFER_TABLE_OUTBOX("7");
    writer.join();
    // Picks up rows staged after the last pass of the loop had begun.
    CEK_BUFFER_TABLE_OUTBOX("7");
    EXPECT_EQ(count("select count(*) from outbox_2insert"), 0);
    EXPECT_EQ(count("select count(*) from outbox_2delete"), 0);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = 100"), 0);
    EXPECT_EQ(count("select count(*) from outbox"), STAGED);
    // 400 rows with 400 different texts mean that none was lost and none moved twice.
    EXPECT_EQ(count("select count(distinct pesan_sms) from outbox"), STAGED);
    // The old row had priority 1 and the staged ones have 4, so a minimum of 4 again shows that
    // row 100 is gone.
    EXPECT_EQ(count("select min(prioritas) from outbox"), 4);
}

TEST_F(DatabaseSync, DispatchStagesOnlyWhenNoOutboxFeedIsPending) {
    // This call only stages the row in outbox_2insert, while the plain insert below goes straight
    // to outbox and queues a feed entry.
    INSERT_OUTBOX("", "", "+62811", "a", 1, 1, 0, "", "", "", 0, 1);
    dbExec("insert into outbox(no_handphone, pesan_sms, prioritas) values('+62812', 'b', 1)");
    SINKRON_DISPATCH(true);  // the outbox feed row is applied, the staged row waits
    EXPECT_EQ(count("select count(*) from outbox_2insert"), 1);
    EXPECT_EQ(cacheRows<OUTBOX_LIST_TPS>(CacheKind::Outbox).size(), 1u);
    SINKRON_DISPATCH(true);  // no outbox feed: staging
    EXPECT_EQ(count("select count(*) from outbox_2insert"), 0);
    // Moving the staged row into outbox queued a feed entry of its own, so it takes this third run
    // to bring it to the cache.
    SINKRON_DISPATCH(true);
    EXPECT_EQ(cacheRows<OUTBOX_LIST_TPS>(CacheKind::Outbox).size(), 2u);

    glo::FLAG_OUTBOX_SINKRON_PAUSED = 1;
    INSERT_OUTBOX("", "", "+62811", "c", 1, 1, 0, "", "", "", 0, 1);
    dbExec("insert into outbox(no_handphone, pesan_sms, prioritas) values('+62812', 'd', 1)");
    // While paused, the dispatch must neither stage nor drain the outbox, so both counts stay at
    // 1.
    SINKRON_DISPATCH(true);
    EXPECT_EQ(count("select count(*) from outbox_2insert"), 1);
    EXPECT_EQ(feedRows("outbox"), 1);
    glo::FLAG_OUTBOX_SINKRON_PAUSED = 0;
}

TEST_F(DatabaseSync, SynchroniserThreadRunsDispatchesAndStops) {
    setSinkronPeriod(std::chrono::milliseconds(50));
    dbExec("insert into spam(no_handphone, pesan_sms) values('+62811', 'x')");
    START_THREAD_SINKRON_MYSQL_TPS_ALL();
    EXPECT_TRUE(isSinkronRunning());
    // Waits at most 200 times 20 ms, that is 4 seconds, and stops as soon as the thread has
    // drained the entry.
    for (int i = 0; i < 200 && feedRows("spam") > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    STOP_THREAD_SINKRON_MYSQL_TPS_ALL();
    EXPECT_FALSE(isSinkronRunning());
    EXPECT_EQ(feedRows("spam"), 0);
    EXPECT_EQ(cacheRows<SPAM_LIST_TPS>(CacheKind::Spam).size(), 1u);

    // The exit flag ends it as well.
    START_THREAD_SINKRON_MYSQL_TPS_ALL();
    glo::FLAG_EXIT_PROGRAM = 1;
    STOP_THREAD_SINKRON_MYSQL_TPS_ALL();
    // Cleared only after the stop has returned, because the flag is what ends the thread, and
    // before other tests need a running synchroniser.
    glo::FLAG_EXIT_PROGRAM = 0;
    setSinkronPeriod(std::chrono::milliseconds(5000));
}

TEST_F(DatabaseSync, RequeueReplacesPendingFeedRowsAndEmptiesTheCache) {
    dbExec("insert into sent(id_sent, no_handphone, pesan_sms) values(1, '+62811', 'a'), (2, '+62811', 'b')");
    CEK_BUFFER_TABLE_SENT("6");
    // Throws the feed away, so from here on the cache can only learn of a change through the
    // re-queue.
    dbExec("delete from buffer_table");
    // A row deleted while its delete never reached the cache.
    dbExec("delete from sent where id_sent = 2");
    dbExec("delete from buffer_table");
    // Leaves a U entry pending, which the re-queue must replace by a single N entry and not add
    // to.
    dbExec("update sent set ikon = 'D' where id_sent = 1");
    ASSERT_TRUE(requeueTable(CacheKind::Sent));
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'sent'"), 1);
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'sent' and flag_record = 'N' and id = 1"), 1);
    CEK_BUFFER_TABLE_SENT("6");
    const auto rows = cacheRows<SENT_LIST_TPS>(CacheKind::Sent);
    // No D entry for row 2 ever existed after the re-queue; it is gone only because the cache was
    // emptied first.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ID_SENT, 1);

    dbExec("delete from sent");
    // With no source rows left, the full resynchronisation has to end with an empty cache as well.
    SINKRONISASI_SENT("1");
    EXPECT_EQ(feedRows("sent"), 0);
    EXPECT_TRUE(cacheRows<SENT_LIST_TPS>(CacheKind::Sent).empty());
}

TEST_F(DatabaseSync, StartUpCheckRequeuesMissingCachesAndDirectCopiesFill) {
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'Ani', '+62811')");
    dbExec("insert into inbox(no_handphone, pesan_sms) values('+62811', 'x'), ('+62812', 'y')");
    // With the feed emptied, the inbox entries counted below can only come from the start-up
    // check.
    dbExec("delete from buffer_table");
    // No cache file exists yet, so every kind is reported and queued. The second call finds them
    // all in place and returns 0.
    EXPECT_EQ(CEK_LIST_CACHES(), CACHE_KIND_COUNT);
    EXPECT_EQ(feedRows("inbox"), 2);
    EXPECT_EQ(CEK_LIST_CACHES(), 0);

    // Fills the cache without a drain being called; the contact's name must be joined in here too.
    PROSES_SINKRONISASI_INBOX("0");
    const auto rows = cacheRows<INBOX_LIST_TPS>(CacheKind::Inbox);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].NAMA_KONTAK, "Ani");
    PROSES_SINKRONISASI_KONTAK();
    EXPECT_EQ(SINKRON_KONTAK_PROGRESS.STATUS, 2);
    EXPECT_EQ(SINKRON_KONTAK_PROGRESS.COUNT, 1);
    EXPECT_EQ(cacheRows<KONTAK_LIST_TPS>(CacheKind::Kontak).size(), 1u);
}

TEST_F(DatabaseSync, ContactNameRewriteTouchesMessageCachesButNotBlacklist) {
    dbExec("insert into sent(no_handphone, pesan_sms) values('+62811', 'a'), ('+62899', 'b')");
    dbExec("insert into inbox(no_handphone, pesan_sms) values('+62811', 'c')");
    dbExec("insert into blacklist(no_handphone, pesan_sms) values('+62811', 'd')");
    // The drains run before the contact exists, so every cached row starts without a name.
    for (CacheKind k : ALL_CACHE_KINDS) runDrain(k, "6");
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'Baru', '+62811')");
    glo::FLAG_SENT_REFRESH = 0;
    glo::FLAG_OUTBOX_REFRESH = 0;
    // The blanks around the number must not prevent the match with +62811.
    BACKGROUND_SINKRONISASI_KONTAK_SMS(" +62811 ", "UPDATE");
    const auto sent = cacheRows<SENT_LIST_TPS>(CacheKind::Sent);
    EXPECT_EQ(sent[0].NAMA_KONTAK, "Baru");
    EXPECT_EQ(sent[1].NAMA_KONTAK, "");
    EXPECT_EQ(cacheRows<INBOX_LIST_TPS>(CacheKind::Inbox)[0].NAMA_KONTAK, "Baru");
    EXPECT_EQ(cacheRows<SPAM_LIST_TPS>(CacheKind::Blacklist)[0].NAMA_KONTAK, "");
    EXPECT_EQ(glo::FLAG_SENT_REFRESH, 1);
    // The outbox cache holds no row for this number, so nothing changed there and no refresh is
    // asked for.
    EXPECT_EQ(glo::FLAG_OUTBOX_REFRESH, 0);

    BACKGROUND_SINKRONISASI_KONTAK_SMS("+62811", "refresh");
    // An empty number with deleteall blanks the names of all rows, even though the contact itself
    // is still in kontak.
    BACKGROUND_SINKRONISASI_KONTAK_SMS("", "deleteall");
    EXPECT_EQ(cacheRows<SENT_LIST_TPS>(CacheKind::Sent)[0].NAMA_KONTAK, "");
}

TEST_F(DatabaseSync, MaintenanceRemovesNewRowEntriesOfVanishedRows) {
    // Neither message exists. Both N entries are pointless and go, but the D entry must stay,
    // because a cache may still hold that row.
    dbExec("insert into buffer_table(nama_table, id, flag_record) values('outbox', 77, 'N'), ('sent', 78, 'N'), "
           "('sent', 78, 'D')");
    MAINTENANCE_BUFFER_TABLE();
    EXPECT_EQ(count("select count(*) from buffer_table"), 1);
}

// A name refresh still running when the program ends: the database library's end stops
// and awaits it, so nothing it uses (caches, paths, connections) is gone under it.
TEST(ContactNameRefreshAtExit, EndOfTheLibrariesStopsARunningRefreshBeforeTheProcessEnds) {
    // The threadsafe style runs the test binary again for the child process instead of going on
    // from a fork, which matters when threads are about.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto refreshThenExit = [&dir] {
        // A slow end: a refresh still running meets what the exit has already destroyed.
        std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        // Exit handlers run in reverse order of registration, so the sleep registered above comes
        // after the clean-up of whatever is set up from here on.
        KESPON_INIT();
        // Points every cache at the temporary directory before any of them is opened.
        for (CacheKind k : ALL_CACHE_KINDS) cacheInfo(k).path->set(dir.filePath(cacheInfo(k).table + ".dat"));
        CacheFile sent(CacheKind::Sent);
        CacheFile inbox(CacheKind::Inbox);
        // Leaves at once with a code other than 0, so a failed preparation cannot pass for a clean
        // end.
        if (!sent.open() || !inbox.open()) std::_Exit(3);
        sent.begin();
        inbox.begin();
        // 20000 named rows in each of two caches give the refresh plenty to blank, so that it is
        // likely still at work when the shutdown begins.
        for (int i = 1; i <= 20000; ++i) {
            SENT_LIST_TPS s;
            s.ID_SENT = i;
            s.NAMA_KONTAK = QStringLiteral("Nama %1").arg(i);
            sent.add(s);
            INBOX_LIST_TPS m;
            m.ID_INBOX = i;
            m.NAMA_KONTAK = s.NAMA_KONTAK;
            inbox.add(m);
        }
        sent.end();
        inbox.end();
        sent.close();
        inbox.close();
        glo::FLAG_EXIT_PROGRAM = 0;
        START_BACKGROUND_SINKRONISASI_KONTAK_SMS({}, QStringLiteral("deleteall"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Must stop and await the refresh before it returns, since the exit below destroys what
        // the refresh uses.
        KESPON_KILL();
        std::exit(0);
    };
    // Only a normal exit with code 0 passes; a crash by signal or the code 3 above fails. The
    // empty pattern puts no demand on the error output.
    EXPECT_EXIT(refreshThenExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavo::test

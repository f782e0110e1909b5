// Message row operations: outbox, sent, inbox, spam, blacklist, marks and deletes.
#include <QDate>
#include <thread>

#include "tests/database/rows_fixture.h"
#include "utility/date_numbers.h"

namespace tavo::test {
namespace {

class DatabaseRows : public RowsFixture {};

TEST_F(DatabaseRows, InsertOutboxStagesOrQueuesWithSignatureAndTrimmedText) {
    glo::SIGNATURE.set(QStringLiteral(" -Toko"));
    ASSERT_EQ(INSERT_OUTBOX("2024-05-01 10:00:00", "2024-05-02 10:00:00", "+62811", "  Halo  ", 5, 9901, 0, "A", "", "",
                            0, 1),
              1);
    ASSERT_EQ(INSERT_OUTBOX("2024-05-01 10:00:00", "", "+62812", "Langsung", 9, 2, 7, "J", "Y", "S", 0, 0), 1);
    EXPECT_EQ(text("select pesan_sms from outbox_2insert"), "Halo -Toko");
    EXPECT_EQ(count("select id_hardware from outbox_2insert"), 9901);
    EXPECT_EQ(count("select count(*) from outbox"), 1);
    const Rows r = dbSelect(QStringLiteral(
        "select pesan_sms, prioritas, counter_kirim, id_referensi, flag_referensi, flag_flash, ikon, time_limit from outbox"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), "Langsung -Toko");
    EXPECT_EQ(r[0][1].toInt(), 9);
    EXPECT_EQ(r[0][2].toInt(), 0);
    EXPECT_EQ(r[0][3].toInt(), 7);
    EXPECT_EQ(r[0][4].toString(), "J");
    EXPECT_EQ(r[0][5].toString(), "Y");
    EXPECT_EQ(r[0][6].toString(), "S");
    EXPECT_TRUE(r[0][7].isNull());
}

TEST_F(DatabaseRows, InsertOutboxTextEdgeCases) {
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'O''Neil', '+62811')");
    struct Case {
        QString text;
        QString signature;
        std::uint8_t escaped;
        QString stored;
    } cases[] = {
        {QString(1600, 'a'), " sig", 0, QString(1600, 'a')},                 // signature cut off
        {QString(1599, '\''), "", 0, QString(1599, '\'')},                    // apostrophes stored whole
        {"It\\'s", " Don't", 1, "It's Don't"},                               // escaped caller text
        {"Halo <NAMA>, a\\\\b", "", 1, "Halo O'Neil, a\\b"},                 // placeholder with apostrophe
        {"Halo <NAMA>", "", 0, "Halo O'Neil"},
    };
    for (const Case& c : cases) {
        glo::SIGNATURE.set(c.signature);
        dbExec("delete from outbox");
        ASSERT_EQ(INSERT_OUTBOX("", "", "+62811", c.text, 1, 1, 0, "", "", "", c.escaped, 0), 1);
        EXPECT_EQ(text("select pesan_sms from outbox"), c.stored) << c.text.left(20).toStdString();
    }
}

TEST_F(DatabaseRows, InsertOutboxReportsFailure) {
    dbExec("drop table outbox_2insert");
    EXPECT_EQ(INSERT_OUTBOX("", "", "+62811", "x", 1, 1, 0, "", "", "", 0, 1), 0);
}

TEST_F(DatabaseRows, SentItemCountsQuotaExceptMasking) {
    glo::QUOTA_MODEM[2] = 100;
    glo::QUOTA_MODEM[1] = 100;
    EXPECT_EQ(INSERT_SENT_ITEM(2, " +62811 ", QString(161, 'x'), "12,13", "M0"), 1);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[2], 2);
    EXPECT_EQ(INSERT_SENT_ITEM(9903, "+62811", "x", "", "M1"), 1);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[1], 0);
    EXPECT_EQ(count("select count(*) from sent"), 2);
    EXPECT_EQ(text("select no_handphone from sent where id_hardware = 2"), "+62811");
    EXPECT_EQ(text("select referensi from sent where id_hardware = 2"), "12,13");
}

TEST_F(DatabaseRows, CommitSentOutboxWritesSentAndDeletesOutboxTogether) {
    dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, prioritas) values(5, '+62811', 'hi', 1)");
    EXPECT_EQ(COMMIT_SENT_OUTBOX(5, 1, "+62811", "hi", "7", "M0"), 1);
    EXPECT_EQ(count("select count(*) from outbox"), 0);
    EXPECT_EQ(count("select count(*) from sent where pesan_sms = 'hi'"), 1);

    // The sent row cannot be written: the outbox row stays for a record of the SMS.
    dbExec("insert into outbox(id_outbox, no_handphone, pesan_sms, prioritas) values(6, '+62811', 'again', 1)");
    dbExec("drop table sent");
    glo::QUOTA_MODEM[1] = 10;
    EXPECT_EQ(COMMIT_SENT_OUTBOX(6, 1, "+62811", "again", "8", "M0"), 0);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = 6"), 1);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[1], 0);
}

TEST_F(DatabaseRows, InsertInboxReturnsItsOwnRowEvenWhenModemsStoreAtOnce) {
    clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));  // every call at the same instant
    constexpr int N = 8;
    for (int m = 1; m <= N; ++m) {
        gloinb::INBOXSMS_NO_HANDPHONE[m].set("+62811");  // same sender, same time: only the id tells them apart
        gloinb::INBOXSMS_PESAN[m].set(QStringLiteral("pesan %1 it's").arg(m));
        gloinb::INBOXSMS_SMSC[m].set("+62816");
        gloinb::INBOXSMS_TANGGAL_RFC[m].set("Wed, 01 May 2024 09:59:00");
    }
    std::array<long, N + 1> ids{};
    std::vector<std::thread> threads;
    for (int m = 1; m <= N; ++m)
        threads.emplace_back([m, &ids] {
            ids[m] = INSERT_INBOX(m);
            closeThreadDb();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(count("select count(*) from inbox"), N);
    for (int m = 1; m <= N; ++m) {
        ASSERT_GT(ids[m], 0);
        EXPECT_EQ(text("select pesan_sms from inbox where id_inbox = ?", {qint64(ids[m])}),
                  QStringLiteral("pesan %1 it's").arg(m));
        EXPECT_EQ(count("select id_hardware from inbox where id_inbox = ?", {qint64(ids[m])}), m);
    }
    EXPECT_EQ(glo::FLAG_INBOXINPROSES, 0);
}

TEST_F(DatabaseRows, SpamAndBlacklistRows) {
    gloinb::INBOXSMS_NO_HANDPHONE[3].set("+62811");
    gloinb::INBOXSMS_PESAN[3].set("promo");
    gloinb::INBOXSMS_TANGGAL[3] = dateToNumber(QDate(2024, 1, 2));
    gloinb::INBOXSMS_JAM[3] = timeToNumber(QTime(13, 14, 15));
    EXPECT_EQ(INSERT_SPAM(3), 1);
    EXPECT_EQ(count("select id_hardware from spam"), 3);
    EXPECT_EQ(dbScalar("select tanggal from spam").toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15)));

    EXPECT_EQ(INSERT_BLACKLIST("2024-01-02 10:00:00", "+62811", "a", 9901), 1);
    EXPECT_EQ(INSERT_BLACKLIST("2024-01-02 10:00:00", "+62812", "b", 9903), 1);
    EXPECT_EQ(count("select id_hardware from blacklist where no_handphone = '+62811'"), 0);
    EXPECT_EQ(count("select id_hardware from blacklist where no_handphone = '+62812'"), 9903);
}

TEST_F(DatabaseRows, InboxMarksFollowReplyAndForward) {
    dbExec("insert into inbox(id_inbox, no_handphone, pesan_sms) values(1, '+62811', 'x')");
    const std::pair<void (*)(long), QString> steps[] = {{UPDATE_INBOX_SET_IKON_REPLY, "R"},
                                                        {UPDATE_INBOX_SET_IKON_REPLY, "R"},
                                                        {UPDATE_INBOX_SET_IKON_FORWARD, "Z"},
                                                        {UPDATE_INBOX_SET_IKON_REPLY, "R"},
                                                        {UPDATE_INBOX_SET_IKON_FORWARD, "Z"},
                                                        {UPDATE_INBOX_SET_IKON_FORWARD, "F"}};
    for (const auto& [op, mark] : steps) {
        op(1);
        EXPECT_EQ(text("select ikon from inbox where id_inbox = 1"), mark);
    }
    UPDATE_FLAG_READ_INBOX(1, 1);
    EXPECT_EQ(count("select isread from inbox where id_inbox = 1"), 1);
}

TEST_F(DatabaseRows, OutboxCountersAndDeletes) {
    for (int i = 1; i <= 4; ++i)
        dbExec("insert into outbox(id_outbox, pesan_sms, prioritas, counter_kirim) values(?, 'x', 1, ?)", {i, i});
    SET_COUNTER_KIRIM_OUTBOX(1);
    EXPECT_EQ(count("select counter_kirim from outbox where id_outbox = 1"), 2);
    RESET_COUNTER_KIRIM();
    EXPECT_EQ(text("select group_concat(counter_kirim order by id_outbox) from outbox"), "2,2,0,0");

    glo::FLAG_HAPUS_OUTBOX_ALL = 1;
    DELETE_OUTBOX(1);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = 1"), 1);
    glo::FLAG_HAPUS_OUTBOX_ALL = 0;
    DELETE_OUTBOX(1);
    EXPECT_EQ(count("select count(*) from outbox where id_outbox = 1"), 0);
    INSERT_OUTBOX_2DELETE(2);
    INSERT_OUTBOX_2DELETE(2);
    EXPECT_EQ(count("select count(*) from outbox_2delete"), 1);
}

TEST_F(DatabaseRows, DeleteOfARowGoneFromTheTableRepairsTheCache) {
    {
        CacheFile spam(CacheKind::Spam);
        ASSERT_TRUE(spam.open());
        SPAM_LIST_TPS r;
        r.ID = 9;
        r.NO_HANDPHONE = "+62811";
        ASSERT_TRUE(spam.add(r));
    }
    DELETE_SPAM(9);
    CacheFile spam(CacheKind::Spam);
    ASSERT_TRUE(spam.open());
    EXPECT_EQ(spam.count(), 0);
    EXPECT_EQ(glo::FLAG_SPAM_REFRESH, 1);

    // A present schedule goes with its history; the table delete leaves the cache to the feed.
    dbExec("insert into sent_jadwal(id_sent_jadwal, pesan_sms) values(3, 'x')");
    dbExec("insert into sent_jadwal_history(id_sent_jadwal) values(3)");
    DELETE_SENT_JADWAL(3);
    EXPECT_EQ(count("select count(*) from sent_jadwal"), 0);
    EXPECT_EQ(count("select count(*) from sent_jadwal_history"), 0);
}

TEST_F(DatabaseRows, DraftUpdateWritesTableAndCache) {
    ASSERT_EQ(INSERT_DRAFT(" +62811 ", "draf", 0, 5), 1);
    const qint64 id = dbScalar("select id_draft from draft").toLongLong();
    CEK_BUFFER_TABLE_DRAFT("6");
    glodft::DRAFTSMS_ID = long(id);
    glodft::DRAFTSMS_TANGGAL = dateToNumber(QDate(2024, 2, 3));
    glodft::DRAFTSMS_JAM = timeToNumber(QTime(4, 5, 6));
    glodft::DRAFTSMS_NO_HANDPHONE.set("+62899");
    glodft::DRAFTSMS_PESAN.set("it's new");
    glodft::DRAFTSMS_FLAG_FLASH = 1;
    UPDATE_DRAFT();
    EXPECT_EQ(text("select pesan_sms from draft"), "it's new");
    EXPECT_EQ(count("select id_hardware from draft"), 1);
    CacheFile cache(CacheKind::Draft);
    ASSERT_TRUE(cache.open());
    DRAFT_LIST_TPS rec;
    ASSERT_TRUE(cache.get(id, &rec));
    EXPECT_EQ(rec.PESAN_SMS, "it's new");
    EXPECT_EQ(rec.NO_HANDPHONE, "+62899");
    EXPECT_EQ(rec.ID_HARDWARE, 1);
    EXPECT_EQ(rec.TANGGAL, QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
}

}  // namespace
}  // namespace tavo::test

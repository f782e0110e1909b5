// Lookups, group and number upkeep, duplicate-send check, quota, program-log flush,
// forward-server history, and the per-modem outbox slots.
#include <atomic>
#include <barrier>
#include <QDate>
#include <set>
#include <thread>

#include "database/sms_footer.h"
#include "services/ulk.h"
#include "common/glo_masking.h"
#include "tests/database/rows_fixture.h"

namespace tavo::test {
namespace {

// Adds nothing to RowsFixture; the tests below get the full schema, their own cache folder and a
// cleared signature from it.
class DatabaseLookup : public RowsFixture {};

TEST_F(DatabaseLookup, NamesByIdAndNumber) {
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(1, 'Ani', '+62811'), (2, 'Budi', '+62812')");
    dbExec("insert into grup(id_grup, nama_grup) values(4, 'Teman')");
    EXPECT_EQ(GET_NAMA_KONTAK("+62812"), "Budi");
    // Numbers are compared as stored: the local form "0812" does not find "+62812", and a miss
    // gives an empty text.
    EXPECT_EQ(GET_NAMA_KONTAK("0812"), "");
    EXPECT_EQ(GET_ID_KONTAK("+62811"), 1);
    EXPECT_EQ(GET_NAMA_KONTAK_ID(1), "Ani");
    EXPECT_EQ(GET_NO_HANDPHONE_KONTAK(2), "+62812");
    EXPECT_EQ(GET_NAMA_GRUP_ID(4), "Teman");
    EXPECT_EQ(GET_NAMA_KOTA(999999), "");
}

TEST_F(DatabaseLookup, GroupCountsAreRecountedAndAnnounced) {
    // The stored counts 5 and 7 are deliberately wrong. Group 2 has no members at all, so it must
    // be set to 0 and not be passed over.
    dbExec("insert into grup(id_grup, nama_grup, jum_kontak) values(1, 'A', 5), (2, 'B', 7)");
    dbExec("insert into kontak_grup(id_kontak, id_grup) values(10, 1), (11, 1)");
    dbExec("delete from buffer_table");
    UPDATE_JUMLAH_KONTAK_GRUP();
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 1"), 2);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 2"), 0);
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'grup' and flag_record = 'U'"), 2);
}

TEST_F(DatabaseLookup, NumberStatusTakesTheLatestDelivery) {
    const QDate today = QDate::currentDate();
    // Contacts 1 to 3 start with the empty status, 4 with "2" and 5 with null, which has to be
    // evaluated like the empty text.
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone, flag_nomor_aktif) values"
           "(1, 'A', '+62811', ''), (2, 'B', '+62812', ''), (3, 'C', '+62813', ''), (4, 'D', '+62814', '2'), "
           "(5, 'E', '+62815', null)");
    // Written by another program without the column: not evaluated yet, like the others.
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(6, 'F', '+62816')");
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 6"), "");
    dbExec("insert into sent(tanggal, no_handphone, pesan_sms) values(?, '+62815', 'e'), (?, '+62816', 'f')",
           {today.startOfDay(), today.startOfDay()});
    // Contact 1 has a delivered message from yesterday and a newer one without delivery. Contact 2
    // has only an undelivered one, and the message to contact 3 has no date.
    dbExec("insert into sent(tanggal, no_handphone, pesan_sms, tanggal_delivered) values"
           "(?, '+62811', 'a', ?), (?, '+62811', 'b', null), (?, '+62812', 'c', null), (null, '+62813', 'd', null)",
           {today.addDays(-1).startOfDay(), today.addDays(-1).startOfDay(), today.startOfDay(), today.startOfDay()});
    UPDATE_STATUS_NOMOR_AKTIF();
    // The newer undelivered message does not lower the status: yesterday's delivery gives "2" and
    // supplies the date. Contacts with sent but undelivered messages get "1", and contact 3 stays
    // empty because its message is undated.
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 1"), "2");
    EXPECT_EQ(dbScalar("select tanggal_terkirim_sms from kontak where id_kontak = 1").toDate(), today.addDays(-1));
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 2"), "1");
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 3"), "");
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 5"), "1");
    EXPECT_EQ(text("select flag_nomor_aktif from kontak where id_kontak = 6"), "1");
}

TEST_F(DatabaseLookup, SkipIfSentLooksBackAcrossMidnightWithBothEndsIncluded) {
    // At 00:30 a look-back of 2 hours starts at 22:30 on the previous day, so the search has to
    // cross the date.
    clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(0, 30, 0)));
    glo::SIGNATURE.set(" -sig");
    dbExec("insert into sent(tanggal, no_handphone, pesan_sms) values('2024-05-01 23:50:00', '+62811', 'Halo -sig'),"
           "('2024-05-01 22:30:00', '+62812', 'Halo -sig')");
    // The message was stored as "Halo -sig", so the current signature has to be added to "Halo"
    // before the comparison.
    EXPECT_EQ(SKIP_IF_SENT("+62811", "Halo", 2), 1);
    // The message went out 40 minutes ago, but a look-back of 0 hours does not reach it.
    EXPECT_EQ(SKIP_IF_SENT("+62811", "Halo", 0), 0);
    EXPECT_EQ(SKIP_IF_SENT("+62812", "Halo", 2), 1);  // exactly at the window's start
    EXPECT_EQ(SKIP_IF_SENT("+62813", "Halo", 2), 0);
    glo::SIGNATURE.set(" -lain");
    // With another signature the text would go out differently, so the earlier message is no
    // longer a match.
    EXPECT_EQ(SKIP_IF_SENT("+62811", "Halo", 2), 0);
}

TEST_F(DatabaseLookup, SkipIfSentFindsTheTextAsItWentOutWithAFooter) {
    clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 0, 0)));
    glo::SIGNATURE.set({});
    glo::FOOTER_SMS_LINE1.set("Toko Maju");
    glo::FOOTER_SMS_LINE2.set("Jl. Lima");
    // The masking footer is kept in encoded form, unlike the modem footer lines above, which are
    // plain text.
    glom::MASKING_FOOTER_LINE1.set(ENCRYPTHEX("-- Masking"));
    glom::MASKING_FOOTER_LINE2.set({});
    const QString longText(170, u'x');
    // The second row keeps its trailing line break because the second masking line is empty. The
    // third is built with applyFooter, so it holds the shortened text that would really have been
    // sent.
    dbExec("insert into sent(tanggal, no_handphone, pesan_sms) values('2024-05-02 09:30:00', '+62811', ?), "
           "('2024-05-02 09:30:00', '+62812', ?), ('2024-05-02 09:30:00', '+62813', ?)",
           {"Halo\r\nToko Maju\r\nJl. Lima", "Halo\r\n-- Masking\r\n", applyFooter(longText, "Toko Maju", "Jl. Lima")});
    struct Case {
        const char* number;
        QString text;
        int skip;
    } cases[] = {{"+62811", "Halo", 1},       // modem footer
                 {"+62812", "Halo", 1},       // masking footer
                 {"+62813", longText, 1},     // cut to make room for the footer
                 {"+62811", "Halo lagi", 0}};
    // SKIP_IF_SENT is not told which channel sent a message, so it has to recognise the text with
    // either footer.
    for (const Case& c : cases) EXPECT_EQ(SKIP_IF_SENT(c.number, c.text, 2), c.skip) << c.number;
    // These settings are global and RowsFixture does not reset them, so they are cleared here for
    // the tests that follow.
    glo::FOOTER_SMS_LINE1.set({});
    glo::FOOTER_SMS_LINE2.set({});
    glom::MASKING_FOOTER_LINE1.set({});
}

TEST_F(DatabaseLookup, QuotaRecountAgreesWithThePerSmsCountForEveryModem) {
    // With the clock at 10:20 and the setting below, the quota counts from 10:00.
    clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 20, 0)));
    glo::QUOTA_PILIHAN_DITUNDA.set("J");
    // Exactly the number of parts sent below: 150 short messages of one part and 10 messages of
    // 200 characters with two parts each make 170.
    glo::QUOTA_MODEM[1] = 170;
    // The highest modem number checks that the recount goes through to the last modem.
    glo::QUOTA_MODEM[glo::MAX_MODEM] = 1000;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(INSERT_SENT_ITEM(1, "+62811", "short", "", "M0"), 1);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(INSERT_SENT_ITEM(1, "+62811", QString(200, 'x'), "", "M0"), 1);
    ASSERT_EQ(INSERT_SENT_ITEM(glo::MAX_MODEM, "+62811", QString(307, 'x'), "", "M0"), 1);
    // One second before the hour, so the recount must leave this row out; including it would give
    // 171.
    dbExec("insert into sent(tanggal, no_handphone, pesan_sms, id_hardware) values('2024-05-02 09:59:59', 'x', 'x', 1)");
    const long perSms1 = glo::COUNTER_QUOTA_MODEM[1];
    const long perSmsLast = glo::COUNTER_QUOTA_MODEM[glo::MAX_MODEM];
    EXPECT_EQ(perSms1, 170);
    EXPECT_EQ(perSmsLast, 3);
    EXPECT_EQ(glo::STATUS_QUOTA_MODEM[1], 2);
    // Clears modem 1 so that the recount has to restore it. The last modem keeps its counter,
    // which shows that the recount replaces the value: 3, not 6.
    glo::COUNTER_QUOTA_MODEM[1] = 0;
    glo::STATUS_QUOTA_MODEM[1] = 0;
    HITUNG_QUOTA_SMS();
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[1], perSms1);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[glo::MAX_MODEM], perSmsLast);
    EXPECT_EQ(glo::STATUS_QUOTA_MODEM[1], 2);
}

TEST(DatabaseQuota, PartCountAndLimit) {
    // A single SMS holds 160 characters, but each part of a longer one holds 153. So 306
    // characters fit in two parts and 307 need a third.
    const std::pair<long, long> parts[] = {{0, 0}, {1, 1}, {160, 1}, {161, 2}, {306, 2}, {307, 3}, {320, 3}};
    for (const auto& [len, n] : parts) EXPECT_EQ(QUOTA_PART_COUNT(len), n) << len;
    glo::QUOTA_MODEM[4] = 10;
    glo::COUNTER_QUOTA_MODEM[4] = 9;
    // 9 used plus 2 parts makes 11, over the limit of 10. With 8 used the sum is exactly 10, which
    // is still allowed.
    EXPECT_EQ(QUOTA_OVER_LIMIT(4, QString(200, 'x')), 1);
    glo::COUNTER_QUOTA_MODEM[4] = 8;
    EXPECT_EQ(QUOTA_OVER_LIMIT(4, QString(200, 'x')), 0);
    // Takes the text length, not the part count: 200 characters add 2. Reaching the limit also
    // sets the status to 2 and the popup counter to -1.
    ADD_COUNTER_QUOTA_SMS(4, 200);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[4], 10);
    EXPECT_EQ(glo::STATUS_QUOTA_MODEM[4], 2);
    EXPECT_EQ(glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[4], -1);
    // A quota of 0 means no limit: even 2000 characters are not over it, and nothing is added to
    // the counter.
    glo::QUOTA_MODEM[4] = 0;
    glo::COUNTER_QUOTA_MODEM[4] = 0;
    EXPECT_EQ(QUOTA_OVER_LIMIT(4, QString(2000, 'x')), 0);
    ADD_COUNTER_QUOTA_SMS(4, 200);
    EXPECT_EQ(glo::COUNTER_QUOTA_MODEM[4], 0);
}

TEST_F(DatabaseLookup, ProgramLogFlushWritesOnceAndKeepsEntriesOnFailure) {
    WRITE_LOG_PROGRAM("satu it's", 1);
    WRITE_LOG_PROGRAM("dua", 2);
    // Renaming the table makes the flush fail and lets it work again later without losing
    // anything.
    dbExec("rename table log_program to log_program_x");
    WRITE_QLOGPROGRAM_2FILE();  // fails: nothing written, entries stay in order with the error after them
    // The two entries that could not be written, followed by one for the error.
    EXPECT_EQ(glo::QLOGPROGRAM.get().size(), 3u);
    dbExec("rename table log_program_x to log_program");
    WRITE_QLOGPROGRAM_2FILE();
    EXPECT_TRUE(glo::QLOGPROGRAM.get().empty());
    // Only the first two texts are compared, because the third is the error message.
    EXPECT_EQ(text("select group_concat(deskripsi_log order by id_log separator '|') from log_program")
                  .section('|', 0, 1),
              "satu it's|dua");
    EXPECT_EQ(count("select count(*) from log_program"), 3);
    // The queue is empty by now, so another flush must not write the same entries again.
    WRITE_QLOGPROGRAM_2FILE();
    EXPECT_EQ(count("select count(*) from log_program"), 3);
}

TEST_F(DatabaseLookup, ForwardHistoryAnswersTheOldestOpenRequestFirst) {
    // The country prefix turns "0811..." into "+62811...", so the local and the international form
    // of a number meet in the same request.
    glo::PREFIX_NEGARA.set("+62");
    CUSTOM_SET_HISTORY_AUTO_FORWARD("081100000001", "089900000009");
    // Backdates the first request, since two made in quick succession could not be told apart by
    // age.
    dbExec("update custom_af_history set tanggal_jam = '2024-01-01 10:00:00'");
    CUSTOM_SET_HISTORY_AUTO_FORWARD("+6281200000002", "+6289900000009");
    EXPECT_EQ(CUSTOM_GET_HISTORY_AUTO_FORWARD("+6289900000009"), "+6281100000001");
    // The call before has closed the oldest request, so the next one is answered now. The third
    // call finds none open and returns an empty text.
    EXPECT_EQ(CUSTOM_GET_HISTORY_AUTO_FORWARD("089900000009"), "+6281200000002");
    EXPECT_EQ(CUSTOM_GET_HISTORY_AUTO_FORWARD("089900000009"), "");
}

// Two modems receive the server's answers at once: each open request is handed to one of them.
TEST_F(DatabaseLookup, ForwardHistoryRequestIsTakenByOneModemOnly) {
    glo::PREFIX_NEGARA.set("+62");
    constexpr int rounds = 60;
    // Three parties: both modems and the main thread. The first barrier lets the modems ask only
    // once the request exists; the second holds the next request back until both have their
    // answer.
    std::barrier start(3), done(3);
    std::atomic<int> taken[rounds] = {};
    auto modem = [&] {
        for (int i = 0; i < rounds; ++i) {
            start.arrive_and_wait();
            if (!CUSTOM_GET_HISTORY_AUTO_FORWARD("+6289900000009").isEmpty()) ++taken[i];
            done.arrive_and_wait();
        }
        closeThreadDb();
    };
    std::thread a(modem), b(modem);
    for (int i = 0; i < rounds; ++i) {
        CUSTOM_SET_HISTORY_AUTO_FORWARD("+6281100000001", "+6289900000009");
        // Only the current round's request is open, and it gets a time of its own, one second
        // after that of the round before.
        dbExec("update custom_af_history set tanggal_jam = ? where flag_open = 'Y'",
               {QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i)});
        start.arrive_and_wait();
        done.arrive_and_wait();
    }
    a.join();
    b.join();
    int twice = 0, never = 0;
    for (const auto& t : taken) {
        // A round is right when exactly one modem got the request, so both kinds of miss are
        // counted: taken twice and taken by none.
        twice += t.load() > 1;
        never += t.load() == 0;
    }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(count("select count(*) from custom_af_history where flag_open = 'Y'"), 0);
}

TEST(DatabaseModemState, OutboxSlots) {
    // There is no fixture here, so the test clears the shared slots itself.
    resetModemState();
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 11, 0, "51010x"), 1);
    EXPECT_EQ(ARR_MODEM_OUTBOX_MCC(1, 1), "51010x");
    KOSONGKAN_ARRAY_MODEM(1);
    EXPECT_EQ(glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[1], 1);
    // Id 11 is accepted again because the slots were emptied. The code keeps six characters, so
    // "1234567" is stored as "123456".
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 11, 0, "1234567"), 1);
    EXPECT_EQ(ARR_MODEM_OUTBOX_MCC(1, 1), "123456");
    // Raises the "empty" flag by hand while id 11 is still in its slot; the next call has to
    // correct it even though it places nothing.
    glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[1] = 1;
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 11, 0, ""), 0);  // already queued, but marked not empty
    EXPECT_EQ(glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[1], 0);
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 12, 0, ""), 1);
    // Fills the last of the three slots, which now hold 11, 12 and 13.
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 13, 0, ""), 1);
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 14, 0, ""), 0);  // full
    EXPECT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 15, 1, ""), 1);  // forced into pointer + 1 = slot 2
    // The forced id has replaced 12.
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 2), 15);
    HAPUS_ARRAY_MODEM(1, 11);
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 0);
    EXPECT_EQ(POINTER_ARR_MODEM_OUTBOX(1), 2);
    // Removing an id that is not queued still moves the pointer on: two calls take it from 2 to 3
    // and round to 1.
    HAPUS_ARRAY_MODEM(1, 99);
    HAPUS_ARRAY_MODEM(1, 99);
    EXPECT_EQ(POINTER_ARR_MODEM_OUTBOX(1), 1);
    KOSONGKAN_ARRAY_MODEM(0);  // logged, nothing changes
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 2), 15);
    KOSONGKAN_ARRAY_MODEM_ALL();
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 2), 0);

    // Many placers at once: never more than three ids and never one twice.
    std::vector<std::thread> threads;
    // Eight threads offer the same ids 1 to 200 to modem 2. Each also removes about a third of
    // them, so slots keep falling free while others are placing.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (long id = 1; id <= 200; ++id) {
                SET_ID_OUTBOX_TO_MODEM(2, id, 0, "");
                if (id % 3 == t % 3) HAPUS_ARRAY_MODEM(2, id);
            }
        });
    for (auto& t : threads) t.join();
    std::set<long> seen;
    for (int s = 1; s <= 3; ++s) {
        const long id = ARR_MODEM_OUTBOX(2, s);
        // 0 marks a free slot, and several slots may be free, so only real ids are checked for
        // duplicates.
        if (id) {
            EXPECT_TRUE(seen.insert(id).second) << id;
        }
    }
}

TEST(DatabaseModemState, ModemChoiceAndList) {
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set("0");
    glo::AKTIFKAN_FILTER_PREFIX.set("T");
    // No modem can send and the prefix filter is off, so masking (9903) is the choice; with the
    // argument 1 the answer is 0 instead.
    EXPECT_EQ(GET_DEFAULT_MODEM(), 9903);
    EXPECT_EQ(GET_DEFAULT_MODEM(1), 0);
    glo::FILTER_MODEM[3].set("2");
    EXPECT_EQ(GET_DEFAULT_MODEM(), 3);
    glo::AKTIFKAN_FILTER_PREFIX.set("Y");
    // With the prefix filter on, the automatic choice 9901 wins even though modem 3 is usable.
    EXPECT_EQ(GET_DEFAULT_MODEM(), 9901);
    glo::AKTIFKAN_FILTER_PREFIX.set("T");
    // 0 means the channel can be used. Modem 1 is refused because its filter is "0", and 0 is no
    // modem number.
    EXPECT_EQ(CEK_MODEM(9903), 0);
    EXPECT_EQ(CEK_MODEM(0), 1);
    EXPECT_EQ(CEK_MODEM(1), 1);
    EXPECT_EQ(CEK_MODEM(3), 0);
    const QStringList entries = SET_LIST_MODEM(1).split('|');
    // One entry per modem and two more, of which "Masking" is the last. Without the argument the
    // list ends in "Simultan".
    EXPECT_EQ(entries.size(), glo::MAX_MODEM + 2);
    EXPECT_EQ(entries.last(), "Masking");
    EXPECT_TRUE(SET_LIST_MODEM().endsWith("|Simultan"));
    // The filter is global, so modem 3 is switched off again for later tests.
    glo::FILTER_MODEM[3].set("0");
}

}  // namespace
}  // namespace tavo::test

/*
 * Sends REG and UNREG texts through PROSES_REG_UNREG and checks the replies queued in
 * outbox_2insert, the contact and group rows, and the contact cache. The handler gets the text,
 * the sender, the matched command and the modem number as arguments, but takes its format, period
 * and reply texts from the glo settings, so a test changes those between calls. Replies pile up in
 * the outbox, which is why it is emptied before the replies of a later call are compared. The last
 * test runs the handler together with the spam, keyword, auto-reply and forward engines on one
 * SMS.
 */
#include <QFile>
#include <thread>

#include "common/glo_cache.h"
#include "database/cache_store.h"
#include "tests/autoreply/responder_fixture.h"
#include "utility/date_numbers.h"

namespace tavo::test {
namespace {

const QString kSender = QStringLiteral("+628123456789");

// Sets a registration period from 1 March 2024 08:00 to 31 March 17:00, with the cities Jakarta
// (7) and Bandung (8) and the group Marketing (5). Any other city or group name in a test is
// therefore unknown.
class autoreplyReg : public ResponderTest {
protected:
    void SetUp() override {
        ResponderTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the SQL below would still run on a broken setup.
        if (HasFatalFailure()) return;
        glo::REG_TANGGAL_BERLAKU_AWAL = dateToNumber(QDate(2024, 3, 1));
        glo::REG_JAM_BERLAKU_AWAL = timeToNumber(QTime(8, 0));
        glo::REG_TANGGAL_BERLAKU_AKHIR = dateToNumber(QDate(2024, 3, 31));
        glo::REG_JAM_BERLAKU_AKHIR = timeToNumber(QTime(17, 0));
        exec(QStringLiteral("delete from kota"));
        exec(QStringLiteral("insert into kota(id_kota, nama_kota) values(7, 'Jakarta'), (8, 'Bandung')"));
        group(5, QStringLiteral("Marketing"));
    }
    // Collects the queued texts and checks on the way that each has priority 9, so it suits an
    // outbox that holds registration replies and nothing else.
    static QStringList replies() {
        QStringList out;
        for (const auto& r : outbox()) {
            EXPECT_EQ(r.priority, 9);
            out << r.text;
        }
        return out;
    }
    // The columns are 0 id, 1 name, 2 address, 3 city id and 4 birth date. An unknown number gives
    // an empty Row, so check isEmpty() before indexing.
    static Row contactRow(const QString& number) {
        const Rows rows = dbSelect(QStringLiteral("select id_kontak, nama_kontak, alamat_kontak, id_kota, tgl_lahir "
                                                  "from kontak where no_handphone = ?"),
                                   {number});
        return rows.empty() ? Row{} : rows.front();
    }
};

TEST_F(autoreplyReg, RegisterThenUpdateOnlyTheFormatsColumns) {
    // Name and city are expected here. The blanks around Budi are trimmed, the empty part between
    // the two # signs is skipped so that Jakarta becomes the city, and "extra" is ignored.
    PROSES_REG_UNREG(QStringLiteral("REG# Budi ##Jakarta#extra"), kSender, QStringLiteral("REG#"), 2);
    Row r = contactRow(kSender);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].toInt(), 1);
    EXPECT_EQ(r[1].toString(), "Budi");
    EXPECT_EQ(r[3].toInt(), 7);
    EXPECT_EQ(replies(), QStringList{glo::REG_BALASAN_REG_FORMAT_VALID.get()});
    EXPECT_EQ(outbox()[0].channel, 2);
    EXPECT_EQ(glo::FLAG_KONTAK_REFRESH, 1);
    {
        // The cache must follow the database under the same id. It holds the city's name, where
        // kontak holds the id 7. The braces end this CacheFile's life before the next
        // PROSES_REG_UNREG.
        CacheFile cache(CacheKind::Kontak);
        ASSERT_TRUE(cache.open());
        KONTAK_LIST_TPS row;
        ASSERT_TRUE(cache.get(1, &row));
        EXPECT_EQ(row.NAMA_KONTAK, "Budi");
        EXPECT_EQ(row.KOTA, "Jakarta");
        EXPECT_EQ(row.NO_HANDPHONE, kSender);
    }

    // Fills columns that the next format does not mention. Registering again with "REG#<NAMA>" may
    // change the name but must keep the address, city and birth date.
    exec(QStringLiteral("update kontak set alamat_kontak = 'Jl. Mawar', tgl_lahir = '1990-01-05' where id_kontak = 1"));
    glo::REG_FORMAT_PENDAFTARAN.set(QStringLiteral("REG#<NAMA>"));
    // The command matches in lower case as well. The quote, the backslash and the four-byte UTF-8
    // character would break badly escaped SQL or a narrower character set.
    PROSES_REG_UNREG(QStringLiteral("reg#Budi O'Neil \\ 😀"), kSender, QStringLiteral("REG#"), 2);
    r = contactRow(kSender);
    EXPECT_EQ(r[1].toString(), "Budi O'Neil \\ 😀");
    EXPECT_EQ(r[2].toString(), "Jl. Mawar");
    EXPECT_EQ(r[3].toInt(), 7);
    EXPECT_EQ(r[4].toDate(), QDate(1990, 1, 5));
    // The same number registered twice, so the existing row is updated and no second one is added.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 1);

    // UNREG has to drop the cache record too, or the removed contact would still be found there.
    PROSES_REG_UNREG(QStringLiteral("UNREG"), kSender, QStringLiteral("UNREG"), 2);
    CacheFile cache(CacheKind::Kontak);
    ASSERT_TRUE(cache.open());
    KONTAK_LIST_TPS row;
    EXPECT_FALSE(cache.get(1, &row));
}

TEST_F(autoreplyReg, RefusedRegistrationsGetTheirReply) {
    const QString dateReply =
        QStringLiteral("Maaf, Tanggal tidak valid.\r\nFormat yang digunakan dd-mm-yyyy\r\ncontoh 31-12-1990");
    struct Case {
        const char* format;
        const char* text;
        QString reply;
    } cases[] = {
        {"REG#<NAMA>#<KOTA>", "REG#Budi", glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get()},
        {"REG#<NAMA>#<KOTA>", "REG#", glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get()},
        {"REG#<NAMA>#<KOTA>", "REG#Budi#Surabaya", glo::REG_BALASAN_REG_KOTA_SALAH.get()},
        {"REG#<GRUP>#<NAMA>#<KOTA>", "REG#Sales#Budi#Surabaya", glo::REG_BALASAN_REG_GRUP_SALAH.get()},
        {"REG#<NAMA>#<TGLLAHIR>", "REG#Budi#31-02-1990", dateReply},
        {"REG#<NAMA>#<TGLLAHIR>", "REG#Budi#1990-12-31", dateReply},
        {"REG#<GRUP>#<NAMA>#<TGLLAHIR>", "REG#Sales#Budi#32-01-1990", dateReply},
    };
    // Some texts have two faults, and the reply shows which check comes first. "Sales" with
    // "Surabaya" gets the group reply, while "Sales" with 32-01-1990 gets the date reply, so the
    // order is date, group, city. 31-02-1990 is well formed but no real day, and 1990-12-31 has
    // its parts in the wrong order.
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from outbox_2insert"));
        glo::REG_FORMAT_PENDAFTARAN.set(QString::fromLatin1(c.format));
        PROSES_REG_UNREG(QString::fromUtf8(c.text), kSender, QStringLiteral("REG#"), 1);
        EXPECT_EQ(replies(), QStringList{c.reply}) << c.text;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 0);

    // Outside the period, even a malformed text gets the period reply.
    exec(QStringLiteral("delete from outbox_2insert"));
    // Exactly the end of the period, which already counts as outside: the last accepted moment
    // lies before 17:00.
    clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(17, 0)));
    PROSES_REG_UNREG(QStringLiteral("REG#"), kSender, QStringLiteral("REG#"), 1);
    EXPECT_EQ(replies(), QStringList{glo::REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL.get()});

    // Sender names, unknown commands and an unknown format do nothing.
    exec(QStringLiteral("delete from outbox_2insert"));
    // Back inside the period, so the silence that follows comes from the sender, the command or
    // the format and not from the date.
    clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // Remembers where the log ends now, so that the search below reads just the lines these two
    // calls add.
    const qint64 logStart = QFile(glo::LOG.get()).size();
    PROSES_REG_UNREG(QStringLiteral("REG#Budi#Jakarta"), QStringLiteral("INFO"), QStringLiteral("REG#"), 1);
    PROSES_REG_UNREG(QStringLiteral("UNREG"), QStringLiteral("PROMO"), QStringLiteral("UNREG"), 1);
    {
        QFile f(glo::LOG.get());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek(logStart);
        const QString log = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(log.contains(QStringLiteral("Proses_REG_UNREG. REG# dari INFO tidak diproses"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Proses_REG_UNREG. UNREG dari PROMO tidak diproses")));
    }
    // The command argument decides, not the text: a valid REG text passed with STOP does nothing.
    PROSES_REG_UNREG(QStringLiteral("REG#Budi#Jakarta"), kSender, QStringLiteral("STOP"), 1);
    glo::REG_FORMAT_PENDAFTARAN.set({});
    PROSES_REG_UNREG(QStringLiteral("REG#Budi#Jakarta"), kSender, QStringLiteral("REG#"), 1);
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 0);
}

// The trigger makes the insert into kontak fail while reads still work. The sender must still get
// an answer, here the invalid-format reply, and the database's own message must reach the log.
TEST_F(autoreplyReg, ContactThatCannotBeStoredGetsTheFailureReply) {
    exec(QStringLiteral("create trigger t_refuse before insert on kontak for each row "
                        "signal sqlstate '45000' set message_text = 'refused'"));
    PROSES_REG_UNREG(QStringLiteral("REG#Budi#Jakarta"), kSender, QStringLiteral("REG#"), 1);
    EXPECT_EQ(replies(), QStringList{glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.get()});
    EXPECT_TRUE(logText().contains(QStringLiteral("Proses_REG_UNREG.Insert_Kontak Error. refused")));
}

TEST_F(autoreplyReg, GroupFormatAddsTheMembershipAndCountsIt) {
    glo::REG_FORMAT_PENDAFTARAN.set(QStringLiteral("REG#<GRUP>#<NAMA>#<TGLLAHIR>"));
    glo::REG_MODEM_KIRIM.set(QStringLiteral("2"));
    // Setting "2" asks for the fixed channel, but 9903 is not used for registration replies, so
    // the answer goes out on modem 3, where the SMS came in.
    glo::REG_MODEM_TERTENTU = 9903;  // never the masking gateway
    // The highest id is now 41, so the new contact is expected to get 42.
    contact(41, QStringLiteral("X"), QStringLiteral("+628000000001"));
    // The group is found whatever its case, and the date is read day first, with slashes and
    // without leading zeros: 5/1/1990 is 5 January 1990.
    PROSES_REG_UNREG(QStringLiteral("REG#marketing#Ani#5/1/1990"), kSender, QStringLiteral("REG#"), 3);
    const Row r = contactRow(kSender);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].toInt(), 42);
    EXPECT_EQ(r[4].toDate(), QDate(1990, 1, 5));
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_grup where id_kontak = 42 and id_grup = 5")), 1);
    EXPECT_EQ(count(QStringLiteral("select jum_kontak from grup where id_grup = 5")), 1);
    EXPECT_EQ(outbox().at(0).channel, 3);
}

// Two threads register different people at the same moment. If both took the same next id, an
// insert would fail or two contacts would share an id.
TEST_F(autoreplyReg, TwoModemsRegisteringAtOnceGetTwoContacts) {
    constexpr int kPerThread = 8;
    auto run = [](int modem, int base) {
        // Thread a uses 0 to 7 and thread b 100 to 107, padded to four digits, so b's fourth
        // number is +628120000103. No number repeats, and every call should create a contact.
        for (int i = 0; i < kPerThread; ++i)
            PROSES_REG_UNREG(QStringLiteral("REG#Nama%1#Jakarta").arg(base + i),
                             QStringLiteral("+62812000%1").arg(base + i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("REG#"), modem);
        // Called on the worker itself as its last step, since the connection it closes belongs to
        // that thread.
        closeThreadDb();
    };
    std::thread a(run, 1, 0);
    std::thread b(run, 2, 100);
    a.join();
    b.join();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 2 * kPerThread);
    // 16 rows, 16 distinct ids and 16 success replies together show that no registration was lost
    // or refused.
    EXPECT_EQ(count(QStringLiteral("select count(distinct id_kontak) from kontak")), 2 * kPerThread);
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox_2insert where pesan_sms = ?"),
                    {glo::REG_BALASAN_REG_FORMAT_VALID.get()}),
              2 * kPerThread);
}

TEST_F(autoreplyReg, UnregRemovesTheContactWithItsRowsInOneGo) {
    contact(1, QStringLiteral("Ani"), kSender);
    contact(2, QStringLiteral("Budi"), QStringLiteral("+628222222222"));
    member(1, 5);
    member(2, 5);
    // The stored counter is set to match the two memberships, so that the removal can bring it
    // from 2 to 1.
    exec(QStringLiteral("update grup set jum_kontak = 2"));
    exec(QStringLiteral("insert into kontak_auto_reply values(1, 'r', 0)"));
    // Contact 1 stands once in the first column and once in the second. Both rows must go, or a
    // forward would still point at a contact that no longer exists.
    exec(QStringLiteral("insert into kontak_auto_forward values(1, 2, 0, ''), (2, 1, 0, '')"));
    exec(QStringLiteral("insert into kontak_auto_forward_grup values(5, 1, 0)"));
    exec(QStringLiteral("insert into auto_respond_balas_kontak values(1, 1)"));

    clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));  // outside the period: UNREG still works
    // UNREG is accepted in lower case and with words after it.
    PROSES_REG_UNREG(QStringLiteral("unreg please"), kSender, QStringLiteral("UNREG"), 1);
    EXPECT_EQ(replies(), QStringList{glo::UNREG_BALASAN_FORMAT_VALID.get()});
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak where id_kontak = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_grup where id_kontak = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_reply")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_forward")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_forward_grup")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_kontak")), 0);
    EXPECT_EQ(count(QStringLiteral("select jum_kontak from grup where id_grup = 5")), 1);

    exec(QStringLiteral("delete from outbox_2insert"));
    // The contact is gone by now, so a second UNREG gets the not-registered reply instead of the
    // success reply.
    PROSES_REG_UNREG(QStringLiteral("UNREG"), kSender, QStringLiteral("UNREG"), 1);
    EXPECT_EQ(replies(), QStringList{glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.get()});
}

TEST_F(autoreplyReg, UnregWithTheMoveOptionKeepsTheContactInTheChosenGroupOnly) {
    group(6, QStringLiteral("Berhenti"));
    contact(1, QStringLiteral("Ani"), kSender);
    member(1, 5);
    exec(QStringLiteral("update grup set jum_kontak = 1 where id_grup = 5"));
    glo::UNREG_PINDAHKAN_KE_GRUP.set(QStringLiteral("Y"));
    glo::UNREG_ID_GRUP = 6;
    PROSES_REG_UNREG(QStringLiteral("UNREG"), kSender, QStringLiteral("UNREG"), 1);
    EXPECT_EQ(replies(), QStringList{glo::UNREG_BALASAN_FORMAT_VALID.get()});
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak where id_kontak = 1")), 1);
    // Reads the list of group ids as a number: it equals 6 when group 6 is the single membership,
    // while a list such as "5,6" would not.
    EXPECT_EQ(count(QStringLiteral("select group_concat(id_grup) from kontak_grup where id_kontak = 1")), 6);
    EXPECT_EQ(count(QStringLiteral("select jum_kontak from grup where id_grup = 5")), 0);
    EXPECT_EQ(count(QStringLiteral("select jum_kontak from grup where id_grup = 6")), 1);

    // a group that is gone: the contact is removed as without the option
    exec(QStringLiteral("delete from outbox_2insert"));
    // Group 99 does not exist. The contact was moved to group 6 above, so removing it must also
    // take that group's counter from 1 back to 0.
    glo::UNREG_ID_GRUP = 99;
    PROSES_REG_UNREG(QStringLiteral("UNREG"), kSender, QStringLiteral("UNREG"), 1);
    EXPECT_EQ(replies(), QStringList{glo::UNREG_BALASAN_FORMAT_VALID.get()});
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 0);
    EXPECT_EQ(count(QStringLiteral("select jum_kontak from grup where id_grup = 6")), 0);
    // These globals outlive the test, so the option is switched off again for the tests that
    // follow.
    glo::UNREG_PINDAHKAN_KE_GRUP.set(QStringLiteral("T"));
    glo::UNREG_ID_GRUP = 0;
}

// The missing table makes one step of the removal fail. Contact and membership must both still be
// there afterwards, so the removal has to work as a whole or not at all.
TEST_F(autoreplyReg, FailedUnregChangesNothingAndSaysSo) {
    contact(1, QStringLiteral("Ani"), kSender);
    member(1, 5);
    exec(QStringLiteral("drop table auto_respond_balas_kontak"));
    PROSES_REG_UNREG(QStringLiteral("UNREG"), kSender, QStringLiteral("UNREG"), 1);
    EXPECT_EQ(replies(), QStringList{glo::UNREG_BALASAN_FORMAT_TIDAK_VALID.get()});
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_grup")), 1);
}

// One SMS that every engine answers, run in the modem thread's order: the outbox
// then holds the registration reply (9), the keyword answer (5), the auto-reply (4)
// and the forward (3), sent highest priority first.
TEST_F(autoreplyReg, OneSmsThroughEveryEngine) {
    contact(2, QStringLiteral("Budi"), QStringLiteral("+628222222222"));
    // The exact-match flag is "T", so the pattern %reg% finds the keyword inside a longer text.
    // The two "Y" flags let the auto-reply and the forward run after the keyword answer.
    exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, kata_kunci_like, balasan, "
                        "flag_auto_reply, flag_auto_forward, flag_kata_kunci_persis, flag_balas, level_prioritas) "
                        "values(1, 'reg', '%reg%', 'keyword', 'Y', 'Y', 'T', 'B', '1')"));
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Y"));
    glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("reply"));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("K"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 2;
    glo::AKTIFKAN_SMS_SPAM_GLOBAL.set(QStringLiteral("Y"));
    glo::KATA_KUNCI_SPAM_GLOBAL.set(QStringLiteral("judi"));
    // Called after the spam keyword is set and before CEK_SMS_SPAM, so that the check has "judi"
    // to look for.
    PROSES_QUEUE_SMS_SPAM();

    const int modem = 6;
    // Puts the SMS in the slot of modem 6. The engines below get just the modem number and find
    // the text there, while PROSES_REG_UNREG is handed the text itself.
    sms(modem, kSender, QStringLiteral("REG#Budi#Jakarta"));
    ASSERT_EQ(CEK_SMS_SPAM(modem), 0);
    PROSES_REG_UNREG(gloinb::INBOXSMS_PESAN[modem].get(), kSender, QStringLiteral("REG#"), modem);
    ASSERT_EQ(AUTO_RESPOND(modem), 1);
    // These per-modem flags are read after AUTO_RESPOND has run, as they say whether the two
    // follow-up engines may act on this SMS.
    if (glo::AUTO_REPLY_AFTER_AUTO_RESPOND[modem]) AUTO_REPLY(modem);
    if (glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[modem]) AUTO_FORWARD(modem);

    const Rows rows = dbSelect(QStringLiteral("select prioritas, pesan_sms, no_handphone from outbox_2insert "
                                              "order by prioritas desc, id_outbox"));
    ASSERT_EQ(rows.size(), 4u);
    const int priorities[] = {9, 5, 4, 3};
    const QString texts[] = {glo::REG_BALASAN_REG_FORMAT_VALID.get(), "keyword", "reply", "REG#Budi#Jakarta"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i][0].toInt(), priorities[i]);
        EXPECT_EQ(rows[i][1].toString(), texts[i]);
    }
    // The forward carries the original text to contact 2, while the sender gets the other three
    // messages.
    EXPECT_EQ(rows[3][2].toString(), "+628222222222");

    // The same SMS with a spam keyword goes no further.
    sms(modem, kSender, QStringLiteral("REG#Judi#Jakarta"));
    // "Judi" matches the keyword "judi" despite the capital. The result 1 means spam, where the
    // first SMS gave 0 and went on to the other engines.
    EXPECT_EQ(CEK_SMS_SPAM(modem), 1);
}

}  // namespace
}  // namespace tavo::test

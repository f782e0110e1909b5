/*
 * Runs the reply and forward engines against a seeded database and checks what they stage in
 * outbox_2insert. A test fills rule tables and glo settings, puts an incoming message in a modem's
 * slot with sms(), calls AUTO_REPLY or AUTO_FORWARD with the same modem number, then reads
 * outbox() or the log. The slot outlives the call, so calling the engine again without a new sms()
 * handles the same message again. Staged rows also pile up within a test, which is why phases are
 * separated by emptying outbox_2insert.
 */
#include "tests/autoreply/responder_fixture.h"

namespace tavo::test {
namespace {

const QString kAni = QStringLiteral("+628111111111");
const QString kBudi = QStringLiteral("+628222222222");
const QString kCici = QStringLiteral("+628333333333");
const QString kDodi = QStringLiteral("+628444444444");
const QString kStranger = QStringLiteral("+628999999999");

class autoreplyReply : public ResponderTest {
protected:
    void SetUp() override {
        ResponderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a database that is not ready.
        if (HasFatalFailure()) return;
        contact(1, QStringLiteral("Ani"), kAni);
        // The text is bound as a parameter, so its apostrophe needs no doubling. The 1 in
        // flag_flash_sms is what comes out as flash "Y" in the staged row.
        exec(QStringLiteral("insert into kontak_auto_reply(id_kontak, pesan_sms, flag_flash_sms) values(1, ?, 1)"),
             {QStringLiteral("Halo <NAMA>, it's me")});
        glo::AKTIFKAN_AUTO_REPLY_KONTAK.set(QStringLiteral("Y"));
        glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Y"));
        glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Terima kasih"));
    }
};

TEST_F(autoreplyReply, ContactReplyIsFlashAndReplacesTheGlobalOne) {
    // "2" sends through the fixed channel below, so the row carries 9903 although the SMS came in
    // on modem 2. With the default "1" the reply leaves by the receiving modem, as the next test
    // shows.
    glo::AUTO_REPLY_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_REPLY_MODEM_TERTENTU = 9903;
    sms(2, kAni, QStringLiteral("hi"));
    AUTO_REPLY(2);
    const auto rows = outbox();
    // Both reply switches are on, so a single row proves that the contact reply keeps "Terima
    // kasih" from being sent as well.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kAni);
    EXPECT_EQ(rows[0].text, "Halo Ani, it's me");
    EXPECT_EQ(rows[0].priority, 4);
    EXPECT_EQ(rows[0].flash, "Y");
    EXPECT_EQ(rows[0].channel, 9903);
}

TEST_F(autoreplyReply, SenderWithoutRuleGetsTheGlobalReply) {
    sms(2, kStranger, QStringLiteral("hi"));
    AUTO_REPLY(2);
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Terima kasih");
    EXPECT_EQ(rows[0].flash, "");
    EXPECT_EQ(rows[0].channel, 2);
    EXPECT_TRUE(logText().contains(QStringLiteral("Nomor pengirim +628999999999 tidak terdaftar di Auto Reply Kontak")));

    exec(QStringLiteral("delete from outbox_2insert"));
    // None of these senders can be answered: a name, an empty number and the bare country prefix.
    // The outbox must stay empty although the global reply is on.
    for (const char* sender : {"INFO", "", "+62"}) {
        sms(2, QString::fromLatin1(sender), QStringLiteral("hi"));
        AUTO_REPLY(2);
    }
    EXPECT_TRUE(outbox().empty());
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("T"));
    sms(2, kStranger, QStringLiteral("hi"));
    AUTO_REPLY(2);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(autoreplyReply, SkippedContactReplyStopsTheEngine) {
    glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.set(QStringLiteral("Y"));
    glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT = 2;
    // 90 minutes ago lies inside the 2 hour window (120 minutes), so the reply is held back. The
    // stored text is the finished reply, with <NAMA> already replaced.
    sentBefore(kAni, QStringLiteral("Halo Ani, it's me"), 90);
    sms(1, kAni, QStringLiteral("hi"));
    AUTO_REPLY(1);
    // The global reply is on too, so an empty outbox shows that a skipped contact reply does not
    // fall through to it.
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(logText().contains(QStringLiteral(
        "Auto Reply Kontak. Nomor pengirim +628111111111 tidak dibalas, karena sudah terkirim sejak 2 jam terakhir.")));
}

TEST_F(autoreplyReply, FailedContactReplyIsNotCountedAsReplied) {
    // With the table gone staging must fail. outbox() reads the same table and would fail too, so
    // only the log is checked.
    exec(QStringLiteral("drop table outbox_2insert"));
    sms(1, kAni, QStringLiteral("hi"));
    AUTO_REPLY(1);  // logged by the outbox insert; the modem thread goes on
    EXPECT_TRUE(logText().contains(QStringLiteral("Insert_Outbox Error #1")));
}

// Starts with four contacts and one group, Dealer, holding all of them but Ani, the usual sender.
// The forward switches stay off here, so each test turns on just the rules it exercises.
class autoreplyForward : public ResponderTest {
protected:
    void SetUp() override {
        ResponderTest::SetUp();
        if (HasFatalFailure()) return;
        contact(1, QStringLiteral("Ani"), kAni);
        contact(2, QStringLiteral("Budi"), kBudi);
        contact(3, QStringLiteral("Cici"), kCici);
        contact(4, QStringLiteral("Dodi"), kDodi);
        group(10, QStringLiteral("Dealer"));
        member(2, 10);
        member(3, 10);
        member(4, 10);
    }
    // Sorting makes the result independent of staging order while keeping duplicates. The contact
    // numbers rise from Ani to Dodi, so expected lists are written in that order.
    static QStringList recipients() {
        QStringList out;
        for (const auto& r : outbox()) out << r.number;
        out.sort();
        return out;
    }
};

TEST_F(autoreplyForward, ContactRuleWinsOverGroupRuleAndAddsTheHeader) {
    // The values are the sender's contact id, the target contact, the target group and the keyword
    // form flag; 0 means no such target.
    exec(QStringLiteral("insert into kontak_auto_forward values(1, 2, 0, '')"));
    group(11, QStringLiteral("Sales"));
    member(1, 11);
    exec(QStringLiteral("insert into kontak_auto_forward_grup values(11, 3, 0)"));
    glo::AKTIFKAN_AUTO_FORWARD_KONTAK.set(QStringLiteral("Y"));
    glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_HEADER.set(QStringLiteral("Y"));
    // The outer spaces are trimmed before forwarding, while the quotes and the emoji must arrive
    // unchanged.
    sms(1, kAni, QStringLiteral("  pesan 'x' 😀  "));
    AUTO_FORWARD(1);
    auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kBudi);
    EXPECT_EQ(rows[0].text, "AutoFWD dari +628111111111\r\n(Ani)\r\npesan 'x' 😀");
    EXPECT_EQ(rows[0].priority, 3);

    // Target with an invalid number: the group rule forwards instead.
    exec(QStringLiteral("delete from outbox_2insert"));
    exec(QStringLiteral("update kontak set no_handphone = 'INFO' where id_kontak = 2"));
    AUTO_FORWARD(1);
    rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kCici);

    // A stranger has no contact name: no bracket line.
    exec(QStringLiteral("delete from kontak_auto_forward"));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("K"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 4;
    exec(QStringLiteral("delete from outbox_2insert"));
    sms(1, kStranger, QStringLiteral("x"));
    AUTO_FORWARD(1);
    rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "AutoFWD dari +628999999999\r\nx");
}

TEST_F(autoreplyForward, SkipRuleHoldsBackOnlyTheMemberItHits) {
    exec(QStringLiteral("insert into kontak_auto_forward values(1, 0, 10, '')"));
    glo::AKTIFKAN_AUTO_FORWARD_KONTAK.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_FLAG_SKIP_IF_SENT.set(QStringLiteral("Y"));
    // Cici got the same text 10 minutes ago, inside the default window of 1 hour, so two of the
    // three Dealer members remain.
    sentBefore(kCici, QStringLiteral("rapat jam 3"), 10);
    sms(1, kAni, QStringLiteral("rapat jam 3"));
    AUTO_FORWARD(1);
    EXPECT_EQ(recipients(), (QStringList{kBudi, kDodi}));
    // The number in this log line is the recipient, Cici, not the sender, Ani.
    EXPECT_TRUE(logText().contains(QStringLiteral("Auto Forward. Nomor pengirim +628333333333 tidak dibalas")));
}

TEST_F(autoreplyForward, KeywordFormNamesTheGroup) {
    // Both targets are 0 and the form flag is "Y", so the destination comes from the message:
    // "fwd#Dealer#hello" names the group between the "#" signs and sends the rest.
    exec(QStringLiteral("insert into kontak_auto_forward values(1, 0, 0, 'Y')"));
    glo::AKTIFKAN_AUTO_FORWARD_KONTAK.set(QStringLiteral("Y"));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("K"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 2;

    sms(1, kAni, QStringLiteral("fwd#Dealer#hello"));
    AUTO_FORWARD(1);
    // The global rule points at Budi and is on, yet he appears once: a forward by the form ends
    // the run.
    EXPECT_EQ(recipients(), (QStringList{kBudi, kCici, kDodi}));
    for (const auto& r : outbox()) EXPECT_EQ(r.text, "hello");

    // Without the second "#" nothing is forwarded by the form; the global rule runs.
    exec(QStringLiteral("delete from outbox_2insert"));
    sms(1, kAni, QStringLiteral("FWD#Dealer"));
    AUTO_FORWARD(1);
    EXPECT_EQ(recipients(), QStringList{kBudi});
    EXPECT_EQ(outbox()[0].text, "FWD#Dealer");
}

TEST_F(autoreplyForward, GroupRulesOfEveryGroupOfTheSender) {
    group(11, QStringLiteral("Sales"));
    member(1, 10);
    member(1, 11);
    // Group 10 forwards to contact 2, group 11 to the whole of group 10. With Ani now a member
    // that makes 1 + 4 = 5 rows, and Budi is not merged into one.
    exec(QStringLiteral("insert into kontak_auto_forward_grup values(10, 2, 0), (11, 0, 10)"));
    glo::AKTIFKAN_AUTO_FORWARD_GRUP.set(QStringLiteral("Y"));
    sms(1, kAni, QStringLiteral("x"));
    AUTO_FORWARD(1);
    // Budi by the contact row, then every member of Dealer (Ani, the sender, included).
    EXPECT_EQ(recipients(), (QStringList{kAni, kBudi, kBudi, kCici, kDodi}));
}

TEST_F(autoreplyForward, GlobalGroupIdAbove999) {
    group(1234, QStringLiteral("Besar"));
    member(3, 1234);
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("G"));
    glo::AUTO_FORWARD_GLOBAL_KODE_GRUP = 1234;
    glo::AUTO_FORWARD_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_FORWARD_MODEM_TERTENTU = 9901;
    sms(1, kStranger, QStringLiteral("x"));
    AUTO_FORWARD(1);
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kCici);
    EXPECT_EQ(rows[0].channel, 9901);
}

TEST_F(autoreplyForward, ForwardServerSendsTheAnswerBackToTheAsker) {
    // With this value the global forward works as question and answer: requests are kept in
    // custom_af_history and answers are matched against them.
    glo::ID_TAILORMADE.set(QStringLiteral("afsrv"));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("K"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 4;  // Dodi is the server
    glo::AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_HEADER.set(QStringLiteral("Y"));

    // Ani asks about a number; the request stores that number, not her whole text.
    sms(1, kAni, QStringLiteral("cek 6281234567890 ya"));
    AUTO_FORWARD(1);
    auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kDodi);
    // The header setting is on, but in this mode the text goes out without it.
    EXPECT_EQ(rows[0].text, "cek 6281234567890 ya");
    EXPECT_EQ(rows[0].ikon, "A");
    const Rows history = dbSelect(QStringLiteral("select no_handphone_pengirim, no_handphone_di_konten, flag_open "
                                                 "from custom_af_history"));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0][0].toString(), kAni);
    EXPECT_EQ(history[0][1].toString(), "+6281234567890");
    EXPECT_EQ(history[0][2].toString(), "Y");

    // The server's answer goes back to Ani and closes the request; a second finds none.
    exec(QStringLiteral("delete from outbox_2insert"));
    // The answer uses the local form. Replacing the leading 0 with +62 gives +6281234567890, the
    // number stored with Ani's request, so the two match.
    sms(1, kDodi, QStringLiteral("081234567890 aktif"));
    AUTO_FORWARD(1);
    rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, kAni);
    EXPECT_EQ(rows[0].text, "081234567890 aktif");
    EXPECT_EQ(rows[0].ikon, "S");
    exec(QStringLiteral("delete from outbox_2insert"));
    AUTO_FORWARD(1);
    EXPECT_TRUE(outbox().empty());

    // Registration flag off: nothing to the server, the reason is logged.
    glo::AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR.set(QStringLiteral("T"));
    sms(1, kAni, QStringLiteral("081234567890"));
    AUTO_FORWARD(1);
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(logText().contains(QStringLiteral("di-OFF-kan")));
}

}  // namespace
}  // namespace tavo::test

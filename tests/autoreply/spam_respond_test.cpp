/*
 * Runs the spam check and the auto-responder against real tables. A test first stores rules,
 * contacts and settings, then sms() puts an incoming message on a modem, and CEK_SMS_SPAM or
 * AUTO_RESPOND is called with the same modem number. The outcome is read from the return value and
 * from the rows in the spam table or the outbox, because the two can differ: a rejected sender
 * gets a message although the result is 0. After each change of the global spam keywords the tests
 * call PROSES_QUEUE_SMS_SPAM before the next check.
 */
#include "tests/autoreply/responder_fixture.h"

namespace tavo::test {
namespace {

// In national form this is 08123456789, the spelling the listed-number test stores.
const QString kSender = QStringLiteral("+628123456789");

class autoreplySpam : public ResponderTest {};

// The sender is listed and the text equals a keyword, so either check would hit if it ran. With
// neither switch turned on the result must be 0 and no row may be written.
TEST_F(autoreplySpam, BothSwitchesOffNothingIsSpam) {
    exec(QStringLiteral("insert into spam_seting(no_handphone, kata_kunci) values(?, '')"), {kSender});
    glo::KATA_KUNCI_SPAM_GLOBAL.set(QStringLiteral("promo"));
    PROSES_QUEUE_SMS_SPAM();
    sms(1, kSender, QStringLiteral("promo"));
    EXPECT_EQ(CEK_SMS_SPAM(1), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from spam")), 0);
}

TEST_F(autoreplySpam, ListedNumberInNationalFormIsSpamAndStoredAsReceived) {
    // The list holds the national form while the SMS arrives with +62, so the comparison has to
    // bridge the two. The spam row must still keep the number as it was received.
    exec(QStringLiteral("insert into spam_seting(no_handphone, kata_kunci) values('08123456789', '')"));
    glo::AKTIFKAN_SMS_SPAM_KONTAK.set(QStringLiteral("Y"));
    // The quote, the backslash and the emoji must reach the table unchanged.
    const QString text = QStringLiteral("Halo 'Kak' \\ 😀 BELI");
    sms(3, kSender, text);
    EXPECT_EQ(CEK_SMS_SPAM(3), 1);
    const Rows rows = dbSelect(QStringLiteral("select no_handphone, pesan_sms, id_hardware from spam"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), kSender);
    EXPECT_EQ(rows[0][1].toString(), text);
    EXPECT_EQ(rows[0][2].toInt(), 3);

    // The same modem now receives an SMS from an unlisted number, so the earlier hit must not
    // carry over.
    sms(3, QStringLiteral("+628999999999"), QStringLiteral("x"));
    EXPECT_EQ(CEK_SMS_SPAM(3), 0);
}

// An unlisted sender must not end the check while the number switch is on: the keywords still have
// to be tried.
TEST_F(autoreplySpam, KeywordsMatchWhateverTheCase) {
    glo::AKTIFKAN_SMS_SPAM_KONTAK.set(QStringLiteral("Y"));  // number list on, sender not listed
    glo::AKTIFKAN_SMS_SPAM_GLOBAL.set(QStringLiteral("Y"));
    glo::KATA_KUNCI_SPAM_GLOBAL.set(QStringLiteral("Promo, gila"));
    PROSES_QUEUE_SMS_SPAM();
    struct Case {
        const char* text;
        int spam;
    } cases[] = {{"Dapatkan PROMO sekarang", 1}, {"promo", 1}, {"tergila-gila", 1}, {"apa kabar", 0}, {"", 0}};
    for (const auto& c : cases) {
        sms(2, kSender, QString::fromUtf8(c.text));
        EXPECT_EQ(CEK_SMS_SPAM(2), c.spam) << c.text;
    }
    // A blank setting must leave no keyword at all. An empty one would be contained in every text
    // and turn each SMS into spam.
    glo::KATA_KUNCI_SPAM_GLOBAL.set(QStringLiteral("  "));
    PROSES_QUEUE_SMS_SPAM();
    sms(2, kSender, QStringLiteral("promo"));
    EXPECT_EQ(CEK_SMS_SPAM(2), 0);
}

TEST_F(autoreplySpam, FailedSpamRowLetsTheSmsGoOn) {
    glo::AKTIFKAN_SMS_SPAM_GLOBAL.set(QStringLiteral("Y"));
    glo::KATA_KUNCI_SPAM_GLOBAL.set(QStringLiteral("promo"));
    PROSES_QUEUE_SMS_SPAM();
    // The text still matches the keyword, but its row can no longer be stored. The result is then
    // 0, so an SMS is not held as spam without a record of it.
    exec(QStringLiteral("drop table spam"));
    sms(1, kSender, QStringLiteral("promo"));
    EXPECT_EQ(CEK_SMS_SPAM(1), 0);
}

class autoreplyRespond : public ResponderTest {
protected:
    // Stores one rule, with the pattern built from the same keywords and flags that go into the
    // row, so the two agree. The defaults describe a rule that answers any sender, has level 0 and
    // leaves both after-answer flags off.
    static void rule(int id, const QString& keywords, const QString& exact, const QString& andOr,
                     const QString& reply, const QString& balas = QStringLiteral("B"),
                     const QString& level = QStringLiteral("0"), const QString& afterReply = QStringLiteral("T"),
                     const QString& afterForward = QStringLiteral("T")) {
        // The bound values follow the column order, not the parameter order: exact comes just
        // before balas, andOr after it, and the level last.
        exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, kata_kunci_like, balasan, "
                            "flag_auto_reply, flag_auto_forward, flag_signature, flag_kata_kunci_persis, flag_balas, "
                            "flag_mengandung_and_or, level_prioritas) values(?, ?, ?, ?, ?, ?, 'T', ?, ?, ?, ?)"),
             {id, keywords, GENERATE_KATA_KUNCI_LIKE(keywords, exact, andOr), reply, afterReply, afterForward, exact,
              balas, andOr, level});
    }
};

// Both rules match the text, and the contained one has the higher level, 9 against 1. The exact
// rule still answers, so levels are compared only within a step, not across the two.
TEST_F(autoreplyRespond, ExactRuleAnswersBeforeContainedRules) {
    rule(1, QStringLiteral("INFO"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("exact"),
         QStringLiteral("B"), QStringLiteral("1"));
    rule(2, QStringLiteral("info"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("contained"),
         QStringLiteral("B"), QStringLiteral("9"));
    // With choice "2" the answer leaves on channel 5 although the SMS came in on modem 2.
    glo::AUTO_RESPOND_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_RESPOND_MODEM_TERTENTU = 5;
    // The blanks, the line end and the lower case must not stop the exact match with "INFO".
    sms(2, kSender, QStringLiteral("  info \r\n"));
    EXPECT_EQ(AUTO_RESPOND(2), 1);
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "exact");
    EXPECT_EQ(rows[0].number, kSender);
    EXPECT_EQ(rows[0].priority, 5);
    EXPECT_EQ(rows[0].channel, 5);
    EXPECT_EQ(rows[0].ikon, "S");
}

// An exact rule stores an empty pattern, and '' matches every text under REGEXP;
// an OR list with a blank item matched every text too.
TEST_F(autoreplyRespond, EmptyAndBlankItemPatternsMatchNothing) {
    // Level 9 puts this rule ahead of the others, so its empty pattern would win for every text if
    // the pattern step did not pass it over.
    rule(1, QStringLiteral("INFO"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("exact"),
         QStringLiteral("B"), QStringLiteral("9"));
    // These rows are written directly because buildKeywordPattern leaves blank items out and would
    // not produce such patterns.
    exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, kata_kunci_like, balasan, "
                        "flag_kata_kunci_persis, flag_balas, level_prioritas) "
                        "values(2, 'info, ,harga', '(info||harga)', 'old', 'T', 'B', '8'), "
                        "(3, ' ', '%%', 'blank', 'T', 'B', '8')"));
    rule(4, QStringLiteral("info, ,harga"), QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("or"));
    for (const char* text : {"apa kabar", "", "promo saja"}) {
        sms(1, kSender, QString::fromUtf8(text));
        EXPECT_EQ(AUTO_RESPOND(1), 0) << text;
    }
    EXPECT_TRUE(outbox().empty());
    // Rule 4 has level 0 and the two rows above have level 8, so its answer shows that those rows
    // are skipped and not merely outranked.
    sms(1, kSender, QStringLiteral("berapa harga"));
    EXPECT_EQ(AUTO_RESPOND(1), 1);
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].text, "or");
}

// In the AND form the keywords must appear in their stored order. "promo harga" does not fit
// %harga%%promo% and falls to the level 3 rule, while "harga promo baru" fits both and gets the
// level 7 one. Tabs and line breaks between the words do no harm.
TEST_F(autoreplyRespond, HighestLevelWinsAndPatternsFollowTheirMode) {
    rule(1, QStringLiteral("harga"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("level3"),
         QStringLiteral("B"), QStringLiteral("3"));
    rule(2, QStringLiteral("harga,promo"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("level7"),
         QStringLiteral("B"), QStringLiteral("7"));
    struct Case {
        const char* text;
        const char* reply;
    } cases[] = {{"harga promo baru", "level7"}, {"promo harga", "level3"}, {"HARGA?", "level3"},
                 {"\tharga\r\n\r\npromo  ", "level7"}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the single row expected below belongs to this SMS.
        exec(QStringLiteral("delete from outbox_2insert"));
        sms(1, kSender, QString::fromUtf8(c.text));
        EXPECT_EQ(AUTO_RESPOND(1), 1) << c.text;
        const auto rows = outbox();
        ASSERT_EQ(rows.size(), 1u) << c.text;
        EXPECT_EQ(rows[0].text, QString::fromUtf8(c.reply)) << c.text;
    }
}

// A keyword with "(" or "[" (or a pattern stored before keywords were quoted) must not
// make the database refuse the REGEXP step for every other rule.
TEST_F(autoreplyRespond, OneBadKeywordLeavesTheOtherRulesWorking) {
    rule(1, QStringLiteral("a(b"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("and"),
         QStringLiteral("B"), QStringLiteral("1"));
    rule(2, QStringLiteral("harga,promo"), QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("or"),
         QStringLiteral("B"), QStringLiteral("2"));
    rule(3, QStringLiteral("[vip,c++"), QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("vip"),
         QStringLiteral("B"), QStringLiteral("3"));
    rule(4, QStringLiteral("100%"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("percent"),
         QStringLiteral("B"), QStringLiteral("4"));
    // A null reply means that no rule may answer. Those texts would slip through if the special
    // characters kept their meaning: "diskon 1000" fits 100 followed by a wildcard, and "belajar
    // cpp" has the c but not the two plus signs.
    struct Case {
        const char* text;
        const char* reply;
    } cases[] = {{"info promo", "or"}, {"saya a(b", "and"}, {"member [vip", "vip"}, {"belajar c++", "vip"},
                 {"diskon 100%", "percent"}, {"diskon 1000", nullptr}, {"belajar cpp", nullptr},
                 {"vip", nullptr}, {"ab", nullptr}};
    // Runs the same cases at both stages, so the added row may change no result. A failed
    // ASSERT_EQ leaves only this lambda, and the next stage still runs.
    auto check = [&](const char* stage) {
        for (const auto& c : cases) {
            exec(QStringLiteral("delete from outbox_2insert"));
            sms(1, kSender, QString::fromUtf8(c.text));
            EXPECT_EQ(AUTO_RESPOND(1), c.reply ? 1 : 0) << stage << ": " << c.text;
            const auto rows = outbox();
            if (c.reply) {
                ASSERT_EQ(rows.size(), 1u) << stage << ": " << c.text;
                EXPECT_EQ(rows[0].text, QString::fromUtf8(c.reply)) << stage << ": " << c.text;
            } else {
                EXPECT_TRUE(rows.empty()) << stage << ": " << c.text;
            }
        }
    };
    check("quoted");
    // A pattern stored unquoted by an older version.
    exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, kata_kunci_like, balasan, "
                        "flag_kata_kunci_persis, flag_balas, level_prioritas) values(5, '[old', '([old)', 'old', 'T', "
                        "'B', '0')"));
    // The pattern ([old) never closes its bracket and is no valid regular expression. The other
    // rules must answer as before.
    check("with an old pattern");
}

TEST_F(autoreplyRespond, SenderFilterAndRejectionReply) {
    // Ani is in no group and Budi is in group 10. That lets each be accepted by one of the
    // restricted rules and refused by the other.
    contact(1, QStringLiteral("Ani"), QStringLiteral("+628111111111"));
    contact(2, QStringLiteral("Budi"), QStringLiteral("+628222222222"));
    group(10, QStringLiteral("Dealer"));
    member(2, 10);
    rule(1, QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("to contacts"),
         QStringLiteral("A"));
    rule(2, QStringLiteral("K"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("to listed"),
         QStringLiteral("K"));
    rule(3, QStringLiteral("G"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("to group"),
         QStringLiteral("G"));
    // Rule 2 admits contact 1 only, and rule 3 the members of group 10.
    exec(QStringLiteral("insert into auto_respond_balas_kontak(id_auto_respond, kode_kontak) values(2, 1)"));
    exec(QStringLiteral("insert into auto_respond_balas_grup(id_auto_respond, kode_grup) values(3, 10)"));
    glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.set(QStringLiteral("Maaf, tidak berhak."));

    struct Case {
        const char* sender;
        const char* text;
        // A refused sender gives 0 although the rejection text goes out, so the result and the
        // outbox are checked separately.
        int result;
        const char* reply;
    } cases[] = {
        {"+628111111111", "A", 1, "to contacts"}, {"+628333333333", "A", 0, "Maaf, tidak berhak."},
        {"+628111111111", "K", 1, "to listed"},   {"+628222222222", "K", 0, "Maaf, tidak berhak."},
        {"+628222222222", "G", 1, "to group"},    {"+628111111111", "G", 0, "Maaf, tidak berhak."},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from outbox_2insert"));
        sms(1, QString::fromLatin1(c.sender), QString::fromLatin1(c.text));
        EXPECT_EQ(AUTO_RESPOND(1), c.result) << c.sender << " " << c.text;
        const auto rows = outbox();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, QString::fromLatin1(c.reply));
        EXPECT_EQ(rows[0].priority, 5);
    }
    // A rejection text of blanks counts as none, and nothing is sent.
    glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.set(QStringLiteral("  "));
    exec(QStringLiteral("delete from outbox_2insert"));
    sms(1, QStringLiteral("+628333333333"), QStringLiteral("A"));
    EXPECT_EQ(AUTO_RESPOND(1), 0);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(autoreplyRespond, AfterFlagsPerModemAndSenderNames) {
    rule(1, QStringLiteral("INFO"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("r"),
         QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("Y"), QStringLiteral("T"));
    // The sender is a name and not a number, so no answer can go back. The rule still counts as
    // matched: the result is 1 and the flags are set.
    sms(4, QStringLiteral("INFO"), QStringLiteral("info"));
    EXPECT_EQ(AUTO_RESPOND(4), 1);
    EXPECT_TRUE(outbox().empty());
    // The flags are kept per modem number and mirror the rule: "Y" gives 1 and "T" gives 0.
    EXPECT_EQ(glo::AUTO_REPLY_AFTER_AUTO_RESPOND[4], 1);
    EXPECT_EQ(glo::AUTO_FORWARD_AFTER_AUTO_RESPOND[4], 0);
    EXPECT_EQ(glo::AUTO_REPLY_AFTER_AUTO_RESPOND[5], 0);  // another modem's flags stay
    EXPECT_FALSE(logText().contains(QStringLiteral("INFO")));

    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("T"));
    // With the switch off the same SMS that was answered above gives 0.
    EXPECT_EQ(AUTO_RESPOND(4), 0);
    EXPECT_EQ(AUTO_RESPOND(0), 0);
    EXPECT_EQ(AUTO_RESPOND(200), 0);
}

TEST_F(autoreplyRespond, SkipIfSentHoldsTheAnswerBack) {
    rule(1, QStringLiteral("INFO"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("jawaban"));
    glo::AUTO_RESPOND_FLAG_SKIP_IF_SENT.set(QStringLiteral("Y"));
    glo::AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT = 0;  // taken as 1 hour
    // The same text has already gone to this number within the hour, and that is what holds the
    // answer back.
    sentBefore(kSender, QStringLiteral("jawaban"), 30);
    sms(1, kSender, QStringLiteral("INFO"));
    // An answer held back still counts as given, so the result is 1 with an empty outbox.
    EXPECT_EQ(AUTO_RESPOND(1), 1);
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Auto Respond. Nomor pengirim +628123456789 tidak dibalas, karena "
                                                  "sudah terkirim sejak 1 jam terakhir.")));
}

TEST_F(autoreplyRespond, RepliesAndTextsAreStoredExactly) {
    // The "\\n" is a backslash and an n, not a line break, and must come out that way. The 1500
    // single quotes would break any statement that pasted the text in unquoted.
    const QString reply = QStringLiteral("It's \"ok\" \\n 100% 😀 ") + QString(1500, QLatin1Char('\''));
    rule(1, QStringLiteral("it's"), QStringLiteral("T"), QStringLiteral("R"), reply);
    sms(1, kSender, QStringLiteral("so it's \\ 😀"));
    EXPECT_EQ(AUTO_RESPOND(1), 1);
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, reply.trimmed());

    // Only runs the calls and checks no result. The texts are empty, very long, or consist of a
    // character that has a meaning in patterns. The comma joins both calls into one loop body.
    for (const QString& text : {QString(), QString(1600, QLatin1Char('x')), QStringLiteral("+62"),
                                QStringLiteral("%"), QStringLiteral("(")})
        sms(1, kSender, text), AUTO_RESPOND(1);
}

TEST_F(autoreplyRespond, LostAnswerDoesNotCountAsAnswered) {
    rule(1, QStringLiteral("INFO"), QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("r"),
         QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("T"), QStringLiteral("T"));
    // The rule matches, but its answer cannot be stored. The result must be 0, unlike the answer
    // held back on purpose above, which gives 1.
    exec(QStringLiteral("drop table outbox_2insert"));
    sms(1, kSender, QStringLiteral("INFO"));
    EXPECT_EQ(AUTO_RESPOND(1), 0);
}

}  // namespace
}  // namespace tavo::test

// The engine end to end: modem threads and the dispatcher against simulated modems.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/glo_paths.h"
#include "modemwrap/pdu_codec.h"

#include "autoreply/lomitar.h"
#include "modem/part_tracker.h"
#include "modem/responders.h"
#include "tests/modem/engine_fixture.h"

using namespace tavo;
using namespace tavo::test;
using namespace std::chrono_literals;

using modem_engine = EngineTest;

// Follows one row from outbox through the modem into sent. The number is queued as 08123456789 and
// leaves as +628123456789: the leading 0 gives way to +62, and the sent row keeps the new form.
// The quotes and the comma in the text must come through unchanged.
TEST_F(modem_engine, QueuedRowReachesTheModemAndBecomesASentRow) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    const long id = outboxRow(QStringLiteral("08123456789"), QStringLiteral("Halo \"semua\", apa kabar?"), 1);
    kiz::startDispatcher();
    ASSERT_TRUE(sim.waitForSent(1, 10s));
    const auto sent = sim.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, "+628123456789");
    EXPECT_EQ(sent[0].text, "Halo \"semua\", apa kabar?");
    // The simulator knows of the SMS before the engine has written its row, so the table needs a
    // wait of its own. The outbox check below has none: the row must be gone from outbox once its
    // sent row is visible.
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from sent")) == 1; }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(id)}), 0);
    const Rows rows = dbSelect(QStringLiteral("select no_handphone, pesan_sms, id_hardware, referensi, provider from sent"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("+628123456789"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Halo \"semua\", apa kabar?"));
    EXPECT_EQ(rows[0][2].toInt(), 1);
    // The reference the modem gave must be stored, because a later status report finds its row by
    // it.
    EXPECT_EQ(rows[0][3].toString(), QString::number(sent[0].reference));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("M0"));
    // Either state will do: the result is still showing, or the request has already been cleared.
    EXPECT_TRUE(waitFor([] { return glo::REQUESTCOMPLETED[1].load() == glo::RES_SENT || glo::REQUEST[1].load() == 0; }));
}

// The text has 203 characters, more than the 160 of a single SMS. With 153 characters to a part it
// goes out as 153 + 50, so the simulator sees two messages while the database gets one row with
// the whole text.
TEST_F(modem_engine, LongTextWithoutFooterGoesOutWholeAsMultipart) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    const QString text = QString(200, u'a') + QStringLiteral("END");
    outboxRow(QStringLiteral("+628111"), text, 1);
    kiz::startDispatcher();
    ASSERT_TRUE(sim.waitForSent(2, 10s));
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from sent")) == 1; }));
    EXPECT_EQ(dbScalar(QStringLiteral("select pesan_sms from sent")).toString(), text);
    // A comma shows that the references of both parts are kept in the one row.
    EXPECT_TRUE(dbScalar(QStringLiteral("select referensi from sent")).toString().contains(u','));
}

// A refused send leaves the row in outbox and raises counter_kirim by one. A row that stands at 3
// is still offered, so the fourth failure takes it to 4 and ends the tries.
TEST_F(modem_engine, FailedSendRaisesTheCounterAndStopsAfterTheLimit) {
    auto& sim = addModem(1);
    // 100 refusals are far more than the tries expected, so no send succeeds by running out of
    // them.
    sim.failSends(100, 38);
    startModem(1);
    ASSERT_TRUE(connected(1));
    const long id = outboxRow(QStringLiteral("+628222"), QStringLiteral("tes"), 1);
    kiz::startDispatcher();
    ASSERT_TRUE(waitFor([&] {
        return count(QStringLiteral("select counter_kirim from outbox where id_outbox = ?"), {qlonglong(id)}) == 4;
    }, 20s));
    // Rows above 3 failures are no longer offered.
    std::this_thread::sleep_for(500ms);
    // The half second above is about 25 engine seconds, enough for a fifth try to show in the
    // counter.
    EXPECT_EQ(count(QStringLiteral("select counter_kirim from outbox where id_outbox = ?"), {qlonglong(id)}), 4);
    const auto cmds = sim.commands();
    // The counter alone could hide a send that was not counted. Four commands for four failures
    // show that the two agree.
    EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.rfind("AT+CMGS", 0) == 0; }), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sent")), 0);
}

// The messages are put into the modem's memory before its thread starts, so they are found by
// reading the memory and not through a live announcement alone.
TEST_F(modem_engine, ReceivedSingleMultipartAndUnicodeSmsBecomeInboxRows) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // 180 + 20 = 200 characters, which makes two parts of 153 and 47.
    const QString longText = QString(180, u'x') + QStringLiteral(" akhir pesan panjang");
    // The Chinese characters and the emoji do not exist in the GSM alphabet, and the emoji takes
    // two UTF-16 units. A decoder that handled single units carelessly would damage it.
    const QString unicode = QStringLiteral("Selamat pagi \u4f60\u597d \U0001F600 ok");
    sim.receiveSms("+628555", "Halo single");
    modemsim::IncomingOptions reversed;
    // Part 2 arrives before part 1, so joining must go by part number and not by order of arrival.
    reversed.order = {2, 1};
    sim.receiveSms("+628556", longText.toStdString(), reversed);
    sim.receiveSms("+628557", unicode.toStdString());
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 3; }, 15s));
    const auto text = [](const char* number) {
        return dbScalar(QStringLiteral("select pesan_sms from inbox where no_handphone = ?"), {QString::fromLatin1(number)})
            .toString();
    };
    EXPECT_EQ(text("+628555"), QStringLiteral("Halo single"));
    EXPECT_EQ(text("+628556"), longText);
    EXPECT_EQ(text("+628557"), unicode);
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where id_hardware = 1")), 3);
    // The memory must end up empty, which means both pieces of the long SMS were deleted along
    // with the two single ones.
    EXPECT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }));
}

// A long SMS whose middle part does not come must not occupy the memory for good. After the set
// number of reads the pieces present become inbox rows of their own.
TEST_F(modem_engine, LonePiecesAreGivenUpAfterTheReadLimitAndStoredOneByOne) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // The fixture sets 0 here, and with that value the test of two SMS with one reference expects
    // its lone piece to stay on the modem.
    glo::COUNTER_SINKRON_SMS_TIDAK_UTUH = 2;
    modemsim::IncomingOptions partial;
    partial.onlyParts = {1, 3};
    // 153 + 153 + 3 characters make three parts. Parts 1 and 3 arrive, so the rows expected are
    // the run of a's and "ccc"; the b's are missing.
    const QString text = QString(153, u'a') + QString(153, u'b') + QStringLiteral("ccc");
    sim.receiveSms("+628600", text.toStdString(), partial);
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 2; }, 15s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = ?"), {QString(153, u'a')}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = ?"), {QStringLiteral("ccc")}), 1);
    EXPECT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }));
    // The tracker must forget the pieces as well, or a later SMS could be matched against them.
    EXPECT_TRUE(waitFor([] { return kiz::QSMSPART().size() == 0; }));
}

// A report for reference 123 must find the one row it belongs to among rows that look alike, and
// must not turn into an inbox row.
TEST_F(modem_engine, StatusReportMarksItsSentRowAndIsNotStored) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    // The dates come from the engine's fake clock. The database's now() would give the real date,
    // and the rows' age would be wrong for the engine.
    const QString now = clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString old = clock::now().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto sent = [&](const QString& when, const QString& ref) {
        dbExec(QStringLiteral("insert into sent (tanggal, no_handphone, pesan_sms, id_hardware, referensi, provider) "
                              "values (?, '+628777', 'x', 1, ?, 'M0')"),
               {when, ref});
    };
    // The first row holds 123 as a whole entry of its list. The second has it just as digits
    // within 1123 and 1234, and the third matches exactly but is two days old. The report may mark
    // the first alone.
    sent(now, QStringLiteral("5,123,7"));
    sent(now, QStringLiteral("1123,1234"));
    sent(old, QStringLiteral("123"));
    sim.sendStatusReport(123, "+628777", 0);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from sent where ikon = '1'")) == 1; }, 15s));
    EXPECT_EQ(count(QStringLiteral("select errorcode_delivered from sent where referensi = '5,123,7'")), 0);
    // One delivery date in the whole table shows that the two decoy rows were left untouched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sent where tanggal_delivered is not null")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox")), 0);
}

// Requests to a modem thread go through shared slots: the text first, then a cleared result, then
// the request code. The thread may pick up the code at once, so it has to be written last.
TEST_F(modem_engine, UssdAndAtCommandRequestsReturnTheirResults) {
    auto& sim = addModem(1);
    sim.setUssdReply("*888#", "Sisa pulsa Rp 12.500");
    startModem(1);
    ASSERT_TRUE(connected(1));
    // The spaces are deliberate: the simulator has its reply under "*888#", so the engine must
    // trim the code before dialling.
    glo::USSD_STRING[1].set(QStringLiteral(" *888# "));
    // Cleared before the request is posted. An old result could end the wait too early, and
    // clearing it afterwards could wipe out the new one.
    glo::REQUESTCOMPLETED[1] = 0;
    glo::NEXT_REQUEST[1] = glo::REQ_USSD;
    ASSERT_TRUE(waitFor([] { return glo::REQUESTCOMPLETED[1].load() == glo::RES_USSD_DONE; }));
    EXPECT_EQ(glo::USSD_RESULT[1].get(), QStringLiteral("Sisa pulsa Rp 12.500"));
    // The code is used up by the request, so it is already empty when the result is announced.
    EXPECT_TRUE(glo::USSD_STRING[1].get().isEmpty());

    glo::ATCOMMAND_STRING[1].set(QStringLiteral("AT+CGMI"));
    // The slot still holds the USSD result, so it is cleared again before the next request.
    glo::REQUESTCOMPLETED[1] = 0;
    glo::NEXT_REQUEST[1] = glo::REQ_AT_COMMAND;
    ASSERT_TRUE(waitFor([] { return glo::REQUESTCOMPLETED[1].load() == glo::RES_AT_DONE; }));
    EXPECT_TRUE(glo::ATCOMMAND_RESULT[1].get().contains(QStringLiteral("TAVO")));
}

// Besides closing the connection, the request sets the modem's role to "0" and ends its thread.
TEST_F(modem_engine, DisconnectRequestSwitchesTheModemOffAndEndsItsThread) {
    addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    glo::REQUESTCOMPLETED[1] = 0;
    glo::NEXT_REQUEST[1] = glo::REQ_DISCONNECT2;
    ASSERT_TRUE(waitFor([] { return glo::REQUESTCOMPLETED[1].load() == glo::RES_DISCONNECTED; }));
    // Checked without a wait: the role must have been changed before the result is announced.
    EXPECT_EQ(glo::FILTER_MODEM[1].get(), QStringLiteral("0"));
    // The thread announces its result while it is still running, so its end is waited for
    // separately.
    EXPECT_TRUE(waitFor([] { return glo::FLAG_SMS_DIALOG[1].load() == 0 && glo::ARR_MODEM_THREAD[1].load() == 0; }));
    EXPECT_EQ(glo::MODEM_CONNECTED[1].load(), 0);
}

// The modem thread outlives the loss of its port and reconnects by itself; startModem is not
// called a second time.
TEST_F(modem_engine, UnpluggedModemReconnectsWhenItReturns) {
    auto& sim = addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    sim.unplug();
    // The loss must be seen first. Otherwise the old value 1 would satisfy the later wait for the
    // reconnect.
    ASSERT_TRUE(waitFor([] { return glo::MODEM_CONNECTED[1].load() == 0; }));
    // The error text has to be there as soon as the modem shows as disconnected.
    EXPECT_EQ(glo::ERRORCODE[1].get().isEmpty(), false);
    std::string err;
    ASSERT_TRUE(sim.replug(&err)) << err;
    ASSERT_TRUE(waitFor([] { return glo::MODEM_CONNECTED[1].load() == 1; }, 20s));
    // Sending works again after the reconnect.
    outboxRow(QStringLiteral("+628999"), QStringLiteral("lagi"), 1);
    kiz::startDispatcher();
    EXPECT_TRUE(sim.waitForSent(1, 15s));
}

// Shutting down has to reach four modem threads and the dispatcher together, within one limit of
// five seconds.
TEST_F(modem_engine, ShutDownEndsEveryThreadAndClosesThePorts) {
    for (int n = 1; n <= 4; ++n) addModem(n);
    for (int n = 1; n <= 4; ++n) startModem(n);
    kiz::startDispatcher();
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(connected(n)) << n;
    const auto start = std::chrono::steady_clock::now();
    // Sets the exit flag directly, without stopEngine, so the threads must notice it themselves.
    glo::FLAG_EXIT_PROGRAM = 1;
    EXPECT_TRUE(kiz::joinEngine(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // Checked after the join, so a thread still counted here would be one the join had missed.
    EXPECT_EQ(kiz::runningModemThreads(), 0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(glo::FLAG_SMS_DIALOG[n].load(), 0);
        EXPECT_EQ(glo::MODEM_CONNECTED[n].load(), 0);
    }
    EXPECT_EQ(glo::COUNTER_SHUTDOWN_DIALOG_MODEM.load() >= 4, true);
}

// Sender, reference 7 and part count 2 are the same for all three messages, so these cannot tell
// the pieces apart. Five pieces lie in the memory: two complete pairs and one first part. The
// engine must build two rows and delete four pieces.
TEST_F(modem_engine, TwoMultipartSmsWithOneReferenceAreBothStoredAndBothDeleted) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // 167 characters split into 153 a's and a rest of 14, "aaaaaaa" followed by "pertama". The
    // second text does the same with b's, so a wrong pairing would put a's and b's in one row and
    // fail the text checks.
    const QString first = QString(160, u'a') + QStringLiteral("pertama");
    const QString second = QString(160, u'b') + QStringLiteral("kedua");
    modemsim::IncomingOptions fixedRef;
    fixedRef.reference = 7;
    sim.receiveSms("+628700", first.toStdString(), fixedRef);
    sim.receiveSms("+628700", second.toStdString(), fixedRef);
    modemsim::IncomingOptions lone = fixedRef;
    lone.onlyParts = {1};
    sim.receiveSms("+628700", (QString(160, u'c') + QStringLiteral("ketiga")).toStdString(), lone);
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 2; }, 15s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = ?"), {first}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = ?"), {second}), 1);
    // Only the lone piece of a third message stays, waiting for its partner.
    EXPECT_TRUE(waitFor([&] { return sim.stored("SM").size() == 1; }));
}

// An SMS that could not be deleted is found again by the next read. The engine has to know it as
// already stored and try just the delete again.
TEST_F(modem_engine, AFailedDeleteStoresTheSmsOnce) {
    auto& sim = addModem(1, QStringLiteral("1"));
    sim.failDeletes(3);
    sim.receiveSms("+628701", "hapus gagal");
    startModem(1);
    // The memory is empty once a delete has worked, after the three failed ones. Counting the rows
    // then includes any copies the repeated reads might have made.
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }, 20s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox")), 1);
}

// Handling UNREG removes the contact before the SMS is in the inbox. If the insert fails, the SMS
// stays on the modem and is read again. A second run of the command would find no contact and
// answer that the sender is not registered.
TEST_F(modem_engine, AFailedInboxInsertRegistersOnce) {
    auto& sim = addModem(1, QStringLiteral("1"));
    glo::REG_AKTIFKAN.set(QStringLiteral("Y"));
    glo::UNREG_BALASAN_FORMAT_VALID.set(QStringLiteral("Berhenti OK."));
    glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.set(QStringLiteral("Anda belum terdaftar di sistem."));
    ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone, flag_nomor_aktif) "
                                      "values (1, 'Budi', '+628702', '')")));
    // With the table renamed, each insert into inbox fails while the rest of the database goes on
    // working.
    ASSERT_TRUE(dbExec(QStringLiteral("rename table inbox to inbox_away")));
    sim.receiveSms("+628702", "UNREG");
    startModem(1);
    // The missing contact shows that the command has run, although its SMS could not be stored.
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from kontak")) == 0; }, 15s));
    // Several reads find the SMS again while the inbox cannot take it.
    const auto reads = [&] {
        const auto c = sim.commands();
        return std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("AT+CMGL", 0) == 0; });
    };
    const auto before = reads();
    // Three further listings give the engine several chances to run the command again.
    ASSERT_TRUE(waitFor([&] { return reads() >= before + 3; }, 20s));
    ASSERT_TRUE(dbExec(QStringLiteral("rename table inbox_away to inbox")));
    // The delete comes after a successful insert, so an empty memory means the SMS has reached the
    // inbox.
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }, 20s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = 'UNREG'")), 1);
    const auto replies = [&](const char* text) {
        // A reply may lie in outbox or in outbox_2insert, so both are added up. The text is
        // compared by its beginning, which allows for something appended to it.
        return count(QStringLiteral("select (select count(*) from outbox where pesan_sms like ?) + "
                                    "(select count(*) from outbox_2insert where pesan_sms like ?)"),
                     {QString::fromUtf8(text) + u'%', QString::fromUtf8(text) + u'%'});
    };
    EXPECT_EQ(replies("Berhenti OK."), 1);
    // This is the answer a second run of the command would have given.
    EXPECT_EQ(replies("Anda belum terdaftar"), 0);
    // The fixture's SetUp does not assign this setting itself, so it is switched off here for the
    // tests that follow.
    glo::REG_AKTIFKAN.set(QStringLiteral("T"));
}

// Sets up what is left when a run ends between storing an SMS and deleting it: the row is in the
// inbox and the SMS still on the modem. The new run keeps no memory of this and has to recognise
// the SMS from the database.
TEST_F(modem_engine, AnSmsStoredByARunThatEndedBeforeItsDeleteIsOnlyDeleted) {
    auto& sim = addModem(1, QStringLiteral("1"));
    modemsim::IncomingOptions fixed;
    fixed.nowTime = false;
    // Year 26, month 3, day 2 and 9:58:07 match the str_tanggal '02/03/26,09:58:07' of the row
    // below. With the current time instead, the two would not be the same SMS.
    fixed.time = {26, 3, 2, 9, 58, 7, 28};
    sim.receiveSms("+628703", "sudah disimpan", fixed);
    ASSERT_TRUE(dbExec(QStringLiteral("insert into inbox (tanggal, no_handphone, smsc, pesan_sms, str_tanggal, "
                                      "id_hardware, isread, c6clock) values (?, '+628703', '', 'sudah disimpan', "
                                      "'02/03/26,09:58:07', 1, 0, 0)"),
                       {clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}));
    // A new SMS from the same sender must still be stored, so the sender's number alone may not
    // count as a match. It brings the inbox to two rows.
    sim.receiveSms("+628703", "baru");
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 2; }, 15s));
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }, 15s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = 'sudah disimpan'")), 1);
}

// A message that cannot be decoded must not block the memory or get lost: its raw form goes to a
// file, it is deleted, and the messages after it are read as usual.
TEST_F(modem_engine, AnUnreadableMessageIsKeptInAFileLoggedOnceAndDeleted) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // An outgoing message in PDU form is valid hex but has a different layout from a received one,
    // so the engine cannot read it as incoming.
    const std::string submit = gsm::encodeSubmit("+62811", "bukan pesan masuk", {}).parts.at(0).hex;
    sim.storePdu("SM", submit, 0);
    sim.receiveSms("+628704", "sesudahnya");
    const QDir folder(glo::ROOT_USER_PUBLIC.get() + QStringLiteral("/Log/unreadable-sms"));
    // Searches the files by content, because the folder is not this test's own and may hold files
    // from other runs.
    const auto kept = [&] {
        QStringList found;
        for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("modem1-*")}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(submit)))
                found << f.filePath();
        }
        return found;
    };
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }, 15s));
    // The one row is the readable SMS stored behind the unreadable one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox")), 1);
    const QStringList files = kept();
    // Exactly one file: reading the memory more than once must not save the message again.
    ASSERT_EQ(files.size(), 1);
    QFile f(files.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("modem=1")) << content.toStdString();
    EXPECT_TRUE(content.contains("memory=SM")) << content.toStdString();
    f.close();
    // TearDown removes just the test's temporary folder, so these files are deleted here.
    for (const QString& p : files) QFile::remove(p);
}

// A stop lets the part in progress finish and holds back the rest. The journal keeps the number of
// accepted parts, and the next start goes on from there.
TEST_F(modem_engine, ShutDownStopsALongSmsBetweenTwoPartsAndTheNextStartSendsTheRest) {
    auto& sim = addModem(1);
    sim.setSendDelay(1200ms);  // a slow modem: five parts take six seconds
    startModem(1);
    ASSERT_TRUE(connected(1));
    QString text;
    // Five blocks of 153 equal letters, p to t, fill five parts exactly. A missing, repeated or
    // misplaced part would therefore show in the text.
    for (int k = 0; k < 5; ++k) text += QString(153, QChar(u'p' + k));
    const long id = outboxRow(QStringLiteral("+628800"), text, 1);
    kiz::startDispatcher();
    ASSERT_TRUE(sim.waitForSent(1, 15s));
    const auto t0 = std::chrono::steady_clock::now();
    // Called when one part has been accepted. The next may already be under way, which is why up
    // to two parts are allowed below and the join needs about one send delay, well under the six
    // seconds for the whole SMS.
    kiz::stopEngine();
    ASSERT_TRUE(kiz::joinEngine(4000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    const size_t before = sim.sent().size();
    EXPECT_LE(before, 2u);
    // The row stays, not counted as a failure; the journal knows what went out.
    EXPECT_EQ(count(QStringLiteral("select counter_kirim from outbox where id_outbox = ?"), {qlonglong(id)}), 0);
    const auto e = sendJournal().entry(journal::MODEM, id);
    ASSERT_TRUE(e.has_value());
    // If the journal were behind the modem, the next start would repeat a part; if it were ahead,
    // a part would be left out.
    EXPECT_EQ(static_cast<size_t>(e->partsAccepted), before);

    // The next start (the journal read afresh) sends the remaining parts under the same reference.
    setSendJournalPath(journalPath());
    startModem(1);
    ASSERT_TRUE(connected(1));
    kiz::startDispatcher();
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from sent")) == 1; }, 30s));
    const auto sent = sim.sent();
    // Exactly five messages, so no part was repeated: the stop came between parts, with the answer
    // to the last one already noted.
    ASSERT_EQ(sent.size(), 5u);
    for (size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k].partNumber, static_cast<int>(k + 1));
        EXPECT_EQ(sent[k].concatReference, sent[0].concatReference);
    }
    EXPECT_EQ(dbScalar(QStringLiteral("select pesan_sms from sent")).toString(), text);
    // The journal entry goes after the sent row is written, so its removal needs a wait.
    EXPECT_TRUE(waitFor([&] { return !sendJournal().entry(journal::MODEM, id).has_value(); }));
}

// Sends one SMS for each case and counts the global auto-replies to its sender. The dispatcher is
// not started here, so the replies stay in the outbox tables, where they can be counted.
TEST_F(modem_engine, TheRegistrationGateDecidesTheAutoReplyOfAReceivedSms) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // Contact replies are off, so a reply that is counted comes from the global setting.
    glo::AKTIFKAN_AUTO_REPLY_KONTAK.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Y"));
    glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Terima kasih."));
    glo::REG_BALASAN_REG_FORMAT_VALID.set(QStringLiteral("Daftar OK."));
    glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.set(QStringLiteral("Format salah."));
    startModem(1);
    struct Case {
        const char* number;
        const char* text;
        const char* regActive;
        const char* replyAfterReg;
        int autoReplies;
    } cases[] = {{"+628950", "halo", "Y", "T", 1},        // no registration: answered
                 {"+628951", "REG#Budi", "Y", "T", 0},    // registration, auto-reply not after it
                 {"+628952", "REG#Budi", "Y", "Y", 1},    // registration, auto-reply after it
                 {"+628953", "REG#Budi", "T", "T", 1}};   // registration off: an ordinary SMS
    // Matches the global reply's text, so the answer to the registration itself, such as "Daftar
    // OK.", is not counted.
    const auto replies = [&](const char* number) {
        return count(QStringLiteral("select (select count(*) from outbox where no_handphone = ? and pesan_sms like "
                                    "'Terima kasih.%') + (select count(*) from outbox_2insert where no_handphone = ? "
                                    "and pesan_sms like 'Terima kasih.%')"),
                     {QString::fromLatin1(number), QString::fromLatin1(number)});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The flags are set before the SMS arrives, and the loop waits for the SMS to be dealt
        // with before the next case changes them.
        glo::REG_AKTIFKAN.set(QString::fromLatin1(c.regActive));
        glo::REG_AUTO_REPLY_DIJALANKAN.set(QString::fromLatin1(c.replyAfterReg));
        glo::UNREG_AUTO_REPLY_DIJALANKAN.set(QStringLiteral("T"));
        sim.receiveSms(c.number, c.text);
        ASSERT_TRUE(waitFor([&] {
            return count(QStringLiteral("select count(*) from inbox where no_handphone = ?"),
                         {QString::fromLatin1(c.number)}) == 1 && sim.stored("SM").empty();
        }, 15s));
        // Gives a reply that should not exist time to appear; without this pause the cases that
        // expect 0 could pass too early.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(replies(c.number), c.autoReplies);
    }
    glo::REG_AKTIFKAN.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("T"));
    glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set({});
}

// After a keyword rule its own flags decide; after REG#/UNREG either registration flag decides, whichever
// the command; otherwise both answers run.
TEST_F(modem_engine, KeywordAndRegistrationFlagsDecideTheReplyAndForwardOfAReceivedSms) {
    auto& sim = addModem(1, QStringLiteral("1"));
    // Contact 4 receives the forwards; the code set below points to it.
    ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone, flag_nomor_aktif) "
                                      "values (4, 'Operator', '+628119990004', '')")));
    glo::AKTIFKAN_AUTO_REPLY_KONTAK.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Y"));
    glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("Terima kasih."));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("Y"));
    glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.set(QStringLiteral("K"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 4;
    glo::AUTO_FORWARD_HEADER.set(QStringLiteral("Y"));
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
    glo::REG_AKTIFKAN.set(QStringLiteral("Y"));
    glo::REG_BALASAN_REG_FORMAT_TIDAK_VALID.set(QStringLiteral("Format salah."));
    glo::UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR.set(QStringLiteral("Belum terdaftar."));
    // The assertion inside ends just this lambda: a failed insert marks the test as failed, but
    // the test goes on. The rule's own answer, 'Info ok.', differs from the global reply, so it is
    // not counted as one.
    const auto rule = [](int id, const char* keyword, const char* afterReply, const char* afterForward) {
        const QString k = QString::fromLatin1(keyword);
        ASSERT_TRUE(dbExec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, kata_kunci_like, "
                                          "balasan, flag_auto_reply, flag_auto_forward, flag_signature, "
                                          "flag_kata_kunci_persis, flag_balas, flag_mengandung_and_or, "
                                          "level_prioritas) values(?, ?, ?, 'Info ok.', ?, ?, 'T', 'Y', 'B', 'N', '0')"),
                           {id, k, GENERATE_KATA_KUNCI_LIKE(k, QStringLiteral("Y"), QStringLiteral("N")),
                            QString::fromLatin1(afterReply), QString::fromLatin1(afterForward)}));
    };
    // INFO allows the reply and not the forward; HARGA is the reverse.
    rule(1, "INFO", "Y", "T");
    rule(2, "HARGA", "T", "Y");
    startModem(1);
    // The keyword cases set the registration flags against their rule. INFO has all four at "T"
    // and still gets its reply, and HARGA has all four at "Y" and still gets none, so the rule's
    // flags are the ones that count.
    struct Case {
        const char* number;
        const char* text;
        const char* regReply;     // REGARJLN
        const char* unregReply;   // UREGARJLN
        const char* regForward;   // REGAFJLN
        const char* unregForward; // UREGAFJLN
        int replies;
        int forwards;
    } cases[] = {
        {"+628960", "halo", "T", "T", "T", "T", 1, 1},       // ordinary SMS: both
        {"+628961", "INFO", "T", "T", "T", "T", 1, 0},       // rule asks for the reply only
        {"+628962", "HARGA", "Y", "Y", "Y", "Y", 0, 1},      // rule asks for the forward only
        {"+628963", "REG#Budi", "T", "T", "T", "T", 0, 0},   // registration: neither
        {"+628964", "REG#Budi", "T", "T", "Y", "T", 0, 1},   // forward after REG
        {"+628965", "REG#Budi", "T", "Y", "T", "Y", 1, 1},   // UNREG flags count for REG too
        {"+628966", "UNREG", "Y", "T", "T", "T", 1, 0},      // REG flag counts for UNREG
        {"+628967", "UNREG", "T", "T", "T", "Y", 0, 1},
    };
    const auto rows = [&](const QString& like) {
        return count(QStringLiteral("select (select count(*) from outbox where pesan_sms like ?) + "
                                    "(select count(*) from outbox_2insert where pesan_sms like ?)"),
                     {like, like});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.text);
        const QString number = QString::fromLatin1(c.number);
        glo::REG_AUTO_REPLY_DIJALANKAN.set(QString::fromLatin1(c.regReply));
        glo::UNREG_AUTO_REPLY_DIJALANKAN.set(QString::fromLatin1(c.unregReply));
        glo::REG_AUTO_FORWARD_DIJALANKAN.set(QString::fromLatin1(c.regForward));
        glo::UNREG_AUTO_FORWARD_DIJALANKAN.set(QString::fromLatin1(c.unregForward));
        sim.receiveSms(c.number, c.text);
        // The next case changes the flags, so this SMS has to be stored and off the modem first.
        ASSERT_TRUE(waitFor([&] {
            return count(QStringLiteral("select count(*) from inbox where no_handphone = ?"), {number}) == 1 &&
                   sim.stored("SM").empty();
        }, 15s));
        std::this_thread::sleep_for(300ms);
        const long replies = count(QStringLiteral("select (select count(*) from outbox where no_handphone = ? and "
                                                  "pesan_sms like 'Terima kasih.%') + (select count(*) from "
                                                  "outbox_2insert where no_handphone = ? and pesan_sms like "
                                                  "'Terima kasih.%')"),
                                   {number, number});
        EXPECT_EQ(replies, c.replies);
        // A forward is addressed to the contact and not to the sender, so it is found by its
        // header line, which names the sender's number. The header setting above is switched on
        // for this.
        EXPECT_EQ(rows(QStringLiteral("AutoFWD dari ") + number + u'%'), c.forwards);
    }
    glo::REG_AKTIFKAN.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_REPLY_GLOBAL.set(QStringLiteral("T"));
    glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.set(QStringLiteral("T"));
    glo::AUTO_FORWARD_HEADER.set({});
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("T"));
    glo::ISI_PESAN_AUTO_REPLY_GLOBAL.set({});
    // These settings are shared by the whole process, so they are switched off again for later
    // tests.
    for (auto* flag : {&glo::REG_AUTO_REPLY_DIJALANKAN, &glo::UNREG_AUTO_REPLY_DIJALANKAN,
                       &glo::REG_AUTO_FORWARD_DIJALANKAN, &glo::UNREG_AUTO_FORWARD_DIJALANKAN})
        flag->set(QStringLiteral("T"));
}

// A customer keyword SMS goes to its parser when that is built in and into the inbox when not.
TEST_F(modem_engine, ACustomerKeywordSmsIsStoredWhenNoParserTakesIt) {
    auto& sim = addModem(1, QStringLiteral("1"));
    glo::ID_TAILORMADE.set(QStringLiteral("pxu"));
    startModem(1);
    // The same SMS is sent with the parser hidden and then with it in place. A different sender in
    // each pass keeps the two inbox counts apart.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "without parser" : "with parser");
        kiz::responders::setCustomerParserHiddenForTest(hidden);
        const QString number = hidden ? QStringLiteral("+628970") : QStringLiteral("+628971");
        sim.receiveSms(number.toStdString(), "regsrvpxu#08123");
        // The SMS leaves the modem in both passes, so this wait suits both. An inbox row would not
        // do, since the second pass expects none.
        ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }, 15s));
        EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where no_handphone = ? and pesan_sms = "
                                       "'regsrvpxu#08123'"),
                        {number}),
                  hidden ? 1 : 0);
    }
    // The switch belongs to the whole process, so later tests need the parser visible again.
    kiz::responders::setCustomerParserHiddenForTest(false);
    glo::ID_TAILORMADE.set({});
}

// A modem that takes an SMS and never answers may have sent it: the failure says so, and the
// next try sends it (a possible duplicate the log names).
TEST_F(modem_engine, ASendWithoutAnswerIsLoggedAsPossiblySent) {
    auto& sim = addModem(1);
    // The simulator still accepts the SMS, but its answer comes 1.5 seconds too late for the
    // engine.
    sim.setSendDelay(4500ms);  // past the three-second time-out
    // The log may already hold lines from earlier tests. Searching starts at its present size,
    // which is 0 if the file does not exist yet.
    const qint64 logStart = QFile(glo::LOG.get()).size();
    startModem(1);
    ASSERT_TRUE(connected(1));
    const long id = outboxRow(QStringLiteral("+628980"), QStringLiteral("tanpa jawaban"), 1);
    kiz::startDispatcher();
    // Opens the file anew at each poll, because the engine goes on writing to it. The row's id in
    // the text ties the line to this SMS.
    const auto logged = [&] {
        QFile f(glo::LOG.get());
        if (!f.open(QIODevice::ReadOnly)) return false;
        f.seek(logStart);
        return f.readAll().contains("Outbox id " + QByteArray::number(qlonglong(id)) +
                                    ": no answer after the SMS went to the modem; it may have been sent");
    };
    ASSERT_TRUE(waitFor(logged, 20s));
    // With the delay gone, the next try gets its answer in time and the row can move to sent.
    sim.setSendDelay(0ms);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from sent")) == 1; }, 30s));
    // Two messages at the modem for one row in sent: the unanswered try and the repeat.
    EXPECT_EQ(sim.sent().size(), 2u);
}

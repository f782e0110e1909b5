// The modem windows driven offscreen as a user would, against simulated modems.
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "common/glo_cache.h"
#include "common/glo_modem_forms.h"
#include "common/glo_scheduler.h"
#include "database/seed_data.h"
#include "modem/windows/modem_dialogs.h"
#include "modem/windows/modem_windows.h"
#include "modem/windows/thread_warning_windows.h"
#include "modem/windows/window_common.h"
#include "tests/modem/modem_windows_fixture.h"
#include "utility/vum.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

using test::waitFor;

// The dialog and the modem thread meet in the ATCOMMAND globals of the modem's number: the click
// hands over the command, the thread answers, and a later window tick shows the result.
TEST_F(ModemWindows, AtConsoleSendsACommandAndRefusesControlCharactersAndOffModems) {
    addModem(1);
    startModem(1);
    ASSERT_TRUE(connected(1));
    kiz::AtCommandDialog dlg(1);
    dlg.show();
    dlg.executeButton()->click();  // empty: nothing happens
    EXPECT_FALSE(dlg.busy());
    dlg.commandField()->setText(QStringLiteral("ATI"));
    dlg.executeButton()->click();
    // The button stays disabled while a command is under way, so a second click cannot overwrite
    // the one being served.
    EXPECT_FALSE(dlg.executeButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return !dlg.busy(); }));
    EXPECT_TRUE(dlg.answerBox()->toPlainText().contains(QStringLiteral("TAVO"))) << dlg.answerBox()->toPlainText().toStdString();
    // Both globals are emptied once the answer is shown, so neither the old command nor its result
    // is left for the next request.
    EXPECT_TRUE(glo::ATCOMMAND_STRING[1].get().isEmpty());
    EXPECT_TRUE(glo::ATCOMMAND_RESULT[1].get().isEmpty());
    EXPECT_TRUE(dlg.executeButton()->isEnabled());

    // Character 26 is Ctrl+Z, which ends the message text after AT+CMGS. Control characters are
    // refused before the dialog becomes busy, so nothing of the line reaches the modem.
    dlg.commandField()->setText(QStringLiteral("AT+CMGS=1") + QChar(26));
    dlg.executeButton()->click();
    EXPECT_FALSE(dlg.busy());
    EXPECT_TRUE(lastBox().contains(QStringLiteral("karakter kontrol")));

    kiz::AtCommandDialog off(3);
    // The modem is switched off after the dialog was built, which shows that the state is read at
    // the click. REQUEST staying 0 proves that no request was left behind for a thread that would
    // not serve it.
    glo::FILTER_MODEM[3].set(QStringLiteral("0"));
    off.commandField()->setText(QStringLiteral("ATI"));
    off.executeButton()->click();
    EXPECT_FALSE(off.busy());
    EXPECT_EQ(off.answerBox()->toPlainText(), QStringLiteral("Modem OFF."));
    EXPECT_EQ(glo::REQUEST[3].load(), 0);
}

TEST_F(ModemWindows, AtConsoleGivesUpWhenTheModemStaysBusy) {
    glo::FILTER_MODEM[4].set(QStringLiteral("2"));
    glo::REQUEST[4] = glo::REQ_SIGNAL;  // busy with other work, no thread serves it
    kiz::AtCommandDialog dlg(4);
    dlg.commandField()->setText(QStringLiteral("ATI"));
    dlg.executeButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return !dlg.busy(); }, 5000));
    EXPECT_EQ(dlg.answerBox()->toPlainText(), QStringLiteral("Timeout after 5 seconds"));
    // Giving up must leave the other work's request in place. Clearing or replacing it would lose
    // a job that the dialog does not own.
    EXPECT_EQ(glo::REQUEST[4].load(), glo::REQ_SIGNAL);
}

// Number and profile are filled from the network of the connected modem, which is why the test
// waits for the connection before it builds the dialog. With a number at hand the constructor
// sends by itself, so state() is already 1 without a click.
TEST_F(ModemWindows, UssdSendsTheOperatorsCodeThroughTheModemAndShowsItsAnswer) {
    auto& sim = addModem(1);
    sim.setUssdReply("*888#", "Sisa pulsa Rp 5000\naktif s/d 01-01-2027");
    startModem(1);
    ASSERT_TRUE(connected(1));
    kiz::UssdDialog dlg(QStringLiteral("1"));
    EXPECT_EQ(dlg.numberField()->text(), QStringLiteral("*888#"));
    EXPECT_EQ(dlg.profileBox()->currentData().toString(), QStringLiteral("Telkomsel"));
    EXPECT_EQ(dlg.state(), 1);  // sent at once
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return dlg.state() == 0; }));
    // The simulator answers with a bare line feed, and the dialog shows it as CR LF.
    EXPECT_EQ(dlg.resultText(), QStringLiteral("Sisa pulsa Rp 5000\r\naktif s/d 01-01-2027"));
    EXPECT_TRUE(dlg.okButton()->isEnabled());

    // Only what a USSD code holds can be typed.
    dlg.numberField()->clear();
    // Real key presses matter here, because a QLineEdit applies its validator to typing and not to
    // setText(). The quote and the semicolon are dropped one by one, and the rest still arrives in
    // order.
    QTest::keyClicks(dlg.numberField(), QStringLiteral("*12\";3#"));
    EXPECT_EQ(dlg.numberField()->text(), QStringLiteral("*123#"));
}

TEST_F(ModemWindows, UssdAnswerLinesEndWithCrLfAndAModemErrorIsNamed) {
    // Modem 6 has no thread: the test answers its requests as the thread would.
    glo::FILTER_MODEM[6].set(QStringLiteral("2"));
    // Each case gives the modem's answer, its error code and the text to be shown. In the third
    // case the error wins: the answer "apa saja" is replaced by the error message.
    const struct {
        const char* answer;
        const char* error;
        const char* shown;
    } cases[] = {{"Baris satu\nBaris dua", "", "Baris satu\r\nBaris dua"},
                 {"Satu baris", "", "Satu baris"},
                 {"apa saja", "5", "Error dalam berkomunikasi dengan modem."}};
    kiz::UssdDialog dlg(QStringLiteral("6"));
    for (const auto& c : cases) {
        dlg.numberField()->setText(QStringLiteral("*123#"));
        dlg.send();
        // The dialog hands over its request on a window tick, so events have to run before the
        // code can be looked up in USSD_STRING.
        ASSERT_TRUE(pumpUntil([] { return glo::REQUEST[6].load() == glo::REQ_USSD; }, 5000));
        EXPECT_EQ(glo::USSD_STRING[6].get(), QStringLiteral("*123#"));
        // These four values are set without running events in between, so the dialog's next tick
        // finds the answer, the error code and the completion mark together.
        glo::USSD_RESULT[6].set(QString::fromLatin1(c.answer));
        glo::ERRORCODE[6].set(QString::fromLatin1(c.error));
        glo::REQUEST[6] = 0;
        glo::REQUESTCOMPLETED[6] = glo::RES_USSD_DONE;
        ASSERT_TRUE(pumpUntil([&] { return dlg.state() == 0; }, 5000));
        EXPECT_EQ(dlg.resultText(), QString::fromLatin1(c.shown));
    }
}

TEST_F(ModemWindows, UssdWaitsForABusyModemAndGivesUpAfterThirtyTicks) {
    // Modem 5 is on but occupied by a signal request that no thread will finish, so the dialog can
    // do nothing but wait.
    glo::FILTER_MODEM[5].set(QStringLiteral("2"));
    glo::REQUEST[5] = glo::REQ_SIGNAL;
    kiz::UssdDialog dlg(QStringLiteral("5"));
    EXPECT_TRUE(dlg.numberField()->text().isEmpty());  // no network: no profile, nothing sent
    EXPECT_EQ(dlg.state(), 0);
    dlg.numberField()->setText(QStringLiteral("*123#"));
    dlg.send();
    // The waiting text is checked first because it is gone once the dialog gives up. Thirty ticks
    // of 20 ms take about 0.6 seconds; at the normal 1000 ms they would take 30 seconds and break
    // the limit below.
    ASSERT_TRUE(pumpUntil([&] { return dlg.statusText() == QStringLiteral("Modem sedang sibuk. Menunggu..."); }, 5000));
    ASSERT_TRUE(pumpUntil([&] { return dlg.state() == 0; }, 10000));
    EXPECT_EQ(dlg.resultText(), QStringLiteral("Maaf, tidak ada hasil, coba ulangi sekali lagi."));

    // The checks of "OK".
    glo::FILTER_MODEM[5].set(QStringLiteral("0"));
    dlg.send();
    EXPECT_EQ(lastBox(), QStringLiteral("Modem OFF.\r\nSilahkan pilih modem yang lain."));
    glo::FILTER_MODEM[5].set(QStringLiteral("2"));
    dlg.numberField()->clear();
    dlg.send();
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("Anda belum memberikan Nomor")));
}

TEST_F(ModemWindows, InformationTextCoversEverySlot) {
    glo::FILTER_MODEM[2].set(QStringLiteral("2"));
    // The trailing blanks are deliberate: the description line must join operator and number with
    // a single blank.
    glo::OPERATOR_MODEM[2].set(QStringLiteral("Telkomsel   "));
    glo::MODEM_OWNNUMBER[2].set(QStringLiteral("0812345"));
    glo::MODEM_NETWORK[2].set(QStringLiteral("51010"));
    // -1 means that no value is known. It must come out as words, "None" for the battery and "Not
    // Detectable" for the signal further down, and not as -1%.
    glo::MODEM_BATTERY[2] = -1;
    glo::MODEM_SIGNAL[2] = 70;
    glo::MODEM_SIGNALDB[2] = -73;
    const QString text = kiz::modemInformationText();
    // The separator stands between blocks and not after the last one, so splitting by it gives
    // exactly MAX_MODEM parts. Blocks count from 0 and modems from 1, so blocks[1] is modem 2, the
    // one set up above.
    const QStringList blocks = text.split(QStringLiteral("\r\n") + QString(47, '-') + QStringLiteral("\r\n"));
    ASSERT_EQ(blocks.size(), glo::MAX_MODEM);
    EXPECT_EQ(blocks[0], QStringLiteral("Modem ke-1 OFF"));
    EXPECT_EQ(blocks[15], QStringLiteral("Modem ke-16 OFF"));
    const QStringList lines = blocks[1].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], QStringLiteral("Deskripsi       : Telkomsel 0812345"));
    EXPECT_EQ(lines[7], QStringLiteral("GSM Network     : Telkomsel(51010)"));
    EXPECT_EQ(lines[9], QStringLiteral("Battery Level   : None"));
    EXPECT_EQ(lines[10], QStringLiteral("Signal Strength : 70% / -73dBm"));
    glo::MODEM_SIGNAL[2] = -1;
    EXPECT_TRUE(kiz::modemInformationText().contains(QStringLiteral("Signal Strength : Not Detectable")));
}

// Nothing is stored for modem 3, so the form falls back to standard serial values and says so in a
// notice. The port has no standard value and stays empty, which the first save then runs into.
TEST_F(ModemWindows, ConfigurationFormFillsStandardValuesAndChecksThePort) {
    glo::FILTER_MODEM[3].set(QStringLiteral("0"));
    kiz::ModemConfigForm form(3, false);
    EXPECT_EQ(form.baudBox()->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(form.dataBitsBox()->currentText(), QStringLiteral("8"));
    EXPECT_EQ(form.stopBitsBox()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.parityBox()->currentText(), QStringLiteral("None"));
    EXPECT_EQ(form.flowBox()->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(form.portBox()->currentText().isEmpty());
    EXPECT_TRUE(form.inboxBox()->isChecked());
    EXPECT_TRUE(form.defaultsApplied());
    EXPECT_FALSE(form.defaultsNotice()->isHidden());

    // Message A: a modem that is on needs a port.
    form.roleBox()->setCurrentIndex(form.roleBox()->findData(QStringLiteral("1")));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(lastBox().contains(QStringLiteral("Nomor Port tidak boleh kosong.")));
    // The check comes before any writing: a refused save must not leave the new role in the
    // configuration while the port is missing.
    EXPECT_TRUE(GET_KONFIGURASI_TAVO(QStringLiteral("FILMODEM3")).isEmpty());

    // Message B: the same device under another name names the first modem that has it.
    const auto dir = std::filesystem::temp_directory_path() / ("mw21_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto device = dir / "ttyUSB7";
    const auto link = dir / "usb-Modem_if00";
    { std::ofstream(device.string()) << ""; }
    // create_symlink throws when the name already exists, so a link left over from an aborted run
    // is removed first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
    // Modem 5 gets the device before modem 1, yet the message has to name modem 1: the lowest
    // number counts, not the order of assignment. The form holds the link's path, so comparing the
    // path texts alone would miss the clash.
    glo::MODEM_PORT[5].set(QString::fromStdString(device.string()));
    glo::MODEM_PORT[1].set(QString::fromStdString(device.string()));
    form.portBox()->setEditText(QString::fromStdString(link.string()));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("Port yang diterapkan sudah digunakan pada modem ke 1.\r\n"))) << lastBox().toStdString();
    std::filesystem::remove_all(dir);
}

// Modem 1 keeps its serial settings under keys without a number, such as PORT and BRATE, while its
// role, own number and pauses use keys ending in 1. Mixing up the two forms would make the modem
// start with other settings than those saved.
TEST_F(ModemWindows, SavingModemOneWritesBareSerialKeysAndSwitchingOnStartsTheThread) {
    auto& sim = addModem(1, QStringLiteral("0"));
    glo::TMP_FILTER_MODEM[1].set(QStringLiteral("0"));
    UPDATE_KONFIGURASI_TAVO(QStringLiteral("PORT"), QString());
    kiz::ModemConfigForm form(1, true);
    form.portBox()->setEditText(QString::fromStdString(sim.portPath()));
    form.roleBox()->setCurrentIndex(form.roleBox()->findData(QStringLiteral("2")));
    form.pauseSecondsField()->setText(QStringLiteral("30"));
    form.pauseCountField()->setText(QStringLiteral("10"));
    form.ownNumberField()->setText(QStringLiteral("08123"));
    ASSERT_TRUE(form.save()) << lastBox().toStdString();
    // This loop looks at the success flag of the read alone; the values of PORT and BRATE are
    // compared just below.
    for (const char* key : {"PORT", "BRATE", "DBITS", "PARITY", "FLWCTRL", "SBITS"}) {
        bool ok = false;
        GET_KONFIGURASI_TAVO(QString::fromLatin1(key), &ok);
        EXPECT_TRUE(ok) << key;
    }
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("PORT")), QString::fromStdString(sim.portPath()));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("BRATE")), QStringLiteral("115200"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("FILMODEM1")), QStringLiteral("2"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("OWNNUM1")), QStringLiteral("08123"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("TUNDADTK1")), QStringLiteral("30"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("TUNDASMS1")), QStringLiteral("10"));
    // Saving also updates the values in memory, so the pause of 30 seconds applies without a
    // restart, and TMP_FILTER_MODEM follows the new role.
    EXPECT_EQ(glo::MODEM_KIRIM_TUNDA_DETIK[1].load(), 30);
    EXPECT_EQ(glo::TMP_FILTER_MODEM[1].get(), QStringLiteral("2"));
    EXPECT_TRUE(connected(1));

    // Switching it off sends the disconnect request.
    kiz::ModemConfigForm off(1, true);
    off.roleBox()->setCurrentIndex(off.roleBox()->findData(QStringLiteral("0")));
    ASSERT_TRUE(off.save());
    EXPECT_EQ(glo::FLAG_MODEM_REQUEST_DISCONNECT[1].load(), 1);
    // The modem thread does the disconnecting after save() has returned, so the test has to wait
    // for it. No window is involved, which is why waitFor is enough and no events are pumped.
    EXPECT_TRUE(waitFor([] { return glo::MODEM_CONNECTED[1].load() == 0; }, std::chrono::seconds(20)));
}

// Adds the confirmed path through the dialog. run() copies the number on display into the field,
// confirms, and pumps events until the delete, which goes on after confirm() returns, has ended.
// Success or failure is left for the test to check.
class DeleteAll : public ModemWindows {
protected:
    static void run(kiz::DeleteAllDialog& dlg) {
        dlg.numberField()->setText(dlg.shownNumber());
        dlg.confirm();
        pumpUntil([&] { return !dlg.running(); });
    }
};

TEST_F(DeleteAll, AWrongNumberIsRefusedAndANewOneDrawn) {
    kiz::DeleteAllDialog dlg(QStringLiteral("draft"), QStringLiteral("Hapus Draft"), false);
    const QString first = dlg.shownNumber();
    // A leading zero keeps the numeric value and changes the text: if 1234 is shown, 01234 is
    // typed. The refusal shows that the two are compared as text.
    dlg.numberField()->setText(QStringLiteral("0") + first);
    dlg.confirm();
    EXPECT_EQ(dlg.statusText(), QStringLiteral("Nomor Tidak Sama. Ulangi lagi."));
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_FALSE(dlg.running());
}

TEST_F(DeleteAll, ARefusedNumberShowsNoBusyBarAndCutsNoText) {
    kiz::DeleteAllDialog dlg(QStringLiteral("draft"), QStringLiteral("Hapus Draft"), false);
    dlg.show();
    QApplication::processEvents();
    dlg.numberField()->setText(QStringLiteral("0") + dlg.shownNumber());
    dlg.confirm();
    // The refusal text changes the layout, and Qt applies that through events, so they have to run
    // before the heights are measured.
    QApplication::processEvents();
    EXPECT_FALSE(dlg.findChild<QProgressBar*>()->isVisible()) << "busy while nothing runs";
    for (QLabel* l : dlg.findChildren<QLabel*>()) {
        if (!l->isVisible()) continue;
        // A wrapped label needs a height that depends on its width, so its size hint would be the
        // wrong measure; for a label without wrapping the size hint is right.
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_GE(l->height(), needed) << l->text().toStdString();
    }
}

// Deleting contacts has to carry along what depends on them: the links in kontak_grup and the
// counter in grup, which goes from 2 to 0. Deleting the outbox also has to clear the ids already
// handed to modems.
TEST_F(DeleteAll, EachKeyEmptiesItsTablesAndRaisesItsFlag) {
    ASSERT_TRUE(dbExec("insert into kontak (id_kontak, nama_kontak, no_handphone) values (1, 'A', '0811'), (2, 'B', '0812')"));
    ASSERT_TRUE(dbExec("insert into grup (id_grup, nama_grup, jum_kontak) values (1, 'G', 2)"));
    ASSERT_TRUE(dbExec("insert into kontak_grup (id_kontak, id_grup) values (1, 1), (2, 1)"));
    outboxRow("0811", "x", 1);
    const struct {
        const char* key;
        const char* table;
        glo::Flag* flag;
    } cases[] = {{"kontak", "kontak", &glo::FLAG_KONTAK_REFRESH},
                 {"outbox", "outbox", &glo::FLAG_OUTBOX_REFRESH},
                 {"inbox", "inbox", &glo::FLAG_INBOX_REFRESH},
                 {"template", "template", &glo::FLAG_TEMPLATE_REFRESH}};
    // Puts outbox id 77 into modem 1's list. After the outbox is emptied this place must read 0,
    // or the modem would hold on to a row that no longer exists.
    ASSERT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 77, 1, QString()), 1);
    for (const auto& c : cases) {
        *c.flag = 0;
        // The flag was just cleared, so the 1 found afterwards comes from this dialog and not from
        // an earlier case or the set-up.
        kiz::DeleteAllDialog dlg(QString::fromLatin1(c.key), QStringLiteral("x"), false);
        run(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.key;
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + c.table), 0) << c.key;
        EXPECT_EQ(c.flag->load(), 1) << c.key;
    }
    EXPECT_EQ(count("select count(*) from kontak_grup"), 0);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 1"), 0);
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 0);
    // The flag for emptying the whole outbox must be down again at the end, as it would otherwise
    // outlast the delete it belongs to.
    EXPECT_EQ(glo::FLAG_HAPUS_OUTBOX_ALL.load(), 0);
}

// A dialog closed by the program's end while its delete runs waits for the delete: nothing
// runs on into the exit.
TEST_F(DeleteAll, ADialogGoneDuringItsDeleteWaitsForIt) {
    // The seq_1_to_60000 table comes from MariaDB's sequence engine. That many rows keep the
    // delete busy long enough for running() still to be true after confirm().
    ASSERT_TRUE(dbExec("insert into inbox (no_handphone, pesan_sms) select '0811', 'x' from seq_1_to_60000"));
    auto* dlg = new kiz::DeleteAllDialog(QStringLiteral("inbox"), QStringLiteral("x"), false);
    dlg->numberField()->setText(dlg->shownNumber());
    dlg->confirm();
    ASSERT_TRUE(dlg->running());
    // The count follows at once, without pumping or waiting, so it can be 0 just because the
    // destructor blocks until the delete has finished.
    delete dlg;
    EXPECT_EQ(count("select count(*) from inbox"), 0);
}

// Dropping the table makes the delete fail for certain. Raising the refresh flag would announce a
// change that did not happen, and the button has to work again so that the user can retry.
TEST_F(DeleteAll, AFailingDeleteShowsTheErrorSetsNoFlagAndStaysOpen) {
    ASSERT_TRUE(dbExec("drop table spam"));
    glo::FLAG_SPAM_REFRESH = 0;
    kiz::DeleteAllDialog dlg(QStringLiteral("spam"), QStringLiteral("x"), false);
    run(dlg);
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(glo::FLAG_SPAM_REFRESH.load(), 0);
    EXPECT_FALSE(lastBox().isEmpty());
    EXPECT_TRUE(dlg.deleteButton()->isEnabled());
}

TEST_F(ModemWindows, ModemListEditsOnlyASelectedModemAndRefusesABalanceCheckOfAnOffModem) {
    glo::FILTER_MODEM[2].set(QStringLiteral("0"));
    kiz::ModemListWindow w(false);
    EXPECT_EQ(w.list()->rowCount(), glo::MAX_MODEM);
    // 0 stands for no selection, which is possible because modems count from 1. Without a
    // selection the balance check does nothing and shows no box, whereas an unusable modem gets an
    // explanation.
    EXPECT_EQ(w.selectedModem(), 0);
    w.balanceCheck();
    EXPECT_TRUE(boxes.empty());
    // Rows count from 0, so row 1 is modem 2, the one switched off above.
    w.list()->selectRow(1);
    EXPECT_EQ(w.selectedModem(), 2);
    w.balanceCheck();
    EXPECT_EQ(lastBox(), QStringLiteral("Cek Pulsa tidak dapat dilakukan.\r\nSeting Modem yang dipilih dalam kondisi OFF."));
}

TEST_F(ModemWindows, ModemListClosedByTheProgramExitWhileAFormIsOpenIsNotTouchedAfterwards) {
    // The program's shut-down closes the list (deleted on close) inside the form's modal loop.
    auto* w = new kiz::ModemListWindow(false);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // A QPointer turns null when its object is deleted, so it can be asked about the window after
    // w itself has become a dangling pointer.
    QPointer<kiz::ModemListWindow> list(w);
    w->list()->selectRow(0);
    // The timer has to be set before editSelected(), because that call does not return until the
    // form's modal loop ends. The close therefore happens inside the loop, and editSelected() must
    // not use the list's members after it.
    QTimer::singleShot(100, [list] {
        glo::FLAG_EXIT_PROGRAM = 1;
        if (list) list->close();
    });
    w->editSelected();
    pumpUntil([&] { return list.isNull(); }, 3000);
    EXPECT_TRUE(list.isNull());
    // The exit flag is global and open windows react to it, so leaving it set would close the
    // windows of later tests.
    glo::FLAG_EXIT_PROGRAM = 0;
}

}  // namespace
}  // namespace tavo

namespace tavo {
namespace {

// The table key and the "1" may change places while the title stays in the middle. Both orders
// must open the same dialog and empty the same table.
TEST_F(DeleteAll, OpensByNameWithTheArgumentsInEitherOrder) {
    kiz::registerModemWindows();
    for (const QStringList& args : {QStringList{"template", "Hapus Template", "1"}, QStringList{"1", "Hapus Template", "template"}}) {
        ASSERT_TRUE(dbExec("insert into template (id_template, pesan_sms) values (1, 'x')")) ;
        ASSERT_TRUE(openWindow(QStringLiteral("MSG_DELETE_ALL"), args));
        kiz::DeleteAllDialog* dlg = nullptr;
        // openWindow() returns no pointer, so the dialog is looked up among the top-level widgets.
        // Asking for a visible one passes over a dialog that is closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<kiz::DeleteAllDialog*>(w); d && d->isVisible()) dlg = d;
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Hapus Template"));
        QPointer<kiz::DeleteAllDialog> open(dlg);  // deleted when it closes
        dlg->numberField()->setText(dlg->shownNumber());
        dlg->confirm();
        pumpUntil([&] { return !open; });
        EXPECT_TRUE(open.isNull());
        EXPECT_EQ(count("select count(*) from template"), 0) << args.join(',').toStdString();
        // The registry entry of window 18 can outlast the dialog for a moment. Waiting for 0 lets
        // the second round start without an entry from the first.
        pumpUntil([] { return IS_RUNNING_WINDOW(18) == 0; }, 3000);
    }
}

}  // namespace
}  // namespace tavo

namespace tavo {
namespace {

TEST_F(ModemWindows, ThreadListShowsADialogWithinATickAndTheWarningRegistersOnlyWhenAsked) {
    kiz::ThreadListWindow list;
    list.show();
    // The list may already hold other entries, so the test compares with this count and not with a
    // fixed number.
    const int before = list.list()->rowCount();
    // Created on the heap so that the test can choose the moment of its end: the destructor has to
    // take the entry for 137 out of the registry at once, while the list follows on a later tick.
    auto* warning = new kiz::ModemErrorWarning(true);
    const long id = IS_RUNNING_WINDOW(137);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(pumpUntil([&] { return list.list()->rowCount() == before + 1; }, 3000));
    bool shown = false;
    // The position of the new row is not fixed, so the row is found by the registry id in column
    // 0; shown guards against a loop that matches nothing and so checks nothing.
    for (int r = 0; r < list.list()->rowCount(); ++r)
        if (list.list()->item(r, 0)->text() == QString::number(id)) {
            shown = true;
            EXPECT_EQ(list.list()->item(r, 1)->text(), QStringLiteral("137"));
            EXPECT_EQ(list.list()->item(r, 3)->text(), QStringLiteral("0"));
        }
    EXPECT_TRUE(shown);
    delete warning;
    EXPECT_EQ(IS_RUNNING_WINDOW(137), 0);
    ASSERT_TRUE(pumpUntil([&] { return list.list()->rowCount() == before; }, 3000));

    // With false the warning works as a plain window, and the registry must know nothing of it
    // even while it exists.
    kiz::ModemErrorWarning unregistered(false);
    EXPECT_EQ(IS_RUNNING_WINDOW(137), 0);
    // Both close when the program exits.
    unregistered.show();
    // Nobody calls close() here: both windows have to notice the flag on their own ticks, which
    // run while pumpUntil waits. The flag is lowered again for the tests that follow.
    glo::FLAG_EXIT_PROGRAM = 1;
    EXPECT_TRUE(pumpUntil([&] { return !unregistered.isVisible() && !list.isVisible(); }, 3000));
    glo::FLAG_EXIT_PROGRAM = 0;
}

}  // namespace
}  // namespace tavo

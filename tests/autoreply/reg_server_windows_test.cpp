// The registration settings and forward-server windows driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "autoreply/windows/af_server_window.h"
#include "autoreply/windows/reg_window.h"
#include "autoreply/windows/rule_form.h"
#include "tests/autoreply/windows_fixture.h"
#include "utility/date_numbers.h"
#include "utility/window_open.h"

namespace tavo::test {
namespace {

using lomitar::AfServerWindow;
using lomitar::RegWindow;

// The 24 setting ids one save of RegWindow must leave in konfigurasi_tavo. The comparison sorts
// this list first, so its order is free, but a new id here also needs the row count of 24 in the
// save test raised.
const char* const kRegKeys[] = {"REGAKTIF",    "REGTGLAWL",    "REGTGLAKH",    "REGJAMAWL",  "REGJAMAKH",  "REGFORDAF",
                                "REGSMSINTV",  "REGSMSFORT",   "REGSMSFOR",    "REGSMSNOGRUP", "REGSMSNOCITY", "REGARJLN",
                                "REGAFJLN",    "REGMDMKRM",    "REGSKIPJAM",   "REGBATASJAM", "UREGFORMTV", "UREGFORMV",
                                "UREGKONTDAF", "UREGMOVGRUP",  "UREGIDGRUP",   "UREGARJLN",  "UREGAFJLN",  "REGMDMKRMTER"};

// Globals outlive a test, so SetUp empties the format and turns the move-on-UNREG option off ("T",
// group 0) before a window reads them.
class autoreplyRegWindows : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        glo::REG_FORMAT_PENDAFTARAN.set({});
        glo::UNREG_ID_GRUP = 0;
        glo::UNREG_PINDAHKAN_KE_GRUP.set(QStringLiteral("T"));
    }
    void TearDown() override {
        lomitar::setRuleFormPickers({}, {});
        WindowsTest::TearDown();
    }
    // Picks an entry as a user would. Qt emits textActivated for user choices and not for
    // setCurrentIndex, so the signal is emitted by hand. A missing entry fails the test, but the
    // ASSERT returns from this helper alone and the caller runs on.
    static void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->textActivated(text);
    }
};

// With no stored format the box has no selection (-1), and save() must stop there with one message
// and no row written. The default period runs from today 00:00:00 to the last second of next year:
// opened in 2024, it ends on 31-12-2025 at 23:59:59.
TEST_F(autoreplyRegWindows, FirstOpenShowsTheDefaultPeriodAndAsksForTheFormatFirst) {
    RegWindow w;
    const QDate today = clock::now().date();
    EXPECT_EQ(w.firstDate()->date(), today);
    EXPECT_EQ(w.lastDate()->date(), QDate(today.year() + 1, 12, 31));
    EXPECT_EQ(w.firstTime()->time(), QTime(0, 0, 0));
    EXPECT_EQ(w.lastTime()->time(), QTime(23, 59, 59));
    EXPECT_EQ(w.formatBox()->currentIndex(), -1);
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Pilih format pendaftaran terlebih dahulu.")});
    EXPECT_EQ(settingRows(), 0);
}

// Blanks the six replies together, then fills them one by one. Each save may report just the first
// reply still blank, which pins the order of the checks as well as their texts.
TEST_F(autoreplyRegWindows, ChecksComeInThePartsOrder) {
    RegWindow w;
    choose(w.formatBox(), QStringLiteral("REG#<GRUP>#<NAMA>#<KOTA>"));
    EXPECT_EQ(w.exampleLabel()->text(), QStringLiteral("Contoh : REG#Marketing#Arief Setya Nugraha#Karangsari"));
    struct Step {
        RegWindow::Reply emptied;  // emptied before the save
        const char* message;
    } steps[] = {{RegWindow::GroupWrong, "SMS balasan jika Grup tidak terdaftar harap diisi."},
                 {RegWindow::CityWrong, "SMS balasan jika Kota tidak terdaftar harap diisi."},
                 {RegWindow::FormatWrong, "SMS balasan jika format pendaftaran tidak valid harap diisi."},
                 {RegWindow::FormatRight, "SMS balasan jika format pendaftaran valid harap diisi."},
                 {RegWindow::UnregFail, "SMS balasan untuk UNREG jika tidak valid harap diisi."},
                 {RegWindow::UnregOk, "SMS balasan untuk UNREG jika valid harap diisi."}};
    // Two spaces rather than nothing: a reply made of blanks must count as empty.
    for (const Step& s : steps) w.reply(s.emptied)->setPlainText(QStringLiteral("  "));
    for (const Step& s : steps) {
        // Drops the boxes of earlier saves, so messages() holds what this save alone showed.
        boxes.clear();
        EXPECT_FALSE(w.save());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(s.message)});
        w.reply(s.emptied)->setPlainText(QStringLiteral("ok"));
    }
    // The move option without a group is reported last, once the six replies are filled.
    w.moveBox()->setChecked(true);
    boxes.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Opsi \"Pindahkan UNREG ke Grup\" dicentang namun Grup belum "
                                                     "ditentukan.\r\nPilih Grup terlebih dahulu, lihat pada Tab Seting UNREG.")});
    // Seven refused saves so far, and none may have written a part of the settings.
    EXPECT_EQ(settingRows(), 0);
    // "REG#<NAMA>" needs neither the group nor the city reply.
    w.moveBox()->setChecked(false);
    w.reply(RegWindow::GroupWrong)->clear();
    w.reply(RegWindow::CityWrong)->clear();
    choose(w.formatBox(), QStringLiteral("REG#<NAMA>"));
    EXPECT_TRUE(w.save());
}

// Runs the save once for each way of choosing the reply modem and checks the table and the live
// globals together, since a save has to update both.
TEST_F(autoreplyRegWindows, SaveWritesTheKeysInOrderWithTheChannel) {
    // The group has to exist before the window is built, so that entry 0 of its group box is group
    // 7.
    cachedGroup(7, QStringLiteral("Keluar"));
    struct Case {
        bool same;
        std::vector<const char*> picks;  // modem list choices in turn
        // Same modem gives 9902, "Otomatis" 9901 and "Modem 3" the number 3. In the last case
        // "Masking" is picked after "Modem 2" and 2 is still stored, so the masking choice is not
        // accepted and the earlier one stands.
        const char* channel;             // REGMDMKRMTER
    } cases[] = {{true, {}, "9902"}, {false, {"Otomatis"}, "9901"}, {false, {"Modem 3"}, "3"},
                 {false, {"Modem 2", "Masking"}, "2"}};
    for (const Case& c : cases) {
        // Emptied for each case so that the 24 rows counted below come from this save. The globals
        // are not reset and carry over from the case before.
        exec(QStringLiteral("delete from konfigurasi_tavo"));
        boxes.clear();
        RegWindow w;
        choose(w.formatBox(), QStringLiteral("REG#<NAMA>#<KOTA>"));
        (c.same ? w.sameModemRadio() : w.fixedModemRadio())->setChecked(true);
        for (const char* p : c.picks) choose(w.channelBox(), QString::fromUtf8(p));
        // The note has text just when the last pick is "Otomatis". empty() is tested first because
        // back() on an empty vector is undefined, and QByteArray makes the comparison go by
        // content instead of by pointer.
        EXPECT_EQ(w.noteLabel()->text().isEmpty(), c.picks.empty() || QByteArray(c.picks.back()) != "Otomatis");
        w.activeBox()->setChecked(true);
        w.firstDate()->setDate(QDate(2024, 1, 1));
        w.lastTime()->setTime(QTime(18, 0, 0));
        w.moveBox()->setChecked(true);
        w.groupBox()->setCurrentIndex(0);
        w.hoursBox()->setValue(3);
        w.reply(RegWindow::FormatRight)->setPlainText(QStringLiteral("Terima kasih <NAMA>"));
        ASSERT_TRUE(w.save()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Seting telah disimpan.")});
        EXPECT_EQ(settingRows(), 24);
        EXPECT_EQ(stored(QStringLiteral("REGMDMKRMTER")), QString::fromUtf8(c.channel)) << c.picks.size();
        EXPECT_EQ(glo::REG_MODEM_TERTENTU.load(), QString::fromUtf8(c.channel).toLong());
        EXPECT_EQ(stored(QStringLiteral("REGMDMKRM")), c.same ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(stored(QStringLiteral("REGAKTIF")), QStringLiteral("Y"));
        EXPECT_EQ(glo::REG_AKTIFKAN.get(), QStringLiteral("Y"));
        // Dates are stored as the decimal text of dateToNumber, not as a formatted date.
        EXPECT_EQ(stored(QStringLiteral("REGTGLAWL")), QString::number(dateToNumber(QDate(2024, 1, 1))));
        EXPECT_EQ(glo::REG_JAM_BERLAKU_AKHIR.load(), timeToNumber(QTime(18, 0, 0)));
        // The box was set to index 0, yet 7 is stored: the setting holds the group's id, not its
        // position in the list.
        EXPECT_EQ(stored(QStringLiteral("UREGIDGRUP")), QStringLiteral("7"));
        EXPECT_EQ(glo::UNREG_ID_GRUP.load(), 7);
        EXPECT_EQ(glo::REG_BALASAN_REG_FORMAT_VALID.get(), QStringLiteral("Terima kasih <NAMA>"));
        EXPECT_EQ(glo::REG_BATASAN_JAM_SKIP_IF_SENT.load(), 3);
    }
    // Every key of the window, nothing else.
    QStringList keys;
    // Looks at the rows of the last case, as the table was emptied before it. The ids are plain
    // capital letters, so the database order and QStringList::sort agree.
    for (const Row& r : dbSelect(QStringLiteral("select id_config from konfigurasi_tavo order by id_config")))
        keys << r[0].toString();
    QStringList expected;
    for (const char* k : kRegKeys) expected << QString::fromLatin1(k);
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST_F(autoreplyRegWindows, VariabelActsOnTheLastFocusedReplyOfItsOwnTab) {
    RegWindow w;
    w.show();
    QPlainTextEdit* group = w.reply(RegWindow::GroupWrong);
    group->setPlainText(QStringLiteral("Grup salah"));
    // Sent straight to the reply field, so the test does not depend on the offscreen window
    // becoming active. sendEvent delivers at once and does not take ownership, which is why a
    // local event is fine.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(group, &in);
    QTextCursor c = group->textCursor();
    // Position 5 lies just after "Grup ", so the placeholder lands before "salah". The name is
    // passed in lower case and comes out as <NAMA>.
    c.setPosition(5);
    group->setTextCursor(c);
    w.insertPlaceholder(2, QStringLiteral("nama"));  // the UNREG tab's button: nothing
    EXPECT_EQ(group->toPlainText(), QStringLiteral("Grup salah"));
    w.insertPlaceholder(1, QStringLiteral("nama"));
    EXPECT_EQ(group->toPlainText(), QStringLiteral("Grup <NAMA>salah"));
}

// A choice in the format box stays inside the window until save(): leaving with "Keluar" must
// touch neither the table nor the global.
TEST_F(autoreplyRegWindows, ExitWritesNothing) {
    RegWindow w;
    w.show();
    choose(w.formatBox(), QStringLiteral("REG#<NAMA>"));
    click(&w, QStringLiteral("Keluar"));
    EXPECT_EQ(settingRows(), 0);
    EXPECT_EQ(glo::REG_FORMAT_PENDAFTARAN.get(), QString());
}

// The second open has to succeed too, but without adding another record of kind 132.
TEST_F(autoreplyRegWindows, OpenedTwiceThroughTheTableIsOneWindow) {
    ASSERT_TRUE(openWindow(QStringLiteral("SETING_REG"), {QStringLiteral("1")}));
    ASSERT_TRUE(openWindow(QStringLiteral("SETING_REG"), {QStringLiteral("1")}));
    int rows = 0;
    for (const auto& r : threadRecords()) rows += r.KIND == 132;
    EXPECT_EQ(rows, 1);
}

// A registration format saved in the window decides the reply to the next REG.
TEST_F(autoreplyRegWindows, SavedFormatDecidesTheNextRegistration) {
    RegWindow w;
    choose(w.formatBox(), QStringLiteral("REG#<NAMA>"));
    w.activeBox()->setChecked(true);
    w.reply(RegWindow::FormatRight)->setPlainText(QStringLiteral("Selamat datang"));
    // With the same-modem choice the reply leaves on the modem that received the SMS, so the 2
    // passed to PROSES_REG_UNREG below comes back as the outbox channel.
    w.sameModemRadio()->setChecked(true);
    w.firstDate()->setDate(QDate(2024, 1, 1));
    ASSERT_TRUE(w.save());
    PROSES_REG_UNREG(QStringLiteral("REG#Budi"), QStringLiteral("+628111"), QStringLiteral("REG#"), 2);
    const auto out = outbox();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("Selamat datang"));
    EXPECT_EQ(out[0].channel, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak where nama_kontak = 'Budi'")), 1);
}

class autoreplyServerWindow : public WindowsTest {
protected:
    void TearDown() override {
        // The picker set in the first test refers to that test's local vector, which is gone by
        // now, so it must not stay installed for a later window.
        lomitar::setRuleFormPickers({}, {});
        WindowsTest::TearDown();
    }
};

TEST_F(autoreplyServerWindow, PickerKeepsTheContactWhenCancelledAndSaveIsOnce) {
    contact(4, QStringLiteral("Server"), QStringLiteral("+628100"));
    contact(5, QStringLiteral("Server 2"), QStringLiteral("+628200"));
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 4;
    // The first click picks contact 5, the second returns 0, which stands for a cancelled picker
    // and must leave contact 5 in place. A third click would read from an empty vector.
    std::vector<long> picks{5, 0};
    lomitar::setRuleFormPickers({}, [&] { long id = picks.front(); picks.erase(picks.begin()); return id; });
    AfServerWindow w;
    EXPECT_EQ(w.numberField()->text(), QStringLiteral("+628100"));
    click(&w, QStringLiteral("cari kontak"));
    EXPECT_EQ(w.numberField()->text(), QStringLiteral("+628200"));
    click(&w, QStringLiteral("cari kontak"));
    EXPECT_EQ(w.contactId(), 5);
    w.enableBox()->setChecked(false);
    w.anySenderBox()->setChecked(true);
    w.mustBeContactBox()->setChecked(true);
    click(&w, QStringLiteral("Simpan"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Seting telah disimpan.")});
    EXPECT_FALSE(w.saveButton()->isEnabled());
    // A cleared enable box is written as "T", not left out, and the target is stored as the
    // contact id 5 instead of its phone number.
    const std::pair<const char*, const char*> expected[] = {
        {"AKTAFGBL", "T"}, {"AFGKNTGRP", "K"}, {"AFKDKONTAK", "5"}, {"AFNMRHRSTDF", "Y"}};
    for (const auto& [k, v] : expected) EXPECT_EQ(stored(QLatin1String(k)), QLatin1String(v)) << k;
    EXPECT_EQ(settingRows(), 4);
    EXPECT_EQ(glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK.load(), 5);
    EXPECT_EQ(glo::AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP.get(), QStringLiteral("K"));
    EXPECT_EQ(glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.get(), QStringLiteral("T"));
}

// Contact 99 does not exist, so its number stays blank. Dropping the table then makes the write
// fail: save() must return false, show no success message and leave the button enabled for another
// try.
TEST_F(autoreplyServerWindow, DeletedContactShowsNoNumberAndFailedWriteKeepsSaveEnabled) {
    glo::AUTO_FORWARD_GLOBAL_KODE_KONTAK = 99;
    AfServerWindow w;
    EXPECT_TRUE(w.numberField()->text().isEmpty());
    exec(QStringLiteral("drop table konfigurasi_tavo"));
    EXPECT_FALSE(w.save());
    EXPECT_TRUE(w.saveButton()->isEnabled());
    EXPECT_FALSE(messages().contains(QStringLiteral("Seting telah disimpan.")));
}

}  // namespace
}  // namespace tavo::test

// The auto-reply settings window and its contact form driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include "autoreply/windows/auto_reply_window.h"
#include "autoreply/windows/rule_form.h"
#include "common/glo_settings.h"
#include "tests/autoreply/windows_fixture.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::test {
namespace {

using lomitar::AutoReplyWindow;
using lomitar::ReplyRuleForm;

// Works AutoReplyWindow and ReplyRuleForm offscreen and checks what reaches the settings and the
// contact rules. The form edits a list of rows in memory, and the window's save writes the
// settings and rewrites the stored rules from that list; deleting a rule takes effect at once.
// Refused and failed saves must leave the stored data as it was. The contact picker is a shared
// hook, so TearDown clears it after each test.
class autoreplyReplyWindow : public WindowsTest {
protected:
    void TearDown() override {
        lomitar::setRuleFormPickers({}, {});
        WindowsTest::TearDown();
    }
};

TEST_F(autoreplyReplyWindow, SaveStoresItsKeysAndReplacesTheContactRules) {
    contact(3, QStringLiteral("Budi"), QStringLiteral("+628111234567"));
    contact(4, QStringLiteral("Ani"), QStringLiteral("+62822"));
    // Ani's rule is there from the start and must come through every rewrite unchanged.
    exec(QStringLiteral("insert into kontak_auto_reply values(4, 'lama', 0)"));
    lomitar::setRuleFormPickers({}, [] { return 3L; });
    // The flag selects the modem radio, pick is the channel entry to choose or empty to leave the
    // box alone, and fixed is the value expected in ARMDMKE.
    struct Case {
        bool same;
        const char* pick;
        const char* fixed;
    } cases[] = {{true, "", "9902"}, {false, "Masking", "9903"}, {false, "Modem 4", "4"}};
    // Each round opens a new window on what the round before has saved, so loading is tested along
    // with saving.
    for (const Case& c : cases) {
        AutoReplyWindow w;
        w.globalText()->setPlainText(QStringLiteral("Terima kasih <NAMA>"));
        w.globalSwitch()->setChecked(true);
        w.contactSwitch()->setChecked(true);
        (c.same ? w.sameModemRadio() : w.fixedModemRadio())->setChecked(true);
        if (*c.pick) {
            w.channelBox()->setCurrentIndex(w.channelBox()->findText(QString::fromUtf8(c.pick)));
            emit w.channelBox()->textActivated(QString::fromUtf8(c.pick));
        }
        w.skipBox()->setChecked(true);
        w.hoursBox()->setValue(240);
        // Only the first round finds Ani's rule alone. Later rounds load two rows, and adding Budi
        // again would be refused as a duplicate.
        if (w.model()->rowCount() == 1) {
            std::vector<lomitar::ReplyRow>& rows = w.model()->rows();
            ReplyRuleForm f(0, 0, rows);
            f.pickContact();
            f.textBox()->setPlainText(QStringLiteral("Halo Budi"));
            f.flashBox()->setChecked(true);
            ASSERT_TRUE(f.save());
            // The form has written straight into the vector, so the model must be told before its
            // views and the save rely on it.
            w.model()->changed();
        }
        ASSERT_TRUE(w.save()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stored(QStringLiteral("ARMDMKE")), QString::fromUtf8(c.fixed));
        EXPECT_EQ(glo::AUTO_REPLY_MODEM_TERTENTU.load(), QString::fromUtf8(c.fixed).toLong());
    }
    const std::pair<const char*, const char*> expected[] = {{"ARGLOBAL", "Terima kasih <NAMA>"}, {"AKTARGLOBAL", "Y"},
                                                            {"AKTARKONTAK", "Y"}, {"ARSKIPJAM", "Y"},
                                                            {"ARBATASJAM", "240"}, {"ARMDMKRMOTO", "2"}};
    for (const auto& [k, v] : expected) EXPECT_EQ(stored(QLatin1String(k)), QString::fromUtf8(v)) << k;
    // The six keys above and ARMDMKE make seven; three saves have overwritten the rows and added
    // none.
    EXPECT_EQ(settingRows(), 7);
    EXPECT_EQ(glo::AKTIFKAN_AUTO_REPLY_KONTAK.get(), QStringLiteral("Y"));
    EXPECT_EQ(glo::AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT.load(), 240);
    // Sorting by contact id fixes the order: Budi, 3, comes first and Ani, 4, second.
    const Rows rules = dbSelect(QStringLiteral("select id_kontak, pesan_sms, flag_flash_sms from kontak_auto_reply order by id_kontak"));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0][1].toString(), QStringLiteral("Halo Budi"));
    EXPECT_EQ(rules[0][2].toInt(), 1);
    EXPECT_EQ(rules[1][1].toString(), QStringLiteral("lama"));

    // The saved contact rule answers the next SMS from Budi, as a flash SMS.
    glo::AUTO_REPLY_MODEM_KIRIM.set(QStringLiteral("1"));
    glo::AUTO_REPLY_FLAG_SKIP_IF_SENT.set(QStringLiteral("T"));
    sms(2, QStringLiteral("+628111234567"), QStringLiteral("pesan"));
    AUTO_REPLY(2);
    const auto out = outbox();
    // The global reply was saved as active too, yet a single SMS goes out and it has the contact
    // rule's text.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("Halo Budi"));
    EXPECT_EQ(out[0].flash, QStringLiteral("Y"));
    EXPECT_EQ(out[0].priority, 4);
}

TEST_F(autoreplyReplyWindow, RefusalsStoreNothing) {
    AutoReplyWindow w;
    w.globalSwitch()->setChecked(true);
    // Text made of blanks counts as empty.
    w.globalText()->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(w.save());
    // With the global reply off the blank text no longer blocks the save, so the hours are the
    // only thing left to refuse.
    w.globalSwitch()->setChecked(false);
    w.skipBox()->setChecked(true);
    // The two values just outside 1 to 240. The spin box has to accept them, since a clamped value
    // would pass the check in save().
    for (int hours : {0, 241}) {
        w.hoursBox()->setValue(hours);
        EXPECT_FALSE(w.save());
    }
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Auto-Reply untuk seting global telah diaktifkan.\r\nIsi terlebih dahulu pesan SMS."),
                                       QStringLiteral("Batasan jam yang diperbolehkan antara 1 s/d 240.\r\nCek kembali pada Tab Lain-lain."),
                                       QStringLiteral("Batasan jam yang diperbolehkan antara 1 s/d 240.\r\nCek kembali pada Tab Lain-lain.")}));
    EXPECT_EQ(settingRows(), 0);
}

// A rule deleted at once stays deleted after leaving without saving.
TEST_F(autoreplyReplyWindow, DeletedRuleStaysDeletedAfterExit) {
    contact(3, QStringLiteral("Budi"), QStringLiteral("+62811"));
    exec(QStringLiteral("insert into kontak_auto_reply values(3, 'x', 0)"));
    {
        AutoReplyWindow w;
        ASSERT_EQ(w.model()->rowCount(), 1);
        // No save() follows; the row must already be gone from the table when the window is
        // destroyed.
        w.deleteRule();
        EXPECT_EQ(w.model()->rowCount(), 0);
        // With the list empty there is nothing to edit, and the window says so instead of opening
        // the form.
        w.editRule();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Pilih Kontak dalam daftar terlebih dahulu.")});
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_reply")), 0);
}

// The rewrite of the rules is one transaction: a failed insert keeps the stored rules.
TEST_F(autoreplyReplyWindow, FailedRewriteKeepsTheStoredRulesAndTheWindowOpen) {
    contact(3, QStringLiteral("Budi"), QStringLiteral("+62811"));
    exec(QStringLiteral("insert into kontak_auto_reply values(3, 'x', 0)"));
    AutoReplyWindow w;
    // The window must be visible first, or the later check that it stayed open would mean nothing.
    w.show();
    // Dropped after the window has loaded its rules, so that loading works and the insert during
    // the save fails.
    exec(QStringLiteral("alter table kontak_auto_reply drop column flag_flash_sms"));
    click(&w, QStringLiteral("Simpan"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_reply")), 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("Setting_Auto_Reply routine Update_Seting_Kontak Error.")));
}

TEST_F(autoreplyReplyWindow, RuleFormChecksAndChanges) {
    contact(3, QStringLiteral("Budi"), QStringLiteral("+62811"));
    std::vector<lomitar::ReplyRow> rows{{3, QStringLiteral("Budi"), QStringLiteral("+62811"), QStringLiteral("a"), 0}};
    lomitar::setRuleFormPickers({}, [] { return 3L; });
    ReplyRuleForm add(0, 0, rows);
    add.textBox()->setPlainText(QStringLiteral("b"));
    // The checks run in the order contact, text, duplicate; each attempt repairs one fault and
    // meets the next.
    EXPECT_FALSE(add.save());
    add.pickContact();
    add.textBox()->setPlainText(QStringLiteral("  "));
    EXPECT_FALSE(add.save());
    add.textBox()->setPlainText(QStringLiteral("b"));
    EXPECT_FALSE(add.save());
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Pilih kontak terlebih dahulu."), QStringLiteral("Isi pesan terlebih dahulu."),
                                       QStringLiteral("Seting Kontak sudah ada.\r\nData tidak ditambahkan.")}));
    // Mode 1 with contact 3 edits the existing row, so finding that contact in the list is not a
    // duplicate here.
    ReplyRuleForm change(1, 3, rows);
    EXPECT_EQ(change.contactField()->text(), QStringLiteral("Budi"));
    EXPECT_EQ(change.textBox()->toPlainText(), QStringLiteral("a"));
    change.textBox()->setPlainText(QStringLiteral("baru"));
    change.flashBox()->setChecked(true);
    ASSERT_TRUE(change.save());
    EXPECT_EQ(rows[0].text, QStringLiteral("baru"));
    EXPECT_EQ(rows[0].flash, 1);
    // The number is not part of what the form edits and must survive the change.
    EXPECT_EQ(rows[0].number, QStringLiteral("+62811"));
    // A free field inserts its caption as the menu shows it, which the outbox fills.
    glo::CAPTION_FIELD3.set(QStringLiteral(" Jabatan "));
    ReplyRuleForm third(1, 3, rows);
    third.textBox()->clear();
    third.placeholders()->choose(QStringLiteral("field3"));
    EXPECT_EQ(third.textBox()->toPlainText(), QStringLiteral("<JABATAN>"));
    // The caption is global and would otherwise carry over into later tests.
    glo::CAPTION_FIELD3.set(QStringLiteral("Field 3"));
}

}  // namespace
}  // namespace tavo::test

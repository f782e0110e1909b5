// The auto-forward settings window and its rule lists driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "autoreply/windows/auto_forward_window.h"
#include "autoreply/windows/rule_form.h"
#include "tests/autoreply/windows_fixture.h"

namespace tavo::test {
namespace {

using lomitar::AutoForwardWindow;

// Drives AutoForwardWindow through its accessors and real button clicks, then compares the stored
// settings, the rule tables and the message boxes the fixture collects. Contacts 3 and 4 and
// groups 7 and 8 exist before each test, so the ids handed to target fields and returned by the
// pickers have names to show. Options are written as they change, while the global target and the
// rules wait for an explicit save; one test follows a saved rule on through AUTO_FORWARD to the
// outbox.
class autoreplyForwardWindow : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        contact(3, QStringLiteral("Budi"), QStringLiteral("+628111234567"));
        contact(4, QStringLiteral("Ani"), QStringLiteral("+628221234567"));
        group(7, QStringLiteral("Dealer"));
        group(8, QStringLiteral("Sales"));
    }
    // The pickers are hooks that outlive a test, and one of them captures a local vector by
    // reference. They are emptied here so that a later test cannot call into a finished one.
    void TearDown() override {
        lomitar::setRuleFormPickers({}, {});
        lomitar::setForwardRuleListPicker({});
        WindowsTest::TearDown();
    }
};

TEST_F(autoreplyForwardWindow, GlobalSaveRefusesAMissingTargetAndStoresTheOtherIdAsZero) {
    AutoForwardWindow w;
    w.globalSwitch()->setChecked(true);
    w.globalToContact()->setChecked(true);
    EXPECT_FALSE(w.saveGlobal());
    EXPECT_FALSE(w.globalSwitch()->isChecked());
    // The refused save has switched the option off, so it must be turned on again before the group
    // target can be tried.
    w.globalSwitch()->setChecked(true);
    w.globalToGroup()->setChecked(true);
    EXPECT_FALSE(w.saveGlobal());
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Pilih nama kontak terlebih dahulu.\r\nSeting di-non-aktifkan."),
                                       QStringLiteral("Pilih nama grup terlebih dahulu.\r\nSeting di-non-aktifkan.")}));
    // Both refusals happen before anything is written; not even the switch gets a row.
    EXPECT_EQ(settingRows(), 0);

    boxes.clear();
    // The group radio is still checked from the second refusal, so the switch and a target are all
    // that is lacking.
    w.globalSwitch()->setChecked(true);
    w.globalGroup().set(8);
    EXPECT_EQ(w.globalGroup().name->text(), QStringLiteral("Sales"));
    ASSERT_TRUE(w.saveGlobal());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Seting Global telah disimpan.")});
    // The side that was not chosen is stored as 0, not left out: with group 8 as target,
    // AFKDKONTAK is 0 and AFKDGRUP is 8.
    const std::pair<const char*, const char*> expected[] = {
        {"AKTAFGBL", "Y"}, {"AFGKNTGRP", "G"}, {"AFKDKONTAK", "0"}, {"AFKDGRUP", "8"}};
    for (const auto& [k, v] : expected) EXPECT_EQ(stored(QLatin1String(k)), QLatin1String(v)) << k;
    // A save must refresh the values held in memory as well as the rows.
    EXPECT_EQ(glo::AUTO_FORWARD_GLOBAL_KODE_GRUP.load(), 8);
    EXPECT_EQ(glo::AKTIFKAN_AUTO_FORWARD_GLOBAL.get(), QStringLiteral("Y"));
}

TEST_F(autoreplyForwardWindow, OptionsAreStoredAsTheyChange) {
    AutoForwardWindow w;
    w.headerBox()->setChecked(true);
    w.skipBox()->setChecked(true);
    // One key press from the starting value must be stored without any save call; the row and the
    // value in memory both read 2 afterwards.
    QTest::keyClick(w.hoursBox(), Qt::Key_Up);
    w.fixedModemRadio()->setChecked(true);
    w.channelBox()->setCurrentIndex(w.channelBox()->findText(QStringLiteral("Modem 5")));
    // Qt emits textActivated only when a user picks an entry, so setCurrentIndex alone would not
    // send it and the test has to.
    emit w.channelBox()->textActivated(QStringLiteral("Modem 5"));
    w.groupSwitch()->setChecked(true);
    w.contactSwitch()->setChecked(true);
    EXPECT_EQ(stored(QStringLiteral("AFHEADER")), QStringLiteral("Y"));
    EXPECT_EQ(stored(QStringLiteral("AFSKIPJAM")), QStringLiteral("Y"));
    EXPECT_EQ(stored(QStringLiteral("AFBATASJAM")), QStringLiteral("2"));
    EXPECT_EQ(glo::AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT.load(), 2);
    EXPECT_EQ(stored(QStringLiteral("AFMDMKRMOTO")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("AFMDMKE")), QStringLiteral("5"));
    EXPECT_EQ(glo::AUTO_FORWARD_MODEM_TERTENTU.load(), 5);
    EXPECT_EQ(stored(QStringLiteral("AKTAFGRUP")), QStringLiteral("Y"));
    EXPECT_EQ(stored(QStringLiteral("AKTAFKONTAK")), QStringLiteral("Y"));
    // Both radios share the key AFMDMKE: going back to the same modem replaces the channel number
    // 5 with 9902.
    w.sameModemRadio()->setChecked(true);
    EXPECT_EQ(stored(QStringLiteral("AFMDMKE")), QStringLiteral("9902"));
}

TEST_F(autoreplyForwardWindow, GroupRuleFormModesChecksAndWrites) {
    exec(QStringLiteral("insert into kontak_auto_forward_grup values(8, 0, 0)"));  // forwards nowhere: cleaned up
    // One id for each click on a group picker button, in order: 7 for the new rule, 7 again for
    // the duplicate, 8 for the group target. A further click would call front() on an empty
    // vector, so a new click needs a new id here.
    std::vector<long> groups{7, 7, 8};
    lomitar::setRuleFormPickers([&] { long id = groups.front(); groups.erase(groups.begin()); return id; },
                                [] { return 4L; });
    AutoForwardWindow w;
    // The constructor alone has removed the row, before any control is touched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_forward_grup")), 0);
    // Button 3 completes an edit, so it is disabled while browsing; in delete mode it carries the
    // caption &Hapus.
    EXPECT_FALSE(w.groupButton(3)->isEnabled());
    click(&w, QStringLiteral("Seting Baru Grup"));
    EXPECT_EQ(w.groupMode(), AutoForwardWindow::New);
    EXPECT_FALSE(w.groupButton(0)->isEnabled());
    EXPECT_TRUE(w.incomingGroup().button->isEnabled());
    // The incoming group is checked before the target. A refusal leaves the form in New mode with
    // its picks, which is why the next steps can fill in one missing part at a time.
    EXPECT_FALSE(w.saveGroupRule());
    QTest::mouseClick(w.incomingGroup().button, Qt::LeftButton);  // Dealer
    EXPECT_FALSE(w.saveGroupRule());
    QTest::mouseClick(w.groupTargetContact().button, Qt::LeftButton);  // Ani
    ASSERT_TRUE(w.saveGroupRule());
    EXPECT_EQ(w.groupMode(), AutoForwardWindow::Browsing);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Pilih Grup terlebih dahulu."),
                                       QStringLiteral("Pilih Kontak yang akan di-Forward terlebih dahulu.")}));
    // Only the contact was picked as target, so the group column must hold 0.
    Rows rows = dbSelect(QStringLiteral("select id_grup, id_kontak_forward, id_grup_forward from kontak_auto_forward_grup"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[0][1].toInt(), 4);
    EXPECT_EQ(rows[0][2].toInt(), 0);

    // The same group again: refused when it is picked and on Save.
    boxes.clear();
    w.startGroup(AutoForwardWindow::New);
    QTest::mouseClick(w.incomingGroup().button, Qt::LeftButton);
    // With a valid target set, the duplicate group is the only reason left for a refusal.
    w.groupTargetContact().set(3);
    EXPECT_FALSE(w.saveGroupRule());
    // One box comes from the pick and one from the save. The second is the one compared, which
    // shows that picking a duplicate does not stop the save check from running.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].message.startsWith(QStringLiteral("Grup : Dealer\r\nSudah masuk ke dalam seting.")));
    w.cancelGroup();

    // Change to a group target through the list, then delete.
    lomitar::setForwardRuleListPicker([](bool contacts) { return contacts ? 0L : 7L; });
    click(&w, QStringLiteral("Ubah Grup"));
    EXPECT_EQ(w.groupMode(), AutoForwardWindow::Change);
    // Change mode loads the target from the stored row, here contact 4. The incoming group
    // identifies the rule and stays locked.
    EXPECT_EQ(w.groupTargetContact().name->text(), QStringLiteral("Ani"));
    EXPECT_FALSE(w.incomingGroup().button->isEnabled());
    w.groupToGroup()->setChecked(true);
    QTest::mouseClick(w.groupTargetGroup().button, Qt::LeftButton);  // Sales
    ASSERT_TRUE(w.saveGroupRule());
    // The old contact must be cleared when the target becomes a group: the pair goes from 4, 0 to
    // 0, 8, so the rule never has two targets.
    rows = dbSelect(QStringLiteral("select id_kontak_forward, id_grup_forward from kontak_auto_forward_grup where id_grup = 7"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    EXPECT_EQ(rows[0][1].toInt(), 8);
    // The list picker still returns 7, so this opens the same rule for deletion.
    click(&w, QStringLiteral("Hapus Grup"));
    EXPECT_EQ(w.groupButton(3)->text(), QStringLiteral("&Hapus"));
    // The same call stores or deletes depending on the mode; nothing is removed until it runs.
    ASSERT_TRUE(w.saveGroupRule());
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak_auto_forward_grup")), 0);
}

TEST_F(autoreplyForwardWindow, KeywordContactRuleIsKeptAndDecidesTheNextSms) {
    lomitar::setRuleFormPickers({}, [] { return 3L; });
    {
        AutoForwardWindow w;
        w.startContact(AutoForwardWindow::New);
        QTest::mouseClick(w.incomingContact().button, Qt::LeftButton);  // Budi
        w.contactByKeyword()->setChecked(true);
        // A keyword rule takes its target from the message, so it is accepted without one.
        ASSERT_TRUE(w.saveContactRule());
    }
    AutoForwardWindow again;  // the clean-up keeps it
    // Both target ids are 0, as in a rule that forwards nowhere; the Y in fwd_nama_grup is what
    // the clean-up has to respect.
    const Rows rows = dbSelect(QStringLiteral("select id_kontak, id_kontak_forward, id_grup_forward, fwd_nama_grup from kontak_auto_forward"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[0][2].toInt(), 0);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Y"));
    lomitar::ForwardRuleList list(true);
    ASSERT_EQ(list.table()->rowCount(), 1);
    EXPECT_EQ(list.table()->item(0, 3)->text(), QStringLiteral("FWD#NAMAGRUP#ISIPESAN"));
    list.table()->selectRow(0);
    list.choose();
    // The list hands back the contact id of the selected row, not its position: row 0 gives 3.
    EXPECT_EQ(list.chosen(), 3);

    // A contact rule to Ani saved here forwards Budi's next SMS.
    again.startContact(AutoForwardWindow::Change, 3);
    EXPECT_TRUE(again.contactByKeyword()->isChecked());
    // Moving from keyword to a fixed contact must end the keyword behaviour, as the SMS below does
    // not contain the FWD pattern.
    again.contactToContact()->setChecked(true);
    again.contactTargetContact().set(4);
    ASSERT_TRUE(again.saveContactRule());
    // The contact switch was not touched in these windows, so forwarding is turned on directly in
    // memory.
    glo::AKTIFKAN_AUTO_FORWARD_KONTAK.set(QStringLiteral("Y"));
    sms(1, QStringLiteral("+628111234567"), QStringLiteral("rapat jam 3"));
    AUTO_FORWARD(1);
    const auto out = outbox();
    ASSERT_EQ(out.size(), 1u);
    // The SMS comes from Budi's number and must go out to Ani's.
    EXPECT_EQ(out[0].number, QStringLiteral("+628221234567"));
    EXPECT_EQ(out[0].priority, 3);
}

TEST_F(autoreplyForwardWindow, EditThenCancelChangesNothing) {
    exec(QStringLiteral("insert into kontak_auto_forward values(3, 4, 0, '')"));
    AutoForwardWindow w;
    w.startContact(AutoForwardWindow::Change, 3);
    w.contactTargetContact().set(3);
    w.cancelContact();
    // count() serves here to read a single number: the stored target is still 4, although the form
    // showed 3 when it was cancelled.
    EXPECT_EQ(count(QStringLiteral("select id_kontak_forward from kontak_auto_forward where id_kontak = 3")), 4);
    EXPECT_TRUE(w.contactButton(0)->isEnabled());
}

}  // namespace
}  // namespace tavo::test

#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTableView>

#include "autoreply/windows/af_server_window.h"
#include "autoreply/windows/auto_reply_window.h"
#include "autoreply/windows/group_picker.h"
#include "autoreply/windows/import_dialog.h"
#include "autoreply/windows/reg_window.h"
#include "autoreply/windows/respond_global_dialog.h"
#include "autoreply/windows/respond_window.h"
#include "autoreply/windows/spam_window.h"
#include "database/windows/focus_box.h"

namespace tavo::test {
namespace {

// Every window frames its focused control and names every control a user operates.
TEST_F(autoreplyForwardWindow, EveryWindowHasItsFocusBoxAndNamedControls) {
    // ReplyRuleForm works on this vector by reference. Declared before the windows, it is
    // destroyed after them.
    std::vector<lomitar::ReplyRow> rows;
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new lomitar::RespondWindow(false));
    windows.emplace_back(new lomitar::RespondWindow(true));
    windows.emplace_back(new lomitar::RespondGlobalDialog);
    windows.emplace_back(new lomitar::RuleForm(0, 0));
    windows.emplace_back(new lomitar::GroupPicker);
    windows.emplace_back(new lomitar::ImportDialog);
    windows.emplace_back(new lomitar::RegWindow);
    windows.emplace_back(new lomitar::SpamWindow);
    windows.emplace_back(new lomitar::AfServerWindow);
    windows.emplace_back(new lomitar::AutoReplyWindow);
    windows.emplace_back(new lomitar::ReplyRuleForm(0, 0, rows));
    windows.emplace_back(new AutoForwardWindow);
    windows.emplace_back(new lomitar::ForwardRuleList(true));
    for (const auto& w : windows) {
        const std::string name = w->objectName().toStdString();
        EXPECT_NE(w->findChild<FocusBox*>(), nullptr) << name;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // A line edit inside a spin box or combo box does not count, because the control
            // around it is what the user operates and what carries the name.
            const bool operated = qobject_cast<QAbstractButton*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
                                  qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                                  qobject_cast<QTableView*>(c) ||
                                  (qobject_cast<QLineEdit*>(c) && !qobject_cast<QAbstractSpinBox*>(c->parentWidget()) &&
                                   !qobject_cast<QComboBox*>(c->parentWidget()));
            if (!operated || c->inherits("QTabBar") || c->parentWidget()->inherits("QTabBar") ||
                (c->inherits("QAbstractScrollArea") && !qobject_cast<QTableView*>(c) && !qobject_cast<QPlainTextEdit*>(c)))
                continue;
            // Header corners and tab scrollers belong to their table or tab bar.
            if (c->inherits("QToolButton") || c->inherits("QTableCornerButton")) continue;
            const auto* b = qobject_cast<QAbstractButton*>(c);
            // A button may go by its visible text; other controls need an accessible name.
            EXPECT_TRUE(!c->accessibleName().isEmpty() || (b && !b->text().trimmed().isEmpty()))
                << name << " " << c->metaObject()->className() << " " << c->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace tavo::test

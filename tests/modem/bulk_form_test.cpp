// The bulk modem configuration, slot by slot on its timer.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/glo_modem_forms.h"
#include "modem/windows/bulk_form.h"
#include "modem/windows/modem_windows.h"
#include "tests/modem/modem_windows_fixture.h"
#include "utility/window_open.h"
#include "utility/window_registry.h"

namespace tavo {
namespace {

// Drives the bulk configuration form against the simulated modems and checks what a save leaves in
// the configuration keys, the shared modem arrays and the running modems. A save is asynchronous:
// save() checks the ticked groups and starts the work, a timer then handles one slot after
// another, and saving() turns false at the end. The tests therefore pump events before they read
// results. Key names come in two kinds, one per slot with the slot number appended and one
// template per setting.
class BulkForm : public ModemWindows {
protected:
    static QString key(const QString& name) { return GET_KONFIGURASI_TAVO(name); }
    static QString key(const char* name, int n) { return GET_KONFIGURASI_TAVO(QString::fromLatin1(name) + QString::number(n)); }
    // An ASSERT that fails in here leaves only this helper, so the calling test goes on with its
    // own checks.
    static void saveAndWait(kiz::BulkConfigForm& form) {
        ASSERT_TRUE(form.save());
        EXPECT_TRUE(form.saving());
        ASSERT_TRUE(pumpUntil([&] { return !form.saving(); }, 20000));
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
};

TEST_F(BulkForm, OnlyTheTickedPauseGroupReachesEverySlotAndTheTemplateKeysKeepTheirSwappedOrder) {
    glo::TMP_MODEM_AUTO_SINKRON.set({});
    // Must be set before the form is built, since the form takes its offered values at that point.
    // The field shows 60 for this 0, yet a save with the group unticked writes 0 back, not 60.
    glo::TMP_MODEM_AUTO_SINKRON_X_DETIK = 0;
    kiz::BulkConfigForm form;
    // Offered values: the templates, an empty inbox flag ticked and a period of 0 read as 60.
    EXPECT_TRUE(form.inboxBox()->isChecked());
    EXPECT_EQ(form.periodField()->text(), QStringLiteral("60"));
    EXPECT_EQ(form.roleBox()->currentIndex(), -1);
    // A group's fields follow its tick box.
    EXPECT_FALSE(form.pauseSecondsField()->isEnabled());
    form.pauseTick()->click();
    EXPECT_TRUE(form.pauseSecondsField()->isEnabled());
    EXPECT_TRUE(form.pauseCountField()->isEnabled());
    form.inboxTick()->click();
    EXPECT_TRUE(form.periodField()->isEnabled());
    // The period field depends on two boxes, the group's tick and the inbox flag. The flag starts
    // ticked, so this click clears it and disables the field although the group is still ticked.
    form.inboxBox()->click();
    EXPECT_FALSE(form.periodField()->isEnabled());
    form.inboxTick()->click();
    EXPECT_FALSE(form.inboxBox()->isEnabled());

    // Kept to show that an unticked group leaves the value in memory alone as well as the key.
    const long limitBefore = glo::MODEM_LIMIT_SEND_JUMLAH_SMS[3].load();
    form.pauseSecondsField()->setText(QStringLiteral("45"));
    form.pauseCountField()->setText(QStringLiteral("15"));
    saveAndWait(form);
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        EXPECT_EQ(key("TUNDADTK", n), QStringLiteral("45")) << n;
        EXPECT_EQ(key("TUNDASMS", n), QStringLiteral("15")) << n;
        EXPECT_EQ(glo::MODEM_KIRIM_TUNDA_DETIK[n].load(), 45);
        EXPECT_EQ(glo::MODEM_KIRIM_TUNDA_SMS[n].load(), 15);
        EXPECT_TRUE(key("FILMODEM", n).isEmpty());
        EXPECT_TRUE(key("AUTOSINKRON", n).isEmpty());
        EXPECT_TRUE(key("MDMLMTSEND", n).isEmpty());
    }
    EXPECT_EQ(glo::MODEM_LIMIT_SEND_JUMLAH_SMS[3].load(), limitBefore);
    // The template keys are crossed against the slot keys: the 45 seconds go to TMPTUNDASMS and
    // the 15 messages to TMPTUNDADTK, while each slot has 45 in TUNDADTK and 15 in TUNDASMS.
    EXPECT_EQ(key(QStringLiteral("TMPTUNDASMS")), QStringLiteral("45"));
    EXPECT_EQ(key(QStringLiteral("TMPTUNDADTK")), QStringLiteral("15"));
    // Unticked groups rewrite their template keys unchanged.
    EXPECT_EQ(key(QStringLiteral("TMPAUTOSINKRONDTK")), QStringLiteral("0"));
    EXPECT_EQ(glo::FLAG_GLOBAL_QUEUE_REFRESH_EDIT_SERENTAK.load(), 1);
}

TEST_F(BulkForm, RolesOffDisconnectRunningModemsOnStartsStoppedOnesAndAChosenRoleIsRequired) {
    auto& sim = addModem(2, QStringLiteral("1"));
    (void)sim;
    glo::TMP_FILTER_MODEM[2].set(QStringLiteral("1"));
    startModem(2);
    ASSERT_TRUE(connected(2));
    // Puts id 55 into slot 1 of modem 2, so that reading 0 there after the role change proves the
    // slot was emptied.
    ASSERT_EQ(SET_ID_OUTBOX_TO_MODEM(2, 55, 1, QString()), 1);

    {
        kiz::BulkConfigForm form;
        form.roleTick()->click();
        EXPECT_FALSE(form.save());  // no role chosen
        EXPECT_EQ(lastBox(), QStringLiteral("Pilih Filter Modem terlebih dahulu."));
        EXPECT_FALSE(form.saving());
        // From receive only to send and receive: the running modem takes it at once.
        form.roleBox()->setCurrentIndex(form.roleBox()->findData(QStringLiteral("2")));
        form.limitTick()->click();
        // February has no 31st, so the save is refused. The role is valid by now, which leaves the
        // limit group as the reason.
        form.date1Field()->setText(QStringLiteral("31-02-2026"));
        EXPECT_FALSE(form.save());
        // Unticking takes the group out of the check; the impossible date stays in its field and
        // no longer blocks the save.
        form.limitTick()->click();
        saveAndWait(form);
    }
    EXPECT_EQ(glo::FILTER_MODEM[2].get(), QStringLiteral("2"));
    EXPECT_EQ(key("FILMODEM", 2), QStringLiteral("2"));
    // The stopped slots were started (no port: they only try).
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        EXPECT_EQ(glo::FILTER_MODEM[n].get(), QStringLiteral("2")) << n;
        EXPECT_EQ(glo::TMP_FILTER_MODEM[n].get(), QStringLiteral("2")) << n;
    }
    EXPECT_EQ(ARR_MODEM_OUTBOX(2, 1), 0);

    // Every modem off: the running one is asked to disconnect and turns its role off itself.
    kiz::BulkConfigForm off;
    off.roleTick()->click();
    off.roleBox()->setCurrentIndex(off.roleBox()->findData(QStringLiteral("0")));
    saveAndWait(off);
    for (int n = 1; n <= glo::MAX_MODEM; ++n) EXPECT_EQ(key("FILMODEM", n), QStringLiteral("0")) << n;
    // The keys are already written when the save ends, but the modem thread disconnects in its own
    // time, so its state has to be polled.
    EXPECT_TRUE(test::waitFor([] { return glo::MODEM_CONNECTED[2].load() == 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(test::waitFor([] { return glo::FILTER_MODEM[2].get() == QLatin1String("0"); }, std::chrono::seconds(20)));
    EXPECT_TRUE(glo::MODEM_IMSI[2].get().isEmpty());
}

TEST_F(BulkForm, ProgramExitStopsTheLoopButTheTemplateKeysAreWritten) {
    glo::TMP_MODEM_AUTO_SINKRON_X_DETIK = 0;
    kiz::BulkConfigForm form;
    form.inboxTick()->click();
    form.periodField()->setText(QStringLiteral("90"));
    ASSERT_TRUE(form.save());
    // The title names slot 4 before its keys are written. Raising the exit flag at this moment
    // leaves slots 1 to 3 with 90 and slot 4 onwards empty.
    ASSERT_TRUE(pumpUntil([&] { return form.windowTitle() == QStringLiteral("Melakukan seting pada modem 4"); }));
    glo::FLAG_EXIT_PROGRAM = 1;
    ASSERT_TRUE(pumpUntil([&] { return !form.saving(); }));
    // The flag is shared by the whole process and would stop later tests too.
    glo::FLAG_EXIT_PROGRAM = 0;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(key("AUTOSINKRONDTK", n), QStringLiteral("90")) << n;
    for (int n = 4; n <= glo::MAX_MODEM; ++n) EXPECT_TRUE(key("AUTOSINKRONDTK", n).isEmpty()) << n;
    EXPECT_EQ(key(QStringLiteral("TMPAUTOSINKRONDTK")), QStringLiteral("90"));
}

TEST_F(BulkForm, OpensByNameOnceAndCancelChangesNothing) {
    kiz::registerModemWindows();
    ASSERT_TRUE(openWindow(QStringLiteral("UPDATE_KONFIGURASI_MODEM_SERENTAK")));
    ASSERT_NE(IS_RUNNING_WINDOW(141), 0);
    kiz::BulkConfigForm* form = nullptr;
    // openWindow only reports success, so the form is looked up among the top-level widgets. The
    // visibility test passes over hidden forms.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<kiz::BulkConfigForm*>(w); f && f->isVisible()) form = f;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Konfigurasi Modem Serentak"));
    // Gives Cancel a change to discard; the empty template key at the end shows that nothing was
    // saved.
    form->pauseTick()->click();
    form->cancelButton()->click();
    pumpUntil([] { return IS_RUNNING_WINDOW(141) == 0; }, 3000);
    EXPECT_EQ(IS_RUNNING_WINDOW(141), 0);
    EXPECT_TRUE(key(QStringLiteral("TMPTUNDASMS")).isEmpty());
}

}  // namespace
}  // namespace tavo

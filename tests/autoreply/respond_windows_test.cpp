// The keyword rules window, its form, the group picker and the global settings, driven
// offscreen as a user would, against the test database.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include "autoreply/windows/group_picker.h"
#include "autoreply/windows/respond_global_dialog.h"
#include "autoreply/windows/respond_window.h"
#include "autoreply/windows/rule_form.h"
#include "database/windows/group_page_model.h"
#include "tests/autoreply/windows_fixture.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::test {
namespace {

using lomitar::RespondGlobalDialog;
using lomitar::RespondWindow;
using lomitar::RuleForm;

class autoreplyWindows : public WindowsTest {
protected:
    // The pickers are set through a free function and outlive the form, and a test may install a
    // lambda that refers to its own local variables. They are cleared here so that no later test
    // can call into a dead stack frame.
    void TearDown() override {
        lomitar::setRuleFormPickers({}, {});
        WindowsTest::TearDown();
    }
    // Every column is held as text, so a NULL and an empty value both read as "" and flags compare
    // as plain letters.
    struct StoredRule {
        QString kataKunci, like, balasan, persis, balas, andOr, prioritas;
    };
    // Ordering by id puts the rules in the order they were created, so an index in a test names a
    // known rule.
    static std::vector<StoredRule> rules() {
        std::vector<StoredRule> out;
        for (const Row& r : dbSelect(QStringLiteral("select kata_kunci, kata_kunci_like, balasan, flag_kata_kunci_persis, "
                                                    "flag_balas, flag_mengandung_and_or, level_prioritas from auto_respond "
                                                    "order by id_auto_respond")))
            out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                           r[5].toString(), r[6].toString()});
        return out;
    }
    // Sets the radios even when the and/or group is disabled, because setChecked() works on
    // disabled widgets. The reply filter and the priority keep whatever the form started with.
    static void fill(RuleForm& f, const QString& keywords, bool exact, bool andMode, const QString& reply) {
        f.keywordEdit()->setText(keywords);
        (exact ? f.exactRadio() : f.containedRadio())->setChecked(true);
        (andMode ? f.andRadio() : f.orRadio())->setChecked(true);
        f.replyBox()->setPlainText(reply);
    }
};

TEST_F(autoreplyWindows, NewRuleFormStoresPatternAndFlagsByKind) {
    // Three kinds of rule. An exact keyword has its white space collapsed and gets neither pattern
    // nor and/or flag. In "and" mode each part is wrapped in percent signs, so "info,harga"
    // becomes "%info%%harga%" with "N". In "or" mode the parts become "(info|harga)" with "R"; the
    // trailing comma adds no empty part to the pattern, though kata_kunci keeps it as typed.
    struct Case {
        const char* keywords;
        bool exact;
        bool andMode;
        const char* keyword;  // as stored
        const char* like;
        const char* andOr;
    } cases[] = {
        {"  INFO \t  harga ", true, false, "INFO harga", "", ""},
        {"info,harga", false, true, "info,harga", "%info%%harga%", "N"},
        {"info, harga,", false, false, "info, harga,", "(info|harga)", "R"},
    };
    for (const Case& c : cases) {
        // Leaves one row per case, so r[0] below is the rule this case saved.
        exec(QStringLiteral("delete from auto_respond"));
        // 0, 0 opens the form for a new rule; 1 with a rule id opens it on a stored one.
        RuleForm f(0, 0);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Membuat Seting Auto-Respond"));
        EXPECT_TRUE(f.exactRadio()->isChecked());
        // And/or has a meaning only for contained keywords, so the group is disabled while "exact"
        // is chosen and must follow the radio.
        EXPECT_FALSE(f.andOrGroup()->isEnabled());
        EXPECT_EQ(f.priorityBox()->value(), 5);
        // Double quotes and backticks are accepted in a reply; the next test shows that an
        // apostrophe is refused.
        fill(f, QString::fromUtf8(c.keywords), c.exact, c.andMode, QStringLiteral("Harga \"promo\" `hari` ini"));
        EXPECT_EQ(f.andOrGroup()->isEnabled(), !c.exact);
        f.priorityBox()->setValue(7);
        ASSERT_TRUE(f.save()) << c.keywords << messages().join(QLatin1Char('|')).toStdString();
        const auto r = rules();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].kataKunci, QString::fromUtf8(c.keyword));
        EXPECT_EQ(r[0].like, QString::fromUtf8(c.like));
        EXPECT_EQ(r[0].andOr, QString::fromUtf8(c.andOr));
        EXPECT_EQ(r[0].persis, c.exact ? QStringLiteral("Y") : QStringLiteral("T"));
        EXPECT_EQ(r[0].prioritas, QStringLiteral("7"));
        EXPECT_EQ(r[0].balas, QStringLiteral("B"));
        // After a save the field shows the keyword as stored, so "  INFO \t  harga " has turned
        // into "INFO harga" on screen too.
        EXPECT_EQ(f.keywordEdit()->text(), QString::fromUtf8(c.keyword));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(autoreplyWindows, RuleFormChecksShowThePartsTextsInOrderAndWriteNothing) {
    // The expected lists pin both the texts and how far the checks run. "info." with an empty
    // reply brings two boxes, so a symbol in the keyword does not stop the reply check, while
    // blank keywords with an empty reply bring just one. For an exact keyword the dot passes and
    // only the apostrophe in the reply is reported.
    struct Case {
        const char* keywords;
        bool exact;
        const char* reply;
        QStringList expected;
    } cases[] = {
        {"  ", false, "", {QStringLiteral("Isi pesan harap diisi.")}},
        {"info.", false, "",
         {QStringLiteral("Kata Kunci mengandung Simbol.\r\nUntuk Kata Kunci jamak, pisahkan dengan tanda koma."),
          QStringLiteral("Isi pesan harap diisi.")}},
        {"info_baru", false, "ok", {QStringLiteral("Kata Kunci mengandung Simbol.\r\nUntuk Kata Kunci jamak, pisahkan dengan tanda koma.")}},
        {"info.", true, "it's",
         {QStringLiteral("Isi balasan tidak diperbolehkan mengandung karakter petik 1 (')\r\nGanti dengan karakter petik 2 (\").")}},
        {"info,,harga", false, "ok",
         {QStringLiteral("Kata Kunci tidak valid.\r\nTanda pemisah Kata Kunci jamak adalah Koma dan tidak boleh dobel.\r\n\r\n"
                         "Kata kunci : \r\ninfo,,harga")}},
    };
    for (const Case& c : cases) {
        // Boxes collect across forms, so without this a case would also see the messages of the
        // one before it.
        boxes.clear();
        RuleForm f(0, 0);
        fill(f, QString::fromUtf8(c.keywords), c.exact, true, QString::fromUtf8(c.reply));
        EXPECT_FALSE(f.save()) << c.keywords;
        EXPECT_EQ(messages(), c.expected) << c.keywords;
        EXPECT_EQ(f.keywordEdit()->text(), QString::fromUtf8(c.keywords)) << "typed text kept";
    }
    EXPECT_TRUE(rules().empty());
    // An exact keyword may hold any symbol.
    RuleForm f(0, 0);
    fill(f, QStringLiteral("info."), true, true, QStringLiteral("ok"));
    EXPECT_TRUE(f.save());
}

TEST_F(autoreplyWindows, UsedKeywordRefusedForNewRuleButNotForAChange) {
    {
        RuleForm f(0, 0);
        fill(f, QStringLiteral("INFO"), true, true, QStringLiteral("satu"));
        ASSERT_TRUE(f.save());
    }
    {
        RuleForm f(0, 0);
        // The spaces are trimmed before the lookup, so this counts as the INFO saved above, and
        // the message quotes the trimmed keyword.
        fill(f, QStringLiteral("  INFO "), true, true, QStringLiteral("dua"));
        EXPECT_FALSE(f.save());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Kata Kunci : \"INFO\" sudah digunakan.\r\nKetik Kata Kunci yang lain.")});
    }
    {
        RuleForm f(0, 0);
        fill(f, QStringLiteral("HARGA"), true, true, QStringLiteral("tiga"));
        ASSERT_TRUE(f.save());
        // The refused form took no id, so HARGA becomes rule 2. The change form below relies on
        // that number.
        EXPECT_EQ(f.ruleId(), 2);
    }
    RuleForm change(1, 2);
    EXPECT_EQ(change.windowTitle(), QStringLiteral("Mengubah Seting Auto-Respond"));
    EXPECT_EQ(change.keywordEdit()->text(), QStringLiteral("HARGA"));
    EXPECT_EQ(change.replyBox()->toPlainText(), QStringLiteral("tiga"));
    // INFO already belongs to rule 1. The check for used keywords applies to new rules, so this
    // save succeeds and two rows share the keyword.
    change.keywordEdit()->setText(QStringLiteral("INFO"));
    EXPECT_TRUE(change.save());
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond where kata_kunci = 'INFO'")), 2);
}

TEST_F(autoreplyWindows, GroupAndContactListsWrittenOnlyForTheirFilter) {
    cachedGroup(10, QStringLiteral("Pelanggan"));
    cachedGroup(11, QStringLiteral("Reseller"));
    contact(5, QStringLiteral("Budi"), QStringLiteral("+62811"));
    // One entry is taken for each addGroup() call: two new groups, a repeat, and 0 for a picker
    // closed without a choice. There must be as many entries as calls, since front() on an empty
    // vector is undefined.
    std::vector<long> picks{10, 11, 10, 0};
    // The list is captured by reference, so assigning to picks later in the test feeds this same
    // picker.
    lomitar::setRuleFormPickers([&] { long id = picks.front(); picks.erase(picks.begin()); return id; },
                                [] { return 5L; });
    RuleForm f(0, 0);
    fill(f, QStringLiteral("promo"), true, true, QStringLiteral("ok"));
    f.filterRadio(QLatin1Char('G'))->setChecked(true);
    f.addGroup();
    f.addGroup();
    f.addGroup();  // already listed
    f.addGroup();  // picker closed
    // The contact enters its list although the filter is "G". At save time only the list of the
    // chosen filter is written, so auto_respond_balas_kontak stays empty.
    f.addContact();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Grup sudah ada dalam daftar.")});
    EXPECT_EQ(f.groupList()->count(), 2);
    EXPECT_EQ(f.contactList()->count(), 1);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_grup where id_auto_respond = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_kontak")), 0);

    // Reopened: the group list is back; changed to "B" the old rows stay, back to "G" they are replaced.
    RuleForm g(1, 1);
    ASSERT_EQ(g.groupList()->count(), 2);
    EXPECT_TRUE(g.filterRadio(QLatin1Char('G'))->isChecked());
    g.filterRadio(QLatin1Char('B'))->setChecked(true);
    ASSERT_TRUE(g.save());
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_grup")), 2);
    // The two group rows are still in the table, but the rule is now "B" and the form loads the
    // list only for filter "G", so it opens empty.
    RuleForm h(1, 1);
    EXPECT_EQ(h.groupList()->count(), 0);
    picks = {11};
    h.addGroup();
    h.filterRadio(QLatin1Char('G'))->setChecked(true);
    ASSERT_TRUE(h.save());
    // Saving as "G" again removes the two old rows before writing the list: 2 rows become 1, not
    // 3.
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_grup")), 1);
    // count() returns the first value of any query, so here it reads the group code itself.
    EXPECT_EQ(count(QStringLiteral("select kode_grup from auto_respond_balas_grup")), 11);
}

// A failed list write leaves no rule behind (the statements used to run one by one).
TEST_F(autoreplyWindows, FailedListWriteRollsTheRuleBackAndKeepsTheFormOpen) {
    cachedGroup(10, QStringLiteral("Pelanggan"));
    lomitar::setRuleFormPickers([] { return 10L; }, {});
    RuleForm f(0, 0);
    fill(f, QStringLiteral("promo"), true, true, QStringLiteral("ok"));
    f.filterRadio(QLatin1Char('G'))->setChecked(true);
    f.addGroup();
    // Dropped after the group is listed and before the save, so the failure comes from writing the
    // list and not from the rule or the form checks. The rule count of 0 below then proves the
    // rollback.
    exec(QStringLiteral("drop table auto_respond_balas_grup"));
    EXPECT_FALSE(f.save());
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond")), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.contains(QStringLiteral("auto_respond_balas_grup"))) << boxes[0].message.toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("Update_Seting_Auto_Respond.Add_Kata_Kunci Error")));
    EXPECT_EQ(f.keywordEdit()->text(), QStringLiteral("promo"));
}

TEST_F(autoreplyWindows, RulesWindowSearchesDeletesWithItsListsAndRefreshes) {
    exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, balasan, flag_auto_reply, flag_balas, "
                        "flag_kata_kunci_persis) values(1, 'INFO', 'info balas', 'Y', 'G', 'Y'), "
                        "(2, 'harga', 'harga balas', 'T', 'B', 'T'), (3, 'PROMO INFO', 'p', 'T', 'K', 'Y')"));
    // Rule 2 answers everyone but still has a group row. It shows that deleting rule 1 takes away
    // only its own rows: 2 become 1.
    exec(QStringLiteral("insert into auto_respond_balas_grup values(1, 10), (2, 10)"));
    exec(QStringLiteral("insert into auto_respond_balas_kontak values(1, 5)"));
    RespondWindow w(true);
    ASSERT_EQ(w.model()->rowCount(), 3);
    // Rows are sorted by keyword without regard to case: harga, INFO, PROMO INFO. A sort by
    // character code would put INFO first.
    EXPECT_EQ(w.model()->line(0).kataKunci, QStringLiteral("harga"));
    EXPECT_EQ(w.model()->index(1, 3).data().toString(), QStringLiteral("Jika pengirim terdaftar ke Grup tertentu"));
    EXPECT_EQ(w.model()->index(1, 4).data().toString(), QStringLiteral("Persis"));
    EXPECT_EQ(w.model()->index(1, 1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Y"));
    // Matches INFO and PROMO INFO in any case. The first hit becomes the current row, which fills
    // the reply view and is the rule the delete button acts on.
    w.searchEdit()->setText(QStringLiteral("info"));
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.replyView()->toPlainText(), QStringLiteral("info balas"));

    // The answer is the number of the button the test box returns, counted from 1 in the order
    // "&Ya|&Tidak".
    answer = 2;  // "&Tidak"
    click(&w, QStringLiteral("Menghapus Auto-Respond"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, QStringLiteral("Auto-Respond dengan Kata Kunci :\r\nINFO\r\n\r\nAkan dihapus. Jika anda "
                                               "yakin tekan tombol YA."));
    EXPECT_EQ(boxes[0].buttons, QStringLiteral("&Ya|&Tidak"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond")), 3);
    answer = 1;
    click(&w, QStringLiteral("Menghapus Auto-Respond"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_grup")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_kontak")), 0);
    // Two rules are left in the table but only PROMO INFO is shown, so the search text still
    // applies after a delete.
    EXPECT_EQ(w.model()->rowCount(), 1);

    // Rules deleted elsewhere show after the flag.
    exec(QStringLiteral("delete from auto_respond"));
    glo::FLAG_AUTO_RESPOND_REFRESH = 1;
    // The window notices the flag from the event loop, not at the moment it is set, so the check
    // polls for up to 5 seconds. The window then puts the flag back to 0.
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 0, 5000);
    EXPECT_EQ(glo::FLAG_AUTO_RESPOND_REFRESH.load(), 0);
    boxes.clear();
    // With no row to act on, both buttons must do nothing: no question and no form.
    click(&w, QStringLiteral("Menghapus Auto-Respond"));
    click(&w, QStringLiteral("Mengubah Seting Auto-Respond"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(autoreplyWindows, EngineSwitchIsStoredAtOnce) {
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
    RespondWindow w(false);
    ASSERT_TRUE(w.switchBox()->isChecked());
    EXPECT_EQ(w.switchBox()->accessibleName(), QStringLiteral("Aktifkan Auto-Respond"));
    // A real click is used so that the box's user signals fire. Both the stored key and the value
    // in memory must change, with no save step between.
    QTest::mouseClick(w.switchBox(), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("AKTARESPFX")), QStringLiteral("T"));
    EXPECT_EQ(glo::AKTIFKAN_AUTO_RESPOND_FIXED.get(), QStringLiteral("T"));
}

TEST_F(autoreplyWindows, NewButtonOpensTheFormAndTheSavedRuleAnswersTheNextSms) {
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
    RespondWindow w(false);
    w.show();
    // Set up before the click, because the click opens a modal form and returns only once that
    // form is closed.
    onNextModal([](QWidget* m) {
        auto* f = qobject_cast<QDialog*>(m);
        ASSERT_NE(f, nullptr);
        byName<QLineEdit>(m, QStringLiteral("Kata Kunci :"))->setText(QStringLiteral("info,harga"));
        // The caption starts with a space and is compared as a whole. If it did not match, the
        // rule would stay exact and the SMS below would get no answer.
        for (QRadioButton* r : m->findChildren<QRadioButton*>())
            if (r->text() == QLatin1String(" Kata Kunci Terkandung")) r->setChecked(true);
        byName<QPlainTextEdit>(m, QStringLiteral("Balasan :"))->setPlainText(QStringLiteral("Harga hari ini naik"));
        click(m, QStringLiteral("Simpan"));
    });
    click(&w, QStringLiteral("Membuat Auto-Respond Baru"));
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->line(0).kataKunci, QStringLiteral("info,harga"));

    // The SMS holds only "harga" of the two keywords, and the and/or choice was left at its
    // default, so one hit is enough for a new contained rule.
    sms(2, QStringLiteral("+628555"), QStringLiteral("minta harga terbaru"));
    EXPECT_EQ(AUTO_RESPOND(2), 1);
    const auto out = outbox();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("Harga hari ini naik"));
    EXPECT_EQ(out[0].priority, 5);
}

TEST_F(autoreplyWindows, GroupPickerNarrowsByContainedTextAndReturnsTheWholeId) {
    // The id is larger than 16 bits can hold, to prove that it comes back whole.
    cachedGroup(123456, QStringLiteral("Pelanggan Setia"));
    cachedGroup(2, QStringLiteral("Reseller"));
    cachedGroup(3, QStringLiteral("pelangGAN baru"));
    lomitar::GroupPicker p;
    EXPECT_EQ(p.model()->rowCount(), 3);
    // Upper case and the space both count: "ggan s" occurs in "Pelanggan Setia" but not in
    // "pelangGAN baru". Return then accepts the one row left.
    QTest::keyClicks(p.searchEdit(), QStringLiteral("GGAN s"));
    ASSERT_EQ(p.model()->rowCount(), 1);
    QTest::keyClick(p.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(p.chosen(), 123456);
    lomitar::GroupPicker none;
    // 0 means nothing was chosen, the same value the rule form takes as a closed picker.
    EXPECT_EQ(none.chosen(), 0);
}

TEST_F(autoreplyWindows, GlobalSettingsSaveTheirKeysAndChannel) {
    // For the same modem no channel is picked, yet AREMDMKE is still written, with 9902. The other
    // cases map a list entry to its channel: "Modem 3" to 3, "Otomatis" to 9901 and "Masking" to
    // 9903.
    struct Case {
        bool same;
        const char* listText;  // chosen in the drop list ("" none)
        const char* fixed;     // AREMDMKE afterwards
        long global;
    } cases[] = {{true, "", "9902", 9902}, {false, "Otomatis", "9901", 9901}, {false, "Modem 3", "3", 3},
                 {false, "Masking", "9903", 9903}};
    for (const Case& c : cases) {
        boxes.clear();
        RespondGlobalDialog d;
        d.replyBox()->setPlainText(QStringLiteral("Maaf <NAMA>"));
        (c.same ? d.sameModemRadio() : d.fixedModemRadio())->setChecked(true);
        if (*c.listText) {
            const int i = d.channelBox()->findText(QString::fromUtf8(c.listText));
            d.channelBox()->setCurrentIndex(i);
            // setCurrentIndex() does not emit textActivated, which Qt reserves for a choice by the
            // user, so the test emits it to run the dialog's handler.
            emit d.channelBox()->textActivated(d.channelBox()->itemText(i));
        }
        // The hint belongs to "Otomatis" alone and must be empty for the other choices.
        EXPECT_EQ(d.hintLabel()->text().isEmpty(), QByteArray(c.listText) != "Otomatis");
        d.skipBox()->setChecked(true);
        d.hoursBox()->setValue(6);
        click(&d, QStringLiteral("Simpan"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Data telah disimpan.")});
        EXPECT_EQ(stored(QStringLiteral("ARSMDMKRMOTO")), c.same ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(stored(QStringLiteral("AREMDMKE")), QString::fromUtf8(c.fixed)) << c.listText;
        EXPECT_EQ(glo::AUTO_RESPOND_MODEM_TERTENTU.load(), c.global);
        EXPECT_EQ(stored(QStringLiteral("ARESPSNGLO")), QStringLiteral("Maaf <NAMA>"));
        EXPECT_EQ(glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.get(), QStringLiteral("Maaf <NAMA>"));
        EXPECT_EQ(stored(QStringLiteral("ARPBATASJAM")), QStringLiteral("6"));
        EXPECT_EQ(glo::AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT.load(), 6);
        EXPECT_EQ(stored(QStringLiteral("ARPSKIPJAM")), QStringLiteral("Y"));
        EXPECT_EQ(glo::AUTO_RESPOND_FLAG_SKIP_IF_SENT.get(), QStringLiteral("Y"));
    }
    // Four saves of the same five keys leave five rows, so a repeated save updates a key instead
    // of adding another row.
    EXPECT_EQ(settingRows(), 5);
}

TEST_F(autoreplyWindows, GlobalSettingsShowTheStoredChannelAndCancelWritesNothing) {
    // The values are set in memory only. The dialog must read them from there, and the setting
    // table has no rows before or after the cancel.
    glo::AUTO_RESPOND_MODEM_KIRIM.set(QStringLiteral("2"));
    glo::AUTO_RESPOND_MODEM_TERTENTU = 9901;
    RespondGlobalDialog d;
    EXPECT_TRUE(d.fixedModemRadio()->isChecked());
    EXPECT_EQ(d.channelBox()->currentText(), QStringLiteral("Otomatis"));
    EXPECT_FALSE(d.hintLabel()->text().isEmpty());
    d.replyBox()->setPlainText(QStringLiteral("x"));
    click(&d, QStringLiteral("Batal"));
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(settingRows(), 0);
    EXPECT_TRUE(IS_RUNNING_WINDOW(20) != 0);
}

// A failed write is not followed by the "saved" notice, and the window stays open.
TEST_F(autoreplyWindows, GlobalSettingsFailedWriteShowsNoSavedNotice) {
    exec(QStringLiteral("drop table konfigurasi_tavo"));
    RespondGlobalDialog d;
    // isVisible() is false for a dialog that was never shown, so without this the last check could
    // not tell whether the window stayed open.
    d.show();
    click(&d, QStringLiteral("Simpan"));
    EXPECT_FALSE(messages().contains(QStringLiteral("Data telah disimpan.")));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(autoreplyWindows, PlaceholderButtonInsertsAtTheCaret) {
    RespondGlobalDialog d;
    d.replyBox()->setPlainText(QStringLiteral("Halo !"));
    // textCursor() returns a copy, so the moved cursor has to be handed back before it takes
    // effect.
    QTextCursor c = d.replyBox()->textCursor();
    c.setPosition(5);
    d.replyBox()->setTextCursor(c);
    d.placeholders()->choose(QStringLiteral("nama"));
    EXPECT_EQ(d.replyBox()->toPlainText(), QStringLiteral("Halo <NAMA>!"));
    // The caret stood at 5, just before the "!". "<NAMA>" has 6 characters, so it ends up at 11,
    // behind the inserted text.
    EXPECT_EQ(d.replyBox()->textCursor().position(), 11);
}

TEST_F(autoreplyWindows, EnglishTextsAndMessages) {
    // Set before the windows are built, because they take their titles and column headings from
    // it.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    RespondWindow w(false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Auto-Respond Setting"));
    EXPECT_EQ(w.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Message"));
    RuleForm f(0, 0);
    EXPECT_FALSE(f.save());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please fill message first.")});
    // Another language value: the step fails without a box.
    boxes.clear();
    // The form is already open, so this also shows that save() reads the language anew each time.
    glo::BAHASA.set(QStringLiteral("Jawa"));
    EXPECT_FALSE(f.save());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace tavo::test

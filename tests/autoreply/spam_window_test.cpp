// The spam settings window driven offscreen.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "autoreply/windows/rule_form.h"
#include "autoreply/windows/spam_window.h"
#include "tests/autoreply/windows_fixture.h"

namespace tavo::test {
namespace {

using lomitar::SpamWindow;

class autoreplySpamWindow : public WindowsTest {
protected:
    // The pickers are set outside any window and would stay in place for the next test, so they
    // are cleared before the base class cleans up.
    void TearDown() override {
        lomitar::setRuleFormPickers({}, {});
        WindowsTest::TearDown();
    }
    // Reads the table itself and not the window's model, which may hold additions that are not
    // saved yet. The sorting keeps comparisons free of the insert order.
    static QStringList storedNumbers() {
        QStringList out;
        for (const Row& r : dbSelect(QStringLiteral("select no_handphone from spam_seting order by no_handphone")))
            out << r[0].toString();
        return out;
    }
};

// A leading 0 gives way to the prefix, a number that starts with the country digits only gains the
// plus sign, and others such as 98123 stay as typed. The last case is cut to 20 characters, prefix
// included.
TEST_F(autoreplySpamWindow, TypedNumbersTakeTheCountryPrefix) {
    struct Case {
        const char* prefix;
        const char* typed;
        const char* stored;
    } cases[] = {{"+62", "08123456", "+628123456"}, {"+62", " 628123456 ", "+628123456"},
                 {"+62", "+6281", "+6281"},         {"+62", "98123", "98123"},
                 {"+60", "0123", "+60123"},         {"+60", "60123", "+60123"},
                 {"+62", "0123456789012345678901", "+6212345678901234567"}};
    for (const Case& c : cases) {
        glo::PREFIX_NEGARA.set(QString::fromUtf8(c.prefix));
        EXPECT_EQ(lomitar::spamNumberOfTyped(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST_F(autoreplySpamWindow, AdditionsOnSaveDeletionsAtOnce) {
    exec(QStringLiteral("insert into spam_seting(no_handphone, kata_kunci) values('+62811', 'lama'), ('+62822', '')"));
    contact(3, QStringLiteral("Budi"), QStringLiteral("+62833"));
    // Takes the place of the contact search: the button below gets contact 3, which is Budi.
    lomitar::setRuleFormPickers({}, [] { return 3L; });
    {
        SpamWindow w;
        ASSERT_EQ(w.model()->rowCount(), 2);
        // Becomes +62811 before the comparison, and so is found to be in the list already.
        w.numberEdit()->setText(QStringLiteral("0811"));
        click(&w, QStringLiteral("Tambahkan nomor yang di-input"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Nomor HP sudah terdapat dalam daftar.")});
        w.numberEdit()->setText(QStringLiteral("08123456"));
        click(&w, QStringLiteral("Tambahkan nomor yang di-input"));
        click(&w, QStringLiteral("Mencari dari daftar kontak"));
        // Two stored numbers, one typed and one picked from the contacts.
        EXPECT_EQ(w.model()->rowCount(), 4);
        EXPECT_EQ(w.countLabel()->text(), QStringLiteral("4 Pengirim"));
        EXPECT_EQ(w.model()->index(3, 1).data().toString(), QStringLiteral("Budi"));
        w.table()->setCurrentIndex(w.model()->index(0, 0));  // +62811
        w.deleteSelected();
        // The deletion has reached the table at once, while the two additions exist only in the
        // window.
        EXPECT_EQ(storedNumbers(), QStringList{QStringLiteral("+62822")});
        w.close();  // "Keluar": the additions are dropped
    }
    EXPECT_EQ(storedNumbers(), QStringList{QStringLiteral("+62822")});
    SpamWindow w;
    w.numberEdit()->setText(QStringLiteral("08123456"));
    w.addTyped();
    w.keywordBox()->setPlainText(QStringLiteral("Promo, ,gila"));
    w.keywordSwitch()->setChecked(true);
    w.numberSwitch()->setChecked(true);
    ASSERT_TRUE(w.save());
    // The order is that of text: +6281... sorts before +6282..., whatever the length.
    EXPECT_EQ(storedNumbers(), (QStringList{QStringLiteral("+628123456"), QStringLiteral("+62822")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from spam_seting where kata_kunci <> ''")), 0);
    // The setting keeps the keywords as typed, while the list in memory, checked below, is in
    // lower case and has no blank item. Saving refreshes that list, so the spam check works with
    // the new keywords straight away.
    EXPECT_EQ(stored(QStringLiteral("SPAMGLO")), QStringLiteral("Promo, ,gila"));
    EXPECT_EQ(stored(QStringLiteral("SPAMAKTF")), QStringLiteral("Y"));
    EXPECT_EQ(stored(QStringLiteral("SPAMAKTFKTK")), QStringLiteral("Y"));
    EXPECT_EQ(glo::QKATAKUNCISPAM.get(), (QStringList{QStringLiteral("promo"), QStringLiteral("gila")}));

    // The number typed "08123456" makes the next SMS from it spam.
    sms(1, QStringLiteral("+628123456"), QStringLiteral("halo"));
    EXPECT_EQ(CEK_SMS_SPAM(1), 1);
    sms(1, QStringLiteral("+62899"), QStringLiteral("halo"));
    EXPECT_EQ(CEK_SMS_SPAM(1), 0);
}

// A failed insert leaves the stored list as it was (the rows used to go one by one after the delete).
TEST_F(autoreplySpamWindow, FailedReplacementKeepsTheStoredListAndTheWindowOpen) {
    exec(QStringLiteral("insert into spam_seting(no_handphone, kata_kunci) values('+62822', '')"));
    SpamWindow w;
    w.show();
    w.numberEdit()->setText(QStringLiteral("+62844"));
    w.addTyped();
    // Without this column the insert fails, while deleting and reading the numbers still work. The
    // old row can therefore survive only if the delete is undone along with the failed insert.
    exec(QStringLiteral("alter table spam_seting drop column kata_kunci"));
    click(&w, QStringLiteral("Simpan"));
    // The window stays open after the failure, so the typed list is not lost.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(storedNumbers(), QStringList{QStringLiteral("+62822")});
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Spam Seting Error. ")));
}

TEST_F(autoreplySpamWindow, DeleteAllEmptiesTheTableAtOnce) {
    exec(QStringLiteral("insert into spam_seting(no_handphone, kata_kunci) values('+62811', ''), ('+62822', '')"));
    SpamWindow w;
    // No save follows, so the empty table is the work of this call alone.
    w.deleteAll();
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_TRUE(storedNumbers().isEmpty());
}

}  // namespace
}  // namespace tavo::test

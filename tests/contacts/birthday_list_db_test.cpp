/*
 * Checks the birthday list window against a live database: which contacts it lists, how its tabs
 * sort and search, and what deleting an entry does to the mark in kontak_ext and the schedule in
 * sent_jadwal. SetUp fixes the clock and seeds contacts, groups and marks. The tests that read
 * rows first wait for loaded(), because the list is not complete as soon as show() returns.
 * Replies to the delete question are queued with answer() before the click that uses them up.
 */
#include <QLineEdit>
#include <QTabWidget>

#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "contacts/windows/birthday_list.h"
#include "tests/contacts/contacts_fixture.h"
#include "utility/date_numbers.h"

namespace tavo::test {
namespace {

using polwen::BirthdayListWindow;

class BirthdayListTest : public ContactsFixture {
protected:
    void SetUp() override {
        ContactsFixture::SetUp();
        if (HasFatalFailure()) return;
        glo::FLAG_PROSES_ULTAH_BERJALAN = 0;
        glo::PESAN_SMS_ULTAH.set(QStringLiteral("Selamat ulang tahun"));
        // The one sending time that is set, 20:00, is still ahead of the clock fixed at 09:00
        // below, so a greeting for the same day lies in the future.
        glo::JAM_SMS_ULTAH1 = TIME(20, 0, 0);
        glo::JAM_SMS_ULTAH2 = 0;
        glo::JAM_SMS_ULTAH3 = 0;
        glo::ID_MODEM_ULTAH = 9901;
        clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        addContactRow(1, QStringLiteral("Budi"), QStringLiteral("+62803"));
        // The lower-case name tells an order that ignores case from a plain byte order, which
        // would put Budi before ani.
        addContactRow(2, QStringLiteral("ani"), QStringLiteral("+62802"));
        addContactRow(3, QStringLiteral("Citra"), QStringLiteral("+62801"));
        addGroupRow(1, QStringLiteral("Kantor"), {1});
        addGroupRow(2, QStringLiteral("Arisan"), {1, 3});
        ASSERT_TRUE(dbExec("update kontak set tgl_lahir = '1990-05-10' where id_kontak = 1"));
        // Citra has a row with a blank mark, so the list must test the value and not just whether
        // a row exists.
        ASSERT_TRUE(dbExec("insert into kontak_ext(id_kontak, sms_ultah) values(1, 'Y'), (2, 'Y'), (3, '')"));
    }
    static QStringList column(BirthdayListWindow& w, int c) {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r) out << w.model()->index(r, c).data().toString();
        return out;
    }
};

TEST_F(BirthdayListTest, ListsMarkedContactsPerGroupInTheTabsOrder) {
    BirthdayListWindow w;
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.loaded(), 60000);
    // Budi twice (two groups), ani without a group; Citra is not marked.
    EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral("ani"), QStringLiteral("Budi"), QStringLiteral("Budi")}));
    // Changing the tab sorts the same rows again, here by group name: ani's empty group comes
    // first.
    w.tabs()->setCurrentIndex(2);
    EXPECT_EQ(column(w, 2), (QStringList{QString(), QStringLiteral("Arisan"), QStringLiteral("Kantor")}));
    w.tabs()->setCurrentIndex(1);
    EXPECT_EQ(column(w, 1), (QStringList{QStringLiteral("+62802"), QStringLiteral("+62803"), QStringLiteral("+62803")}));
    w.list()->setFocus();
    // Keys typed on the list go to the search line of the current tab. "803" is found inside
    // +62803, which leaves Budi's two rows.
    QTest::keyClicks(w.list(), QStringLiteral("803"));
    EXPECT_EQ(w.searchLine(1)->text(), QStringLiteral("803"));
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.searchLine(1)->clear();

    // No keeps the mark; Yes clears it, drops the row and schedules the greeting again
    // (born today), which marks the contact again.
    w.tabs()->setCurrentIndex(0);
    // By name the rows are ani, Budi, Budi, so row 1 is Budi's first.
    w.list()->selectRow(1);
    answer({2});
    click(&w, QStringLiteral("Hapus"));
    EXPECT_EQ(askedButtons_.last(), QStringLiteral("Ya|&Tidak"));
    EXPECT_EQ(w.model()->rowCount(), 3);
    answer({1});
    click(&w, QStringLiteral("Hapus"));
    // Only the selected row goes; Budi's row for the other group stays.
    EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral("ani"), QStringLiteral("Budi")}));
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 1"), 1);
    EXPECT_EQ(text("select sms_ultah from kontak_ext where id_kontak = 1"), QStringLiteral("Y"));

    // Not born today: the mark goes and nothing is scheduled.
    w.list()->selectRow(0);
    answer({1});
    click(&w, QStringLiteral("Hapus"));
    // The row itself is deleted, not just blanked.
    EXPECT_EQ(count("select count(*) from kontak_ext where id_kontak = 2"), 0);
    EXPECT_EQ(count("select count(*) from sent_jadwal where id_kontak = 2"), 0);
}

TEST_F(BirthdayListTest, NoMarkedContactOpensEmptyAndAFailedDeleteKeepsTheRow) {
    ASSERT_TRUE(dbExec("update kontak_ext set sms_ultah = ''"));
    {
        BirthdayListWindow w;
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.loaded(), 60000);
        EXPECT_EQ(w.model()->rowCount(), 0);
    }
    ASSERT_TRUE(dbExec("update kontak_ext set sms_ultah = 'Y' where id_kontak = 2"));
    // From here on the database refuses every delete on kontak_ext.
    ASSERT_TRUE(dbExec("create trigger forced before delete on kontak_ext for each row "
                       "signal sqlstate '45000' set message_text = 'forced failure'"));
    BirthdayListWindow w;
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.loaded(), 60000);
    ASSERT_EQ(w.model()->rowCount(), 1);
    w.list()->selectRow(0);
    answer({1});
    click(&w, QStringLiteral("Hapus"));
    EXPECT_EQ(w.model()->rowCount(), 1);
    EXPECT_TRUE(out_.boxes().last().startsWith(QStringLiteral("forced failure"))) << out_.boxes().last().toStdString();
    EXPECT_TRUE(out_.log().contains(QStringLiteral("forced failure")));
}

TEST_F(BirthdayListTest, OpensByNameOnce) {
    BROWSE_ULTAH();
    BROWSE_ULTAH();
    const long id = IS_RUNNING_WINDOW(KODE_BROWSE_ULTAH);
    EXPECT_NE(id, 0);
    int open = 0;
    // Hidden windows are not counted, so two visible ones would show that the second call opened
    // another.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BROWSE_ULTAH") && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
}

}  // namespace
}  // namespace tavo::test

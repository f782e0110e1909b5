/*
 * Tests two ways of emptying a group: the members window, which takes single contacts out of a
 * group, and the group delete window, which deletes the contacts themselves on a worker thread.
 * Both must keep the membership rows, the stored jum_kontak and what the windows show in
 * agreement; the group delete must also keep the contact cache in step. The tests seed large
 * groups with addMembers so that counting, filtering and stopping midway have something to work
 * on. Because the delete runs in the background, they wait on its shared state or on its window
 * before they compare counts.
 */
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <thread>

#include "contacts/windows/group_delete.h"
#include "contacts/windows/group_members.h"
#include "tests/contacts/contacts_fixture.h"

namespace tavo::test {
namespace {

using polwen::GroupDeleteWindow;
using polwen::GroupMembersWindow;

class GroupsTest : public ContactsFixture {
protected:
    // n contacts with ids from first, named "Kontak <id>", all members of group.
    static void addMembers(long group, long first, long n) {
        // All rows go into two multi-row inserts, as one statement per contact would be slow for a
        // thousand of them. For group 4, id 17 gives (17, 'Kontak 17', '+6217') and (17, 4).
        QStringList values;
        QStringList members;
        for (long id = first; id < first + n; ++id) {
            values << QStringLiteral("(%1, 'Kontak %1', '+62%1')").arg(id);
            members << QStringLiteral("(%1, %2)").arg(id).arg(group);
        }
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values ") +
                           values.join(u',')));
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_grup(id_kontak, id_grup) values ") + members.join(u',')));
        CacheFile f(CacheKind::Kontak);
        // The adds are bracketed by begin() and end(), and the result of end() is checked too, so
        // a batch that did not go through fails here and not in a later count.
        ASSERT_TRUE(f.open() && f.begin());
        for (long id = first; id < first + n; ++id) {
            KONTAK_LIST_TPS k;
            k.ID_KONTAK = id;
            k.NAMA_KONTAK = QStringLiteral("Kontak %1").arg(id);
            f.add(k);
        }
        ASSERT_TRUE(f.end());
    }
    static qint64 cacheCount() {
        CacheFile f(CacheKind::Kontak);
        // -1 keeps a cache that cannot be opened apart from an empty one.
        return f.open() ? f.count() : -1;
    }
    void TearDown() override {
        // The worker must have ended before the base class closes the windows and takes down what
        // it works on.
        polwen::joinGroupDeleteWorker();
        ContactsFixture::TearDown();
    }
};

TEST_F(GroupsTest, MembersWindowCountsFiltersAndRemovesAfterTheDelete) {
    ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(4, 'Besar'), (5, 'Lain')"));
    addMembers(4, 1, 1234);
    // Contact 17 is in a second group, which shows whether a removal is limited to the group of
    // the window.
    ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(17, 5)"));
    ASSERT_TRUE(dbExec("update kontak set nama_kontak = 'Zaskia Abadi' where id_kontak = 17"));
    GroupMembersWindow w(4);
    w.show();
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("Jumlah Kontak : 1.234"));
    EXPECT_EQ(w.model()->rowCount(), 1234);

    // Typing on the list narrows it (anywhere in the name, case ignored); Backspace widens it.
    w.list()->setFocus();
    QTest::keyClicks(w.list(), QStringLiteral("abad"));
    EXPECT_EQ(w.searchLine()->text(), QStringLiteral("abad"));
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->idAt(0), 17);
    // Two keys shorten "abad" to "ab", which still matches only Zaskia Abadi; the other names are
    // all "Kontak" and a number.
    QTest::keyClick(w.list(), Qt::Key_Backspace);
    QTest::keyClick(w.list(), Qt::Key_Backspace);
    EXPECT_EQ(w.searchLine()->text(), QStringLiteral("ab"));

    // No keeps it; Yes (the Delete key) removes the membership in this group only.
    answer({2, 1});
    w.list()->selectRow(0);
    click(&w, QStringLiteral("Hapus"));
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 17"), 2);
    // Takes the second queued answer, 1 for Yes; the click before it took the 2.
    QTest::keyClick(w.list(), Qt::Key_Delete);
    EXPECT_EQ(asked_.last(), QStringLiteral("Apakah anda yakin akan menghapus Kontak dari Grup ?"));
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 17"), 1);
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 17 and id_grup = 5"), 1);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 4"), 1233);
    // The filter "ab" is still on and now matches nobody, while the label goes on counting the
    // whole group.
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("Jumlah Kontak : 1.233"));
    w.searchLine()->clear();
    EXPECT_EQ(w.model()->rowCount(), 1233);

    // A failed delete keeps the row and says so.
    ASSERT_TRUE(dbExec("create trigger forced before delete on kontak_grup for each row "
                       "signal sqlstate '45000' set message_text = 'forced failure'"));
    answer({1});
    w.list()->selectRow(0);
    click(&w, QStringLiteral("Hapus"));
    EXPECT_EQ(w.model()->rowCount(), 1233);
    EXPECT_EQ(out_.boxes().last(), QStringLiteral("Ups, terjadi error. Program sudah mencatat ke dalam Log."));
    EXPECT_TRUE(out_.log().contains(QStringLiteral("Prosedur Grup_Kontak, tombol Hapus Error. forced failure")));

    // A group without members.
    GroupMembersWindow empty(5 + 100);
    // Group 105 does not exist at all; the window shows zero instead of failing.
    EXPECT_EQ(empty.countLabel()->text(), QStringLiteral("Jumlah Kontak : 0"));
}

TEST_F(GroupsTest, DeletingAGroupsContactsRemovesThemWithTheirMembershipsAndCacheRows) {
    ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(8, 'Hapus'), (9, 'Tetap')"));
    addMembers(8, 1, 1000);
    addMembers(9, 2001, 3);
    ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(500, 9)"));
    ASSERT_TRUE(dbExec("insert into kontak_auto_reply(id_kontak, pesan_sms) values(500, 'x')"));
    glo::FLAG_GRUP_REFRESH = 0;
    HAPUS_KONTAK_GRUP(QStringLiteral("8"), QStringLiteral("Hapus"));
    // The call returns while the delete is still running, so the window must be registered by now;
    // the wait below ends when it is gone.
    EXPECT_NE(IS_RUNNING_WINDOW(KODE_HAPUS_KONTAK_GRUP), 0);
    QTRY_COMPARE_WITH_TIMEOUT(IS_RUNNING_WINDOW(KODE_HAPUS_KONTAK_GRUP), 0, 240000);
    // Only 2001 to 2003 remain. Contact 500 goes too although it was also in group 9, because
    // contacts are deleted here, not memberships.
    EXPECT_EQ(count("select count(*) from kontak"), 3);
    EXPECT_EQ(count("select count(*) from kontak_grup where id_grup = 8"), 0);
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 500"), 0);
    EXPECT_EQ(count("select count(*) from kontak_auto_reply"), 0);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 8"), 0);
    // Group 9 had four members with contact 500, so its count must be renewed as well, though it
    // was not the group being emptied.
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 9"), 3);
    EXPECT_EQ(cacheCount(), 3);
    EXPECT_EQ(glo::FLAG_GRUP_REFRESH.load(), 1);
    EXPECT_EQ(out_.log(), QString());
}

// A stop midway (the Cancel button) leaves every contact not reached a member; closing
// while it runs is refused.
TEST_F(GroupsTest, AStopMidwayLeavesTheRestIntact) {
    ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(8, 'Hapus')"));
    addMembers(8, 1, 1000);
    // On the heap because WA_DeleteOnClose deletes the window itself. The QPointer turns null at
    // that moment, which is how the test sees the end.
    auto* w = new GroupDeleteWindow(8, QStringLiteral("Hapus"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<GroupDeleteWindow> alive(w);
    w->show();
    // Waits until some contacts are done, so that the stop falls between the first and the last of
    // the 1000.
    QTRY_VERIFY_WITH_TIMEOUT(polwen::groupDeleteState().position.load() >= 5, 60000);
    w->close();
    EXPECT_TRUE(alive && w->isVisible());
    EXPECT_EQ(out_.boxes().last(), QStringLiteral("Data kontak sedang dihapus.\r\nTunggu sampai selesai."));
    click(w, QStringLiteral("Batal"));
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 60000);
    const long long left = count("select count(*) from kontak");
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 1000);
    // The same number must come back from memberships, contacts joined to them, the stored count
    // and the cache: each contact is either gone from all of them or still in all.
    EXPECT_EQ(count("select count(*) from kontak_grup where id_grup = 8"), left);
    EXPECT_EQ(count("select count(*) from kontak k join kontak_grup g on g.id_kontak = k.id_kontak"), left);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 8"), left);
    EXPECT_EQ(cacheCount(), left);
}

}  // namespace
}  // namespace tavo::test

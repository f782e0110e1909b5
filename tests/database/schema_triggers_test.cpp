/*
 * Runs inserts, updates and deletes on the schema's tables and checks what the database does by
 * itself in response. Most of the checks read buffer_table through feed(), which shows the rows
 * that triggers left there. The remaining tests cover long text with a large channel id, and the
 * removal of a contact's dependent row.
 */
#include <gtest/gtest.h>

#include "common/db.h"
#include "tests/database/schema_snapshot.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

// Sorting by all three columns makes the result independent of the order of writing. For one row
// the flags come out as D, N, U, and the expected lists are built in that order.
QStringList feed() { return test::rowsText("select nama_table, id, flag_record from buffer_table order by 1, 2, 3"); }

// One table's walk through insert, update and delete. The id is fixed at 7 so that the expected
// feed lines can be written without asking for a generated key.
struct FeedCase {
    const char* table;
    const char* insert;  // makes the row with id 7
    const char* idColumn;
    bool updates;        // has an update trigger
};

TEST_F(SchemaDbTest, EveryListedTableFeedsItsChangesToTheBuffer) {
    const FeedCase cases[] = {
        {"inbox", "insert into inbox (id_inbox, no_handphone) values (7, '+62811')", "id_inbox", true},
        {"sent", "insert into sent (id_sent, no_handphone) values (7, '+62811')", "id_sent", true},
        {"outbox", "insert into outbox (id_outbox, no_handphone) values (7, '+62811')", "id_outbox", true},
        {"draft", "insert into draft (id_draft, no_handphone) values (7, '+62811')", "id_draft", false},
        {"spam", "insert into spam (id_spam, no_handphone) values (7, '+62811')", "id_spam", false},
        {"blacklist", "insert into blacklist (id_blacklist, no_handphone) values (7, '+62811')", "id_blacklist", false},
        {"sent_jadwal", "insert into sent_jadwal (id_sent_jadwal, no_handphone_awal) values (7, '+62811')",
         "id_sent_jadwal", true},
        {"kontak", "insert into kontak (id_kontak, no_handphone) values (7, '+62811')", "id_kontak", true},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.table);
        // The buffer is emptied for each table, because the rows left by the previous case would
        // otherwise show up in feed().
        ASSERT_TRUE(dbExec("delete from buffer_table"));
        ASSERT_TRUE(dbExec(c.insert));
        // The loop that follows writes '+62820' and then '+62821', so both updates really alter
        // the row and the second is a true repeat.
        EXPECT_EQ(feed(), QStringList({QString("%1|7|N").arg(c.table)}));
        // A second change of the same kind adds nothing; the key holds the letter.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(dbExec(QString("update %1 set no_handphone%2 = '+6282%3' where %4 = 7")
                                   .arg(c.table, QString(c.table) == "sent_jadwal" ? "_awal" : "")
                                   .arg(i)
                                   .arg(c.idColumn)));
        // For inbox the list grows from inbox|7|N to N, U. For draft, which has no update trigger,
        // it stays at N although the same two updates ran.
        QStringList expected = {QString("%1|7|N").arg(c.table)};
        if (c.updates) expected << QString("%1|7|U").arg(c.table);
        EXPECT_EQ(feed(), expected);
        ASSERT_TRUE(dbExec(QString("delete from %1 where %2 = 7").arg(c.table, c.idColumn)));
        // D goes to the front because feed() sorts it before N and U. The earlier lines remain, so
        // a delete adds to the feed and replaces nothing.
        expected.insert(0, QString("%1|7|D").arg(c.table));
        EXPECT_EQ(feed(), expected);
    }
}

TEST_F(SchemaDbTest, TablesWithoutFeedLeaveNoBufferRows) {
    ASSERT_TRUE(dbExec("insert into grup (id_grup, nama_grup) values (1, 'Kantor')"));
    ASSERT_TRUE(dbExec("insert into outbox_2insert (no_handphone) values ('+62811')"));
    ASSERT_TRUE(dbExec("insert into trash (id_trash, no_handphone) values (1, '+62811')"));
    ASSERT_TRUE(dbExec("insert into template (id_template, nama_template) values (1, 'a')"));
    EXPECT_EQ(feed(), QStringList());
}

TEST_F(SchemaDbTest, ChannelIdsAboveNinetyNineAndLongTextsAreKept) {
    // 1600 characters, half of them outside the basic plane.
    const QString text = QString::fromUtf8("😀").repeated(800) + QString::fromUtf8("é").repeated(800);
    // In UTF-8 the text takes 800 * 4 + 800 * 2 = 4800 bytes, and in a QString 2400 units, so a
    // column sized or cut by either measure would show in the comparison.
    ASSERT_TRUE(dbExec("insert into outbox (no_handphone, pesan_sms, id_hardware) values (?, ?, ?)",
                       {"+62811", text, 9901}));
    const Rows rows = dbSelect("select pesan_sms, id_hardware from outbox");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), text);
    EXPECT_EQ(rows[0][1].toInt(), 9901);
}

// The delete names only kontak, so the count reaches zero only if the database removes the
// kontak_ext row itself.
TEST_F(SchemaDbTest, DeletingAContactDeletesItsExtension) {
    ASSERT_TRUE(dbExec("insert into kontak (id_kontak, nama_kontak) values (3, 'Budi')"));
    ASSERT_TRUE(dbExec("insert into kontak_ext (id_kontak, sms_ultah) values (3, 'Y')"));
    ASSERT_TRUE(dbExec("delete from kontak where id_kontak = 3"));
    EXPECT_EQ(dbScalar("select count(*) from kontak_ext").toInt(), 0);
}

}  // namespace
}  // namespace tavo

/*
 * Reads query results through the record classes MYDUMMY and MYDUMMY2, and asks yes-or-no
 * questions with probe(). Columns are addressed by position from 1, after exec() and one next()
 * for each row. The record class decides how much of a text is kept.
 */
#include <gtest/gtest.h>

#include "common/db.h"
#include "database/mydummy.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

TEST_F(SchemaDbTest, ResultRecordsReadRowsByPositionInTheirShape) {
    // Longer than either limit: column 2 comes back with 100 characters from MYDUMMY and 1600 from
    // MYDUMMY2, whose column 11 again stops at 100.
    const QString text(1700, 'a');
    ASSERT_TRUE(dbExec("insert into inbox (id_inbox, no_handphone, pesan_sms, tanggal) values (1, '+62811', ?, "
                       "'2024-02-03 04:05:06')",
                       {text}));
    const QString sql = "select id_inbox as rcol1, pesan_sms as rcol2, no_handphone as rcol3, '' as rcol4, '' as rcol5, "
                        "0 as rcol6, 0 as rcol7, 0 as rcol8, date(tanggal) as rcol9, tanggal as rcol10, "
                        "pesan_sms as rcol11 from inbox";
    MYDUMMY narrow;
    ASSERT_TRUE(narrow.exec(sql));
    ASSERT_TRUE(narrow.next());
    EXPECT_EQ(narrow.integer(1), 1);
    EXPECT_EQ(narrow.text(2).size(), 100);
    EXPECT_EQ(narrow.text(3), QString("+62811"));
    EXPECT_EQ(narrow.date(9), QDate(2024, 2, 3));
    EXPECT_EQ(narrow.dateTime(10), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
    // A position beyond the query's eleven columns gives null.
    EXPECT_TRUE(narrow.rcol(30).isNull());
    EXPECT_FALSE(narrow.next());

    MYDUMMY2 wide;
    ASSERT_TRUE(wide.exec(sql));
    ASSERT_TRUE(wide.next());
    EXPECT_EQ(wide.text(2).size(), 1600);
    EXPECT_EQ(wide.text(11).size(), 100);
}

TEST_F(SchemaDbTest, ProbesFindOnlyARowWithOne) {
    MYDUMMY rec;
    EXPECT_TRUE(rec.probe("select 1 as rcol1 from sapaan where deskripsi = ?", {"Bpk"}));
    EXPECT_FALSE(rec.probe("select 1 as rcol1 from sapaan where deskripsi = ?", {"Tidak ada"}));
    EXPECT_FALSE(rec.failed());
    EXPECT_FALSE(rec.probe("select 2 as rcol1 from sapaan"));
    // A broken query answers false just like a missing row, so failed() is needed to tell them
    // apart.
    EXPECT_FALSE(rec.probe("select 1 as rcol1 from tabel_yang_tidak_ada"));
    EXPECT_TRUE(rec.failed());
    EXPECT_FALSE(rec.error().isEmpty());
}

}  // namespace
}  // namespace tavo

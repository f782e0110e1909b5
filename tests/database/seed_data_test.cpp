/*
 * Tests the loading of list files, with lines of the form id;name, into tables. Two tests run
 * loadListFile against the fixture's database, with a file written for the purpose and with a
 * missing one; the last parses the shipped files without touching a table.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/db.h"
#include "database/seed_data.h"
#include "services/ulk.h"
#include "tests/database/schema_snapshot.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

// The QFile closes when the function returns, which flushes the content before the caller loads
// it. The folder belongs to dir, so dir must outlive the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("list.sql");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

TEST_F(SchemaDbTest, ListFileReplacesTheTableAndSkipsBadLines) {
    QTemporaryDir dir;
    // Only the first semicolon separates, so "3;Nusa;Tenggara" keeps its second one in the name.
    // The line without a separator and the one with id x are dropped.
    const QString path = writeFile(dir, "1;Aceh\r\n2;Bali's\n\nbukan baris\nx;Salah\n3;Nusa;Tenggara\n");
    ASSERT_TRUE(seed::loadListFile("propinsi", path));
    EXPECT_EQ(test::rowsText("select id_propinsi, nama_propinsi from propinsi order by 1"),
              QStringList({"1|Aceh", "2|Bali's", "3|Nusa;Tenggara"}));
    EXPECT_TRUE(QFile::exists(path));  // shipped files stay where they are
}

TEST_F(SchemaDbTest, MissingListFileLeavesTheTableAlone) {
    const int before = dbScalar("select count(*) from kota").toInt();
    EXPECT_GT(before, 50);
    // A missing file counts as success, not as an error.
    EXPECT_TRUE(seed::loadListFile("kota", "/nonexistent/kota.sql"));
    EXPECT_EQ(dbScalar("select count(*) from kota").toInt(), before);
}

TEST_F(SchemaDbTest, ShippedListsAreWellFormed) {
    for (const char* name : {"kota.sql", "propinsi.sql"}) {
        bool ok = false;
        const seed::ListFile list = seed::readListFile(programFolder() + "/" + name, &ok);
        EXPECT_TRUE(ok) << name;
        EXPECT_EQ(list.badLines, 0) << name;
        EXPECT_GT(list.rows.size(), 30u) << name;
    }
}

}  // namespace
}  // namespace tavo

/*
 * Checks the finished schema through information_schema and a few seeded tables. The fixture
 * supplies the database, so the tests only read: one compares object and row counts, the other
 * adds up key sizes.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/db.h"
#include "database/schema.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

TEST_F(SchemaDbTest, FreshSchemaHasEveryTableAndTrigger) {
    const Rows tables = dbSelect("select table_name from information_schema.tables where table_schema = database()");
    // The expected number comes from schemaTableNames, so a table added there and in the schema
    // needs no change here.
    EXPECT_EQ(tables.size(), static_cast<size_t>(schemaTableNames().size()));
    EXPECT_EQ(dbScalar("select count(*) from information_schema.triggers where trigger_schema = database()").toInt(), 21);
    EXPECT_EQ(dbScalar("select count(*) from sapaan").toInt(), 17);
    EXPECT_EQ(dbScalar("select count(*) from `operator` where ussd_cek_pulsa is not null").toInt(), 6);
}

// utf8mb4 takes up to 4 bytes a character: every key must stay within InnoDB's 3072 bytes.
TEST_F(SchemaDbTest, EveryKeyFitsInnodbsLimitWithoutPrefixes) {
    // A prefix part counts 4 bytes a character, a whole text column its octet length, any other
    // column 8. A varchar(255) plus an int gives 1020 + 8 = 1028. Since max skips nulls, a null in
    // r[3] means no part has a prefix.
    const Rows rows = dbSelect(
        "select s.table_name, s.index_name, sum(coalesce(s.sub_part * 4, c.character_octet_length, 8)), "
        "max(s.sub_part) from information_schema.statistics s join information_schema.columns c "
        "on c.table_schema = s.table_schema and c.table_name = s.table_name and c.column_name = s.column_name "
        "where s.table_schema = database() group by s.table_name, s.index_name");
    ASSERT_FALSE(rows.empty());
    for (const Row& r : rows) {
        EXPECT_LE(r[2].toInt(), 3072) << r[0].toString().toStdString() << "." << r[1].toString().toStdString();
        EXPECT_TRUE(r[3].isNull()) << r[0].toString().toStdString() << "." << r[1].toString().toStdString();
    }
}

}  // namespace
}  // namespace tavo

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
    EXPECT_EQ(tables.size(), static_cast<size_t>(schemaTableNames().size()));
    EXPECT_EQ(dbScalar("select count(*) from information_schema.triggers where trigger_schema = database()").toInt(), 21);
    EXPECT_EQ(dbScalar("select count(*) from sapaan").toInt(), 17);
    EXPECT_EQ(dbScalar("select count(*) from `operator` where ussd_cek_pulsa is not null").toInt(), 6);
}

}  // namespace
}  // namespace tavo

/*
 * Runs the database helpers against a real server through the shared fixture. It covers bound
 * values, rollback, one connection per thread and the server settings the program relies on. Each
 * test creates the table it needs and reads the result back with a query.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/db.h"
#include "tests/support/db_test.h"

namespace tavo {
namespace {

using test::DbTest;

TEST_F(DbTest, BoundValuesRoundTripExactly) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(500)) CHARACTER SET utf8mb4"));
    // Quotes, backslashes, four-byte characters and SQL text would each change or break a
    // statement built by joining strings.
    const QStringList values = {QStringLiteral("O'Brien \"quoted\""), QStringLiteral("back\\slash \\' end\\"),
                                QStringLiteral("emoji 😀🇮🇩 Ünïcödé"), QStringLiteral("'; drop table t; --")};
    for (const QString& v : values) ASSERT_TRUE(dbExec("INSERT INTO t (v) VALUES (?)", {v}));
    const Rows rows = dbSelect("SELECT v FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), static_cast<size_t>(values.size()));
    for (int i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i][0].toString(), values[i]);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (v INT) ENGINE=InnoDB"));
    {
        // Leaves its scope without a commit, so the destructor must undo the row. The table is
        // InnoDB because an engine without transactions would keep it.
        DbTransaction tx;
        ASSERT_TRUE(tx.started());
        ASSERT_TRUE(dbExec("INSERT INTO t VALUES (1)"));
    }
    {
        DbTransaction tx;
        ASSERT_TRUE(dbExec("INSERT INTO t VALUES (2)"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(dbScalar("SELECT GROUP_CONCAT(v) FROM t").toString(), QStringLiteral("2"));
}

TEST_F(DbTest, EachThreadHasItsOwnConnection) {
    ASSERT_TRUE(dbExec("CREATE TABLE t (v INT)"));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            for (int j = 0; j < 25; ++j) dbExec("INSERT INTO t VALUES (?)", {i});
            // The connection belongs to this thread, so it has to be closed here, before the
            // thread ends.
            closeThreadDb();
        });
    for (auto& t : threads) t.join();
    // 4 threads with 25 rows each give 100; a failed insert shows up only as a lower count.
    EXPECT_EQ(dbScalar("SELECT COUNT(*) FROM t").toInt(), 100);
}

TEST_F(DbTest, ServerSpeaksUtf8mb4AndKeepsTheSqlMode) {
    EXPECT_EQ(dbScalar("SELECT @@character_set_server").toString(), QStringLiteral("utf8mb4"));
    EXPECT_EQ(dbScalar("SELECT @@wait_timeout").toInt(), 86399);
    EXPECT_FALSE(dbScalar("SELECT @@sql_mode").toString().contains("STRICT"));
}

}  // namespace
}  // namespace tavo

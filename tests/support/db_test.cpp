/*
 * Creates a test's database and drops it again. SetUp clears the database from the connection
 * settings, creates one under a new name and then puts that name into the settings; TearDown
 * clears the name before the drop and closes this thread's connection last.
 */
#include "tests/support/db_test.h"

#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <atomic>

#include "common/db.h"
#include "common/glo_paths.h"
#include "services/ulk.h"

namespace tavo::test {
namespace {
std::atomic<int> counter{0};
}

void initTestEnvironment() {
    static std::once_flag once;
    std::call_once(once, setUpFolders);
}

QString uniqueDatabaseName(const QString& prefix) {
    // Prefix t gives a name like t_4711_0_00c3a1f2: the pid, a counter within this process and
    // eight zero-padded hex digits.
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix)
        .arg(::getpid())
        .arg(counter.fetch_add(1))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void DbTest::SetUp() {
    initTestEnvironment();
    DbParams p = connectionSettings();
    p.database.clear();
    setDbParams(p);
    database_ = uniqueDatabaseName(QStringLiteral("t"));
    QString err;
    ASSERT_TRUE(dbExec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database_), {}, &err)) << err.toStdString();
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(database_),
                       {}, &err))
        << err.toStdString();
    p.database = database_;
    setDbParams(p);
}

void DbTest::TearDown() {
    DbParams p = dbParams();
    p.database.clear();
    setDbParams(p);
    dbExec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database_));
    closeThreadDb();
}

}  // namespace tavo::test

#include "tests/support/db_test.h"

#include <unistd.h>

#include <QDir>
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

void DbTest::SetUp() {
    initTestEnvironment();
    DbParams p = connectionSettings();
    p.database.clear();
    setDbParams(p);
    database_ = QStringLiteral("t_%1_%2").arg(::getpid()).arg(counter.fetch_add(1));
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

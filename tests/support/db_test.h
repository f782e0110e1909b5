#pragma once
// Fixture for tests against the test server: each test gets a fresh database that
// this thread's connection (and every thread's, through the shared settings) uses.
#include <gtest/gtest.h>

#include <QString>

#include "tests/support/qt_print.h"

namespace tavo::test {

// Folders, keys and connection settings of the test home; safe to call repeatedly.
void initTestEnvironment();

// A database name no other test process uses, now or in an earlier run: the server can
// leave a dropped database's folder behind (a stray trigger backup), and pids repeat.
QString uniqueDatabaseName(const QString& prefix);

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const QString& databaseName() const { return database_; }

private:
    QString database_;
};

}  // namespace tavo::test

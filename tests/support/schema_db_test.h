#pragma once
// Fixture for tests that need the program's tables: a fresh database per test (as
// DbTest) that holds the full current schema with its triggers and seed rows.
// Header only: a test executable that uses it links kespon.
#include "database/schema.h"
#include "tests/support/db_test.h"

namespace tavo::test {

class SchemaDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(createCurrentSchema(&error)) << error.toStdString();
    }
};

}  // namespace tavo::test

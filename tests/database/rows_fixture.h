#pragma once
// Fixture of the row, cache and feed tests: the full schema, list caches in a folder
// of the test's own, no drain pauses, a clean per-modem state and an empty signature.
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_draft.h"
#include "common/glo_log.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "common/glo_paths.h"
#include "database/kespon.h"
#include "utility/vum.h"
#include "tests/support/schema_db_test.h"

namespace tavo::test {

class RowsFixture : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        for (CacheKind k : ALL_CACHE_KINDS) cacheInfo(k).path->set(dir_.filePath(cacheInfo(k).table + ".dat"));
        for (CacheKind k : ALL_CACHE_KINDS) {
            *cacheInfo(k).refresh = 0;
            *cacheInfo(k).inProgress = 0;
        }
        setDrainPauses(false);
        resetModemState();
        glo::SIGNATURE.set({});
        glo::FLAG_EXIT_PROGRAM = 0;
        glo::FLAG_HAPUS_OUTBOX_ALL = 0;
        glo::FLAG_OUTBOX_SINKRON_PAUSED = 0;
        glo::QLOGPROGRAM.set({});
        for (int m = 0; m < glo::MODEM_SLOTS; ++m) glo::QUOTA_MODEM[m] = 0;
    }
    void TearDown() override {
        clock::reset();
        glo::SIGNATURE.set({});
        SchemaDbTest::TearDown();
    }

    static long long count(const QString& sql, const QVariantList& values = {}) {
        return dbScalar(sql, values).toLongLong();
    }
    static QString text(const QString& sql, const QVariantList& values = {}) { return dbScalar(sql, values).toString(); }

    QTemporaryDir dir_;
};

}  // namespace tavo::test

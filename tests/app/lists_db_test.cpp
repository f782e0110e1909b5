// End to end: a row stored on the server reaches the main window's list through the
// change feed, the drain and the next tick; the template list reads its table.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_scheduler.h"
#include "database/kespon.h"
#include "database/sched_rows.h"
#include "tests/support/cache_paths.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

// The base fixture supplies the database and this class adds cache files in a temporary directory.
// dir_ is declared before caches_, so the directory is destroyed after the paths that point into
// it.
class MainListsDb : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so it has to be checked
        // again before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        caches_.emplace(dir_.path(), QStringLiteral(".dat"));
        // These flags are process-wide, so a value left by an earlier test would start or block a
        // refresh here.
        for (CacheKind k : ALL_CACHE_KINDS) {
            *cacheInfo(k).refresh = 0;
            *cacheInfo(k).inProgress = 0;
        }
        glo::FLAG_EXIT_PROGRAM = 0;
        glo::FLAG_TEMPLATE_REFRESH = 0;
    }
    void TearDown() override {
        caches_.reset();
        SchemaDbTest::TearDown();
    }
    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
};

TEST_F(MainListsDb, AnInboxRowDrainedByTheSynchroniserShowsWithItsCountAfterTheNextTick) {
    MainWindow w({});
    w.show();
    w.openStep();
    w.sheet()->setCurrentIndex(2);
    ListPage* p = w.listPage(ListKind::Inbox);
    EXPECT_EQ(p->model()->rowCount(), 0);
    ASSERT_TRUE(dbExec("insert into inbox(tanggal, no_handphone, pesan_sms, isread, id_hardware) "
                       "values('2024-06-01 10:00:00', '+628123', 'Halo dari server', 0, 3)"));
    CEK_BUFFER_TABLE_INBOX("1");
    // The flag can still be read as 1, because no event loop runs between the drain and this line.
    // The tick that consumes it comes inside the QTRY wait below.
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(p->caption()->text(), QString("SMS MASUK(1)"), 4000);
    ASSERT_EQ(p->model()->rowCount(), 1);
    EXPECT_EQ(p->model()->index(0, 2).data().toString(), "+628123");
    EXPECT_EQ(p->pane()->toPlainText(), "Halo dari server");
    EXPECT_EQ(p->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), "~hp3-32-24.ico");
}

TEST_F(MainListsDb, TemplateListReadsItsTablePageByPage) {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(INSERT_TEMPLATE(QString("Judul %1").arg(i), QString("Isi %1").arg(i)), 1);
    MainWindow w({});
    w.show();
    w.openStep();
    ListPage* p = w.listPage(ListKind::Template);
    ASSERT_EQ(p->model()->rowCount(), 3);
    EXPECT_EQ(p->model()->index(2, 0).data().toString(), "Judul 3");
    EXPECT_EQ(p->pane()->toPlainText(), "Isi 1");
    // Index 5 is the template page. A template refresh is held back while its page is hidden, so
    // without this switch the new caption would not appear.
    w.sheet()->setCurrentIndex(5);
    ASSERT_EQ(INSERT_TEMPLATE("Judul 4", "Isi 4"), 1);  // raises the template flag
    QTRY_COMPARE_WITH_TIMEOUT(p->caption()->text(), QString("SMS TEMPLATE(4)"), 4000);
    EXPECT_EQ(p->model()->rowCount(), 4);
}

}  // namespace
}  // namespace tavo

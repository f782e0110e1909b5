// Windowed reads of the list caches: order, case-folded search, positions and pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "database/cache_store.h"
#include "tests/support/cache_paths.h"
#include "tests/support/qt_print.h"

namespace tavo::test {
namespace {

// Gives the tests a temporary folder and a CachePaths object made from its path. A test's
// CacheFile is a local of the test body, so it is destroyed before TearDown drops the paths.
class CacheView_ : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body and leaves caches_ empty, which reset() in
        // TearDown accepts.
        ASSERT_TRUE(dir_.isValid());
        caches_.emplace(dir_.path(), QStringLiteral(".cache"));
    }
    void TearDown() override {
        caches_.reset();
    }
    // Takes column 0 as the id and keeps the row order, so comparing two lists checks the order as
    // well as the members. A row must have at least one column.
    static std::vector<qint64> ids(const std::vector<QVariantList>& rows) {
        std::vector<qint64> out;
        for (const QVariantList& r : rows) out.push_back(r[0].toLongLong());
        return out;
    }
    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
};

TEST_F(CacheView_, KeysOrderBothWaysAndTheSearchFoldsCaseAndTakesWildcardsLiterally) {
    CacheFile c(CacheKind::Kontak);
    ASSERT_TRUE(c.open());
    const std::vector<std::pair<QString, QString>> people = {
        {"Siti Rania", "+6281234"}, {"RANI", "+6289812"}, {"budi", "+62811"}, {"ÉLISE", "+62855"}, {"100% Jaya", "+62877"},
        {"Anto_B", "+62866"}};
    // Ids are the 1-based places in people: 5 is "100% Jaya", 6 is "Anto_B", 4 is "ÉLISE", which
    // sorts after the plain letters.
    qint64 id = 0;
    for (const auto& [name, number] : people) {
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = ++id;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        ASSERT_TRUE(c.add(k));
    }
    CacheView byName;
    byName.key = "INAMA_KONTAK";
    EXPECT_EQ(ids(c.pageRows(byName, 0, 10)), (std::vector<qint64>{5, 6, 3, 2, 1, 4}));  // case ignored, A to Z
    CacheView back = byName;
    back.reverse = true;
    EXPECT_EQ(ids(c.pageRows(back, 0, 10)), (std::vector<qint64>{4, 1, 2, 3, 6, 5}));

    struct Case {
        const char* field;
        const char* text;
        std::vector<qint64> found;
    };
    // "812" is found at the start of one number and at the end of another, so the match may lie
    // anywhere. As a wildcard "_" would match every name, but it finds only "Anto_B". An empty
    // text filters nothing.
    const Case cases[] = {
        {"NAMA_KONTAK", "rani", {2, 1}},  {"NAMA_KONTAK", "élise", {4}}, {"NAMA_KONTAK", "%", {5}},
        {"NAMA_KONTAK", "_", {6}},        {"NAMA_KONTAK", "o_b", {6}},   {"NO_HANDPHONE", "812", {1, 2}},
        {"NAMA_KONTAK", "zzz", {}},       {"NAMA_KONTAK", "", {5, 6, 3, 2, 1, 4}},
    };
    for (const Case& cs : cases) {
        CacheView v = byName;
        v.filterField = cs.field;
        v.filterText = QString::fromUtf8(cs.text);
        // The key decides the order of the hits: by number +6281234 (id 1) comes before +6289812
        // (id 2), by name it would be 2, 1.
        if (QString(cs.field) == "NO_HANDPHONE") v.key = "INO_HANDPHONE";
        EXPECT_EQ(ids(c.pageRows(v, 0, 10)), cs.found) << cs.text;
        EXPECT_EQ(c.countRows(v), qint64(cs.found.size())) << cs.text;
    }
    // Exact finds still hold by the folded key.
    EXPECT_EQ(c.rowsByKey("INAMA_KONTAK", {"rani"}).size(), 0u);
    // The whole key must be equal, so "Siti Rania" is not counted here.
    EXPECT_EQ(c.rowsByKey("INAMA_KONTAK", {"RANI"}).size(), 1u);
    EXPECT_EQ(c.firstIdStartingWith(byName, "s"), 1);
}

TEST_F(CacheView_, PagesFromEitherEndPositionsAndDateKeyAgree) {
    CacheFile c(CacheKind::Sent);
    ASSERT_TRUE(c.open());
    c.begin();
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 1; i <= 500; ++i) {
        SENT_LIST_TPS r;
        r.ID_SENT = i;
        // Integer division pairs the rows: 2 and 3 both get 09:00, while 1 stands alone at 08:00
        // and 500 alone at 250 hours after the start.
        r.TANGGAL = start.addSecs(qint64(i / 2) * 3600);  // two rows per hour
        r.NO_HANDPHONE = QString("+628%1").arg(i);
        ASSERT_TRUE(c.add(r));
    }
    c.end();
    CacheView v;
    v.key = "ITANGGAL_JAM";
    v.reverse = true;  // newest first, ties by the higher id
    const qint64 n = c.countRows(v);
    ASSERT_EQ(n, 500);
    // The offsets lie on both sides of the middle, and 495 leaves a short page of five rows.
    for (qint64 offset : {0, 10, 240, 260, 480, 495}) {
        const auto fromStart = c.pageRows(v, offset, 10);
        const auto fromEnd = c.pageRows(v, offset, 10, n);
        EXPECT_EQ(ids(fromStart), ids(fromEnd)) << offset;
    }
    EXPECT_EQ(ids(c.pageRows(v, 0, 3)), (std::vector<qint64>{500, 499, 498}));
    EXPECT_EQ(ids(c.pageRows(v, 498, 10, n)), (std::vector<qint64>{2, 1}));
    // Dates never fall as ids rise and ties go to the higher id, so id 321 stands at position 500
    // - 321 = 179.
    for (qint64 id : {500, 321, 1}) {
        const qint64 pos = c.positionOfId(v, id);
        ASSERT_GE(pos, 0);
        EXPECT_EQ(c.pageRows(v, pos, 1, n).front()[0].toLongLong(), id);
    }
    EXPECT_EQ(c.positionOfId(v, 9999), -1);
    // The bound is inclusive: ids 101 to 500 remain, which is 400 rows, and id 100 has no
    // position.
    v.minId = 101;
    EXPECT_EQ(c.countRows(v), 400);
    EXPECT_EQ(c.positionOfId(v, 100), -1);
    v.minId = 0;
    // Rows of later hours come before 2024-01-02 00:59:59 in this order.
    const QDateTime bound(QDate(2024, 1, 2), QTime(0, 59, 59));
    // The bound is 16:59:59 after the start. Rows 32 and 33 lie at 16 hours, so the first row not
    // later than it is id 33 at position 467, and id 34 at 01:00 stands just before it.
    const qint64 pos = c.positionOfKey(v, {bound});
    const auto first = c.pageRows(v, pos, 1, n).front();
    EXPECT_LE(first[1].toDateTime(), bound);
    EXPECT_GT(c.pageRows(v, pos - 1, 1, n).front()[1].toDateTime(), bound);
}

TEST_F(CacheView_, OutboxIsInSendingOrder) {
    CacheFile c(CacheKind::Outbox);
    ASSERT_TRUE(c.open());
    const int prio[] = {4, 9, 4, 0, 9};
    for (int i = 0; i < 5; ++i) {
        OUTBOX_LIST_TPS o;
        o.ID_OUTBOX = i + 1;
        o.PRIORITAS = prio[i];
        ASSERT_TRUE(c.add(o));
    }
    CacheView v;
    v.key = "IPRIORITAS_ID_OUTBOX";
    // The higher priority goes first and equal ones go by rising id: 9 gives 2 and 5, 4 gives 1
    // and 3, 0 gives 4. Positions count from 0, so id 3 is at 3.
    EXPECT_EQ(ids(c.pageRows(v, 0, 10)), (std::vector<qint64>{2, 5, 1, 3, 4}));
    EXPECT_EQ(c.positionOfId(v, 3), 3);
    EXPECT_EQ(c.firstIdStartingWith(v, "4"), 1);
}

}  // namespace
}  // namespace tavo::test

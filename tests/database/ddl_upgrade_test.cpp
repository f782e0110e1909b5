/*
 * Runs CEK_DDL on empty, old and partly altered databases and on a server that cannot be reached.
 * The resulting shape is compared with freshSnapshot, which createCurrentSchema builds in a
 * separate database, so both ways of making the schema must agree. The old database comes from
 * oldSchemaStatements, and the values expected after the upgrade trace back to the rows inserted
 * there. Several tests call CEK_DDL twice, because a second start must leave a current database as
 * it is. The fixture points the global cache paths at its own folder before a test runs and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/db.h"
#include "common/glo_paths.h"
#include "database/schema.h"
#include "tests/database/old_schema.h"
#include "database/rows_message.h"
#include "tests/database/schema_snapshot.h"
#include "tests/support/db_test.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

using test::DbTest;

// The list caches of this process sit in a folder of its own: the upgrade deletes
// cache files, and other test processes share the test home.
class DdlTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        test::initTestEnvironment();
        for (glo::Text* c : caches()) {
            // The paths are saved in the order of caches(), since TearDown pairs the two lists by
            // index. The file name stays and only the folder changes.
            saved_.push_back(c->get());
            c->set(dir_.filePath(QFileInfo(c->get()).fileName()));
        }
    }
    void TearDown() override {
        // The paths are globals that outlive the fixture, so without this later tests would point
        // into a folder that dir_ has removed.
        for (size_t i = 0; i < saved_.size(); ++i) caches()[i]->set(saved_[i]);
        DbTest::TearDown();
    }
    static std::vector<glo::Text*> caches() {
        return {&glo::INBOX_LIST_TPS,  &glo::SENT_LIST_TPS,        &glo::OUTBOX_LIST_TPS,
                &glo::DRAFT_LIST_TPS,  &glo::KONTAK_LIST_TPS,      &glo::SENT_JADWAL_LIST_TPS,
                &glo::GRUP_LIST_TPS,   &glo::SPAM_LIST_TPS,        &glo::BLACKLIST_LIST_TPS};
    }

private:
    QTemporaryDir dir_;
    std::vector<QString> saved_;
};

// The shape of a fresh database, made once per test process in a database of its own.
const QStringList& freshSnapshot() {
    // The static makes the lambda run on the first call only; later calls return the same list
    // without touching the server.
    static const QStringList snapshot = [] {
        const DbParams saved = dbParams();
        DbParams p = saved;
        // A connection cannot select a database that does not exist yet, so the name stays empty
        // until the create statement has run.
        p.database.clear();
        setDbParams(p);
        const QString name = test::uniqueDatabaseName(QStringLiteral("t_fresh"));
        dbExec(QStringLiteral("drop database if exists `%1`").arg(name));
        dbExec(QStringLiteral("create database `%1` character set utf8mb4 collate utf8mb4_general_ci").arg(name));
        p.database = name;
        setDbParams(p);
        QString error;
        QStringList lines;
        // A failure becomes a line of the snapshot, so the tests that compare with it fail and
        // show the error text in their diff.
        if (createCurrentSchema(&error)) lines = test::schemaSnapshot();
        else lines << QStringLiteral("ERROR ") + error;
        // The snapshot has been taken by now, so the database can go. The caller's parameters are
        // set last, and the running test continues in its own database.
        p.database.clear();
        setDbParams(p);
        dbExec(QStringLiteral("drop database if exists `%1`").arg(name));
        setDbParams(saved);
        return lines;
    }();
    return snapshot;
}

// ASSERT_TRUE leaves only this function, so callers must check HasFatalFailure before they go on
// with a half-built database.
void buildOldDatabase() {
    for (const QString& sql : test::oldSchemaStatements()) {
        QString error;
        ASSERT_TRUE(dbExec(sql, {}, &error)) << error.toStdString() << "\n" << sql.toStdString();
    }
}

// Creates an empty file, or empties one that exists. The cache test looks only at whether the file
// is there.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST_F(DdlTest, EmptyDatabaseGetsTheCurrentSchemaAndASecondStartChangesNothing) {
    ASSERT_TRUE(CEK_DDL());
    const QStringList first = test::schemaSnapshot();
    EXPECT_EQ(first, freshSnapshot()) << test::snapshotDiff(freshSnapshot(), first).toStdString();
    EXPECT_EQ(dbScalar("select count(*) from sapaan").toInt(), 17);
    EXPECT_GT(dbScalar("select count(*) from kota").toInt(), 50);
    EXPECT_GT(dbScalar("select count(*) from propinsi").toInt(), 30);
    ASSERT_TRUE(CEK_DDL());
    EXPECT_EQ(test::schemaSnapshot(), first);
    // Still 17 rows: the second start must not insert the list of salutations again.
    EXPECT_EQ(dbScalar("select count(*) from sapaan").toInt(), 17);
}

TEST_F(DdlTest, OldDatabaseIsBroughtToTheCurrentSchema) {
    buildOldDatabase();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CEK_DDL());
    const QStringList upgraded = test::schemaSnapshot();
    EXPECT_EQ(upgraded, freshSnapshot()) << test::snapshotDiff(freshSnapshot(), upgraded).toStdString();

    // The second start changes nothing.
    const QStringList feedBefore = test::rowsText("select nama_table, id, flag_record from buffer_table order by 1, 2, 3");
    ASSERT_TRUE(CEK_DDL());
    EXPECT_EQ(test::schemaSnapshot(), upgraded);
    EXPECT_EQ(test::rowsText("select nama_table, id, flag_record from buffer_table order by 1, 2, 3"), feedBefore);
}

TEST_F(DdlTest, UpgradeFillsAndKeepsTheRowsOfAnOldDatabase) {
    buildOldDatabase();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CEK_DDL());
    // Rows survive; new columns get the values the upgrade gives older rows.
    EXPECT_EQ(test::rowsText("select id_outbox, no_handphone, pesan_sms, id_hardware from outbox"), QStringList({"5|+62811|lama|1"}));
    // The reference starts with the row's own time: 2013-04-05 06:07:08 becomes 130405060708,
    // twelve digits, and eight more characters make up the 20.
    const QString ref = dbScalar("select outbox_ref from outbox where id_outbox = 5").toString();
    EXPECT_TRUE(ref.startsWith("130405060708")) << ref.toStdString();
    EXPECT_EQ(ref.size(), 20);
    EXPECT_EQ(test::rowsText("select referensi, errorcode_delivered, provider from sent"), QStringList({"|0|M0"}));
    EXPECT_EQ(test::rowsText("select isread, c6clock from inbox"), QStringList({"1|0"}));
    // The start date is the date part of the old row's tanggal, 2013-05-06 07:00:00.
    EXPECT_EQ(test::rowsText("select flag_interval, tgl_mulai, flag_kirim_sms from sent_jadwal"), QStringList({"T|2013-05-06|Y"}));
    // The counts come from kontak_grup, where contact 1 is a member of groups 1 and 2, so each
    // group has one contact.
    EXPECT_EQ(test::rowsText("select id_grup, jum_kontak from grup order by id_grup"), QStringList({"1|1", "2|1"}));
    EXPECT_EQ(test::rowsText("select flag_kata_kunci_persis, flag_balas, level_prioritas from auto_respond order by 1 limit 1"), QStringList({"Y|B|0"}));
    EXPECT_EQ(test::rowsText("select flag_nomor_aktif, blacklist_sms from kontak"), QStringList({"|"}));
    EXPECT_EQ(test::rowsText("select mobile_country_code, ussd_cek_pulsa, nama_operator_singkat from `operator` order by 1"), QStringList({"51010|*888#|TSEL", "51011|*123#|XL", "51089|*111#|3"}));
    // The old table held prefix 62811 under two areas; neither row is kept.
    EXPECT_EQ(dbScalar("select count(*) from prefix_area").toInt(), 0);
    EXPECT_EQ(dbScalar("select count(*) from sapaan").toInt(), 17);
    EXPECT_GT(dbScalar("select count(*) from kota").toInt(), 50);
    // Duplicate settings rows became one row per key.
    EXPECT_EQ(test::rowsText("select id_config, id_value from konfigurasi_tavo order by 1"), QStringList({"PREFXNGR|+62", "SHUTDOWNNORMAL|1"}));
    // A channel id above 99 now fits.
    ASSERT_TRUE(dbExec("update outbox set id_hardware = 9903 where id_outbox = 5"));
    EXPECT_EQ(dbScalar("select id_hardware from outbox").toInt(), 9903);
    // The old sent triggers are gone, replaced by the current ones.
    EXPECT_EQ(test::rowsText("select trigger_name from information_schema.triggers where trigger_schema = database() and "
                       "event_object_table = 'sent' order by 1"), QStringList({"ad_sent", "ai_sent_2", "au_sent_2"}));
}

// Starts from the current schema and narrows one column by hand, so the upgrade has a single
// difference to find. The stored value is short enough for 30 characters and must come through
// unchanged.
TEST_F(DdlTest, SentReferencesCutAtThirtyCharactersAreWidenedWithTheirRowsKept) {
    ASSERT_TRUE(CEK_DDL());
    ASSERT_TRUE(dbExec("alter table sent modify column referensi varchar(30) null default null"));
    ASSERT_TRUE(dbExec("insert into sent (tanggal, no_handphone, pesan_sms, referensi) values (now(), '+62811', 'x', '1,2,3')"));
    ASSERT_TRUE(CEK_DDL());
    EXPECT_EQ(test::schemaSnapshot(), freshSnapshot()) << test::snapshotDiff(freshSnapshot(), test::schemaSnapshot()).toStdString();
    EXPECT_EQ(dbScalar("select referensi from sent").toString(), "1,2,3");
    // The references of a 24-part SMS fit.
    QStringList refs;
    // The numbers 232 to 255 have three digits each, so 24 of them with 23 commas make 95
    // characters, far more than the narrow column held.
    for (int k = 0; k < 24; ++k) refs << QString::number(232 + k);
    ASSERT_EQ(COMMIT_SENT_OUTBOX(0, 1, "+62812", "panjang", refs.join(','), "M0"), 1);
    EXPECT_EQ(dbScalar("select referensi from sent where no_handphone = '+62812'").toString(), refs.join(','));
}

// Rows queued without a send counter start at 0, in a new database and after the upgrade
// of one whose counter had no default.
TEST_F(DdlTest, SendCounterDefaultsToZero) {
    ASSERT_TRUE(CEK_DDL());
    const QString insert = QStringLiteral("insert into %1 (id_outbox, no_handphone, pesan_sms) values (?, '0811', 'x')");
    // A null counter reads as -1. Without the coalesce, toInt() would turn null into 0 and a
    // missing default would pass for the right one.
    auto counterOf = [](const char* table, int id) {
        return dbScalar(QStringLiteral("select coalesce(counter_kirim, -1) from %1 where id_outbox = ?")
                            .arg(QLatin1String(table)),
                        {id})
            .toInt();
    };
    for (const char* table : {"outbox", "outbox_2insert"}) {
        ASSERT_TRUE(dbExec(insert.arg(QLatin1String(table)), {1}));
        EXPECT_EQ(counterOf(table, 1), 0) << table;
        // Takes the default away again. Row 2 must then read -1, which proves that the altered
        // table really lacks the default before CEK_DDL has to bring it back for row 3.
        ASSERT_TRUE(dbExec(QStringLiteral("alter table %1 modify column counter_kirim decimal(2,0) default null")
                               .arg(QLatin1String(table))));
        ASSERT_TRUE(dbExec(insert.arg(QLatin1String(table)), {2}));
        EXPECT_EQ(counterOf(table, 2), -1) << table;
    }
    ASSERT_TRUE(CEK_DDL());
    EXPECT_EQ(test::schemaSnapshot(), freshSnapshot()) << test::snapshotDiff(freshSnapshot(), test::schemaSnapshot()).toStdString();
    for (const char* table : {"outbox", "outbox_2insert"}) {
        ASSERT_TRUE(dbExec(insert.arg(QLatin1String(table)), {3}));
        EXPECT_EQ(counterOf(table, 3), 0) << table;
    }
}

TEST_F(DdlTest, UpgradeDeletesTheCachesOfChangedTablesOnly) {
    const std::vector<glo::Text*> all = caches();
    buildOldDatabase();
    if (HasFatalFailure()) return;
    // The files must exist before the upgrade, or their absence afterwards would prove nothing. Of
    // the nine, the three named below must remain and the other six must go.
    for (const glo::Text* c : all) touch(c->get());
    ASSERT_TRUE(CEK_DDL());
    // Groups have no cache column the upgrade changes; spam and blacklist are made new.
    for (const glo::Text* c : all)
        EXPECT_EQ(QFile::exists(c->get()),
                  c == &glo::GRUP_LIST_TPS || c == &glo::SPAM_LIST_TPS || c == &glo::BLACKLIST_LIST_TPS)
            << c->get().toStdString();
    // The files are made again for the second start. The schema is current by then, so none of
    // them may be deleted.
    for (const glo::Text* c : all) touch(c->get());
    ASSERT_TRUE(CEK_DDL());
    for (const glo::Text* c : all) EXPECT_TRUE(QFile::exists(c->get())) << c->get().toStdString();
}

TEST_F(DdlTest, EmptyMessageTablesStartTheirIdsAgain) {
    ASSERT_TRUE(CEK_DDL());
    ASSERT_TRUE(dbExec("insert into inbox (no_handphone) values ('+62811'), ('+62812')"));
    ASSERT_TRUE(dbExec("insert into sent (no_handphone) values ('+62811')"));
    ASSERT_TRUE(dbExec("delete from inbox"));
    // This start comes while inbox is empty and sent still has its row. The next inbox id is
    // therefore 1 again instead of 3, while sent goes on with 2.
    ASSERT_TRUE(CEK_DDL());
    ASSERT_TRUE(dbExec("insert into inbox (no_handphone) values ('+62813')"));
    ASSERT_TRUE(dbExec("insert into sent (no_handphone) values ('+62813')"));
    EXPECT_EQ(dbScalar("select max(id_inbox) from inbox").toInt(), 1);
    EXPECT_EQ(dbScalar("select max(id_sent) from sent").toInt(), 2);
}

TEST_F(DdlTest, UpgradeOfADatabaseWithoutServerStopsWithFalse) {
    const DbParams saved = dbParams();
    DbParams p = saved;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1;  // nobody listens there
    // Without a socket path the connection has to use the host and port given here.
    p.socket.clear();
    setDbParams(p);
    // EXPECT lets the test run on after a failure, so the saved parameters are put back before
    // TearDown needs the database.
    EXPECT_FALSE(CEK_DDL());  // headless: the stop dialog answers "end the program"
    setDbParams(saved);
}

}  // namespace
}  // namespace tavo

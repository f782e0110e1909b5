/*
 * Covers start-up steps, mostly against a test database: the autorun rule, the check and clean-up
 * of the cache files, the prefix import, and the install state with its version mark. A rebuild of
 * a cache queues its table's rows in buffer_table under the table's name, so the cases count those
 * feed rows to see whether one took place. The fixture points the cache paths into a temporary
 * folder, so a case begins without cache files and creates the ones it needs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/cache_check.h"
#include "app/install_state.h"
#include "app/prefix_import.h"
#include "app/startup.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "common/ini_file.h"
#include "database/cache_store.h"
#include "database/settings_store.h"
#include "services/ulk.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo {
namespace {

TEST(AppAutorunRule, StoredShutdownMarkDecides) {
    // The mark is read as a number with blanks around it ignored: 1, 2 and " 1 " end an automatic
    // start, while 0, an empty mark and abc do not. A start that is not automatic goes on even
    // with 1 stored.
    const struct {
        bool autorun;
        QString stored;
        bool mustEnd;
    } cases[] = {
        {true, "1", true},   {true, "2", true},   {true, "0", false},  {true, "", false},
        {true, "abc", false}, {true, " 1 ", true}, {false, "1", false}, {false, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autorunMustEnd(c.autorun, c.stored), c.mustEnd) << c.autorun << " '" << c.stored.toStdString() << "'";
}

class AppStartupDb : public test::SchemaDbTest {
protected:
    void SetUp() override {
        test::SchemaDbTest::SetUp();
        setMessageMode(MessageMode::Headless);
        // Caches of this test only: the test home is shared with other test programs.
        for (CacheKind k : ALL_CACHE_KINDS) {
            // saved_ keeps the paths in the order of ALL_CACHE_KINDS; TearDown walks the same
            // list, so index i puts each path back on its own kind.
            saved_.push_back(cacheInfo(k).path->get());
            cacheInfo(k).path->set(caches_.path() + '/' + QFileInfo(saved_.back()).fileName());
        }
    }
    void TearDown() override {
        int i = 0;
        for (CacheKind k : ALL_CACHE_KINDS) cacheInfo(k).path->set(saved_[i++]);
        test::SchemaDbTest::TearDown();
    }
    QTemporaryDir caches_;
    QStringList saved_;
    static long long feedRows(const QString& table) {
        return dbScalar(QStringLiteral("select count(*) from buffer_table where nama_table = ?"), {table}).toLongLong();
    }
};

TEST_F(AppStartupDb, MissingCachesAreRebuiltFromTheirTablesSpamAndBlacklistToo) {
    ASSERT_TRUE(dbExec("insert into spam (tanggal, no_handphone, pesan_sms, id_hardware) values (now(), '+621', 'x', 1)"));
    ASSERT_TRUE(dbExec("insert into draft (tanggal, no_handphone, pesan_sms) values (now(), '+622', 'y')"));
    // Emptied after the inserts so that the counts below come from the check alone.
    ASSERT_TRUE(dbExec("delete from buffer_table"));
    Cek_Sinkronisasi();
    EXPECT_EQ(feedRows("spam"), 1);   // an older program left a lost spam cache empty
    EXPECT_EQ(feedRows("draft"), 1);
    for (CacheKind k : ALL_CACHE_KINDS) EXPECT_TRUE(QFile::exists(cacheInfo(k).path->get())) << cacheInfo(k).table.toStdString();
    EXPECT_EQ(GET_KONFIGURASI_TAVO("SPAMTPS"), glo::SPAM_LIST_TPS.get());
    EXPECT_EQ(GET_KONFIGURASI_TAVO("KONTAKTPS"), glo::KONTAK_LIST_TPS.get());

    // A second start finds the caches in place: nothing is queued again.
    ASSERT_TRUE(dbExec("delete from buffer_table"));
    Cek_Sinkronisasi();
    EXPECT_EQ(feedRows("spam"), 0);
    EXPECT_EQ(feedRows("draft"), 0);
}

TEST_F(AppStartupDb, GroupCacheRebuiltOnlyWhenItsCountDiffers) {
    Cek_Sinkronisasi();  // creates every cache
    QString error;
    ASSERT_TRUE(dbExec("insert into grup (id_grup, nama_grup) values (1, 'A'), (2, 'B')", {}, &error)) << error.toStdString();
    ASSERT_TRUE(dbExec("delete from buffer_table"));
    Cek_Sinkronisasi();
    EXPECT_EQ(feedRows("grup"), 2);  // cache 0 records, table 2 rows

    {
        CacheFile f(CacheKind::Grup);
        ASSERT_TRUE(f.open());
        GRUP_LIST_TPS a;
        a.ID_GRUP = 1;
        a.NAMA_GRUP = "A";
        // The copy keeps the name A although the table holds B for id 2, yet nothing is queued
        // later: two records against two rows is enough, and the differing name does not cause a
        // rebuild.
        GRUP_LIST_TPS b = a;
        b.ID_GRUP = 2;
        ASSERT_TRUE(f.add(a));
        ASSERT_TRUE(f.add(b));
    }
    ASSERT_TRUE(dbExec("delete from buffer_table"));
    Cek_Sinkronisasi();
    EXPECT_EQ(feedRows("grup"), 0);
}

TEST_F(AppStartupDb, CacheOfAnEmptyTableIsEmptiedWithItsFeedRows) {
    {
        CacheFile f(CacheKind::Outbox);
        ASSERT_TRUE(f.open());
        // Neither outbox nor draft gets a table row in this case, so both records and their feed
        // rows are leftovers; the two differ in how the clean-up treats them.
        OUTBOX_LIST_TPS r;
        r.ID_OUTBOX = 7;
        ASSERT_TRUE(f.add(r)) << f.error().toStdString();
        CacheFile d(CacheKind::Draft);
        ASSERT_TRUE(d.open());
        DRAFT_LIST_TPS dr;
        dr.ID_DRAFT = 3;
        ASSERT_TRUE(d.add(dr));
    }
    ASSERT_TRUE(dbExec("insert into buffer_table (nama_table, id, flag_record) values ('outbox', 7, 'N'), ('draft', 3, 'N')"));
    Maintenance_List_TPS();
    CacheFile f(CacheKind::Outbox);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(feedRows("outbox"), 0);
    CacheFile d(CacheKind::Draft);  // drafts are never emptied here
    ASSERT_TRUE(d.open());
    EXPECT_EQ(d.count(), 1);
    EXPECT_EQ(feedRows("draft"), 1);
}

TEST_F(AppStartupDb, PrefixImportAddsNewPrefixesAndDeletesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dbExec("delete from prefix_area"));
    ASSERT_TRUE(dbExec("insert into prefix_area (prefix_nomor, mobile_country_code) values ('+62811', '51010')"));
    const auto write = [&](const QString& text) {
        QFile f(prefixImportPath(dir.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    // The header is accepted despite its blanks and mixed case. Of the three rows, +62811 is
    // already known and two are new, giving 1 + 2 = 3; the one with a quote and a backslash has to
    // pass through the SQL unchanged.
    write(" PREFIX_NOMOR , Mobile_Country_Code \n+62811,99999\n+62812,51010\n+62'8\\9,51011\n");
    IMPORT_PREFIX_AREA(dir.path());
    EXPECT_FALSE(QFile::exists(prefixImportPath(dir.path())));
    const Rows rows = dbSelect("select prefix_nomor, mobile_country_code from prefix_area order by prefix_nomor");
    ASSERT_EQ(rows.size(), 3u);
    // The quote character sorts before the digits, so this prefix comes first.
    EXPECT_EQ(rows[0][0].toString(), "+62'8\\9");
    EXPECT_EQ(rows[1][0].toString(), "+62811");
    EXPECT_EQ(rows[1][1].toString(), "51010");  // a known prefix keeps its own code
    EXPECT_EQ(rows[2][0].toString(), "+62812");

    write("nomor,kode\n+62813,51010\n");  // another header: nothing imported, the file stays
    IMPORT_PREFIX_AREA(dir.path());
    EXPECT_TRUE(QFile::exists(prefixImportPath(dir.path())));
    EXPECT_EQ(dbScalar("select count(*) from prefix_area").toInt(), 3);
}

TEST_F(AppStartupDb, InstallStateFirstRunTimeoutsAndVersion) {
    QTemporaryDir dir;
    const QString myIni = dir.path() + "/my.ini";
    {
        QFile f(myIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[mysqld]\nport=3308\n\n[client]\nport=3308\n");
    }
    // Starting without a state file makes sure that add_wait_timeout below was set by this run.
    QFile::remove(installStatePath());
    setInstallValue("AppFirstRun", "Y");
    // The path is quoted because myIniFromImagePath gives an empty result for an unquoted one.
    setInstallValue("ImagePath", "mariadbd --defaults-file=\"" + myIni + "\"");
    CEK_INSTALL_STATE(dir.path());
    EXPECT_EQ(installValue("AppFirstRun"), "T");
    EXPECT_EQ(installValue("add_wait_timeout"), "Y");
    EXPECT_EQ(installValue("AppDataDir"), dataFolder());
    IniFile ini(myIni);
    EXPECT_EQ(ini.value("mysqld", "wait_timeout"), "86399");
    EXPECT_EQ(ini.value("mysqld", "interactive_timeout"), "86399");
    EXPECT_EQ(ini.value("mysqld", "connect_timeout"), "30");
    EXPECT_FALSE(ini.contains("client", "wait_timeout"));  // the client tools would refuse it

    CEK_VERSI_PROGRAM();
    EXPECT_EQ(GET_KONFIGURASI_TAVO("VERSI"), "2.7.0.2700");
    EXPECT_EQ(installValue("AppVersion"), "2.7.0.2700");
    // The word old serves as a marker: the table now differs from the program's version, while
    // AppVersion still matches it. That the marker survives shows that a differing table value
    // alone does not trigger the write.
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("VERSI", "old"));
    CEK_VERSI_PROGRAM();  // same version: not written again
    EXPECT_EQ(GET_KONFIGURASI_TAVO("VERSI"), "old");
    QFile::remove(installStatePath());
}

}  // namespace
}  // namespace tavo

/*
 * Runs the lookups that read the database: operator names by number or network code, placeholders
 * filled from a contact's row, and the filters of the sent and inbox lists. Each fixture builds
 * the few tables its functions query in the fresh database from DbTest and adds rows chosen for
 * their edge cases. Results come back as return values or, for the list filters, through
 * process-wide settings and flags that the fixture presets and afterwards partly resets.
 */
#include <gtest/gtest.h>

#include "tests/support/db_test.h"

#include <QFile>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_cache.h"
#include "common/glo_list_filter.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// An ASSERT leaves just the function it stands in, so a failed statement marks the test as failed
// but the caller carries on with its next line.
void exec(const QString& sql, const QVariantList& values = {}) {
    QString error;
    ASSERT_TRUE(dbExec(sql, values, &error)) << error.toStdString() << " " << sql.toStdString();
}

class OperatorLookupTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        exec(QStringLiteral("create table operator (mobile_country_code varchar(6) not null default '' primary key, "
                            "nama_operator varchar(40) default null, ussd_cek_pulsa varchar(10) null, "
                            "nama_operator_singkat varchar(4) null)"));
        exec(QStringLiteral("create table prefix_area (prefix_nomor varchar(12) primary key, mobile_country_code varchar(6) null)"));
        // The blanks around XL are there to show that the short name is returned trimmed.
        exec(QStringLiteral("insert into operator values ('51010','Telkomsel','*888#','TSEL'),('51011','XL Axiata','*123#',' XL ')"));
        exec(QStringLiteral("insert into prefix_area values ('+62812','51010'),('+62817','51011')"));
    }
};

// A number is resolved in two steps: +6281234567890 starts with the prefix +62812, which leads to
// code 51010 and so to Telkomsel. +6289999 matches no stored prefix, and an unknown code has no
// row; both give an empty name rather than an error.
TEST_F(OperatorLookupTest, NamesByNumberAndNetworkCode) {
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(QStringLiteral("+6281234567890")), QStringLiteral("Telkomsel"));
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(QStringLiteral("+6281799")), QStringLiteral("XL Axiata"));
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(QStringLiteral("+6289999")), QString());
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_MCC(QStringLiteral("51010")), QStringLiteral("Telkomsel"));
    EXPECT_EQ(GET_NAMA_OPERATOR_SINGKAT_BY_MCC(QStringLiteral("51011")), QStringLiteral("XL"));
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_MCC(QStringLiteral("00000")), QString());
}

TEST_F(OperatorLookupTest, HostileInputIsAValueNotSql) {
    // The list holds a condition that is true for every row, a second statement behind a quote, a
    // known code with a NUL after it, an emoji and 2000 quotes. None may match a row: even 51010
    // plus NUL is a different value from 51010.
    for (const QString& s : {QStringLiteral("' or '1'='1"), QStringLiteral("\\'; drop table operator; -- "),
                             QStringLiteral("51010") + QChar(0), QStringLiteral("\U0001F600"), QString(2000, u'\'')}) {
        EXPECT_EQ(GET_NAMA_OPERATOR_BY_MCC(s), QString()) << s.toStdString();
        EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(s), QString());
    }
    // Both rows still being there shows that the drop statement inside the input was not run.
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from operator")).toInt(), 2);
}

TEST_F(OperatorLookupTest, FailedLookupIsLoggedAndEmpty) {
    QTemporaryDir dir;
    glo::LOG.set(dir.filePath("log.txt"));
    // Without the table the query itself fails. The caller sees the same empty text as for an
    // unknown code, so the log entry is what tells the two apart.
    exec(QStringLiteral("drop table operator"));
    EXPECT_EQ(GET_NAMA_OPERATOR_SINGKAT_BY_MCC(QStringLiteral("51010")), QString());
    // The log path is process-wide and must leave this folder before the folder is deleted at the
    // end of the test.
    glo::LOG.set({});
    QFile f(dir.filePath("log.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Get_Nama_Operator_Singkat_By_MCC Error. ")));
}

class ParserKeywordsTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        exec(QStringLiteral(
            "create table kontak (id_kontak decimal(8,0) not null primary key, nama_kontak varchar(40), "
            "alamat_kontak varchar(100), kodepos varchar(5), id_kota decimal(5,0), id_propinsi decimal(3,0), "
            "tgl_lahir date, no_handphone varchar(20), agama varchar(15), sapaan varchar(15), jk varchar(1), "
            "field1 varchar(100), field2 varchar(100), field3 varchar(100), field4 varchar(100), field5 varchar(100), "
            "field6 varchar(100), field7 varchar(100), field8 varchar(100), field9 varchar(100), field10 varchar(100), "
            "flag_nomor_aktif varchar(1), tanggal_terkirim_sms date, blacklist_sms varchar(1), keterangan varchar(254), "
            "rec_timestamp datetime, ikon varchar(1))"));
        exec(QStringLiteral("create table kota (id_kota decimal(5,0) primary key, nama_kota varchar(50))"));
        exec(QStringLiteral("create table propinsi (id_propinsi decimal(3,0) primary key, nama_propinsi varchar(50))"));
        exec(QStringLiteral("insert into kota values (7, 'Bandung')"));
        exec(QStringLiteral("insert into propinsi values (9, 'Jawa Barat')"));
        // The name goes in as a bound value because it holds a quote, a backslash and an emoji of
        // four UTF-8 bytes, for which the utf8mb4 database is needed.
        exec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi, tgl_lahir, "
                            "sapaan, field1) values (1, ?, '+628111', 7, 9, '1980-03-07', 'Ibu', 'catur')"),
             {QStringLiteral("O'Brien \\'; drop table kontak; -- \U0001F600")});
        // City and province 0 have no row in their tables, which makes this the contact without a
        // place.
        exec(QStringLiteral("insert into kontak (id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi) "
                            "values (2, 'Tanpa Kota', '+628222', 0, 0)"));
    }
};

// Starting from the phone number, the contact's row supplies the name and fields, and its two ids
// lead to Bandung and Jawa Barat. The stored date 1980-03-07 is written day first.
TEST_F(ParserKeywordsTest, FillsFromTheContactRowAndItsCityAndProvince) {
    EXPECT_EQ(PARSER_KEYWORDS(QStringLiteral("+628111"), QStringLiteral("<SAPAAN> <NAMA>, <KOTA>/<PROPINSI> <TGLLAHIR> <FIELD 1>")),
              QStringLiteral("Ibu O'Brien \\'; drop table kontak; -- \U0001F600, Bandung/Jawa Barat 07-03-1980 catur"));
    // The contact must still be found when its city and province are not: the name is filled and
    // the other two are empty.
    EXPECT_EQ(PARSER_KEYWORDS(QStringLiteral("+628222"), QStringLiteral("<NAMA>|<KOTA>|<PROPINSI>")),
              QStringLiteral("Tanpa Kota||"));
    EXPECT_EQ(PARSER_KEYWORDS(QStringLiteral("+629999"), QStringLiteral("[<NAMA>][<KOTA>]")), QStringLiteral("[][]"));
    // Treated as SQL, this number would match the first contact. As a value it is merely an
    // unknown number, and the name stays empty.
    EXPECT_EQ(PARSER_KEYWORDS(QStringLiteral("' or 1=1 -- "), QStringLiteral("[<NAMA>]")), QStringLiteral("[]"));
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from kontak")).toInt(), 2);
}

TEST_F(ParserKeywordsTest, FilledNameStoredThroughABoundValueStaysExact) {
    // The column is as wide as the longest text that placeholder filling returns, 1600 characters.
    exec(QStringLiteral("create table outbox_t (pesan_sms varchar(1600))"));
    const QString text = PARSER_KEYWORDS(QStringLiteral("+628111"), QStringLiteral("Halo <NAMA>"));
    exec(QStringLiteral("insert into outbox_t values (?)"), {text});
    // The filled text is stored without any escaping of its own and must be read back identical,
    // quote, backslash and emoji included.
    EXPECT_EQ(dbScalar(QStringLiteral("select pesan_sms from outbox_t")).toString(), text);
}

class ListFilterTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        exec(QStringLiteral("create table sent (id_sent bigint primary key, tanggal datetime)"));
        exec(QStringLiteral("create table inbox (id_inbox bigint primary key, tanggal datetime)"));
        clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        // The marker text shows whether a filter was rewritten: old can remain only if the
        // procedure did not reach it.
        glo::FILTER_BROWSE_SENT.set(QStringLiteral("old"));
        glo::FILTER_BROWSE_INBOX.set(QStringLiteral("old"));
        glo::FLAG_SENT_REFRESH = 0;
        glo::FLAG_INBOX_REFRESH = 0;
    }
    // The day counts and the clock are global, so later tests must not inherit them.
    void TearDown() override {
        clock::reset();
        glo::FILTER_BROWSE_SENT_HARI = 0;
        glo::FILTER_BROWSE_INBOX_HARI = 0;
        test::DbTest::TearDown();
    }
};

TEST_F(ListFilterTest, FirstShownDay) {
    // The count includes today: 1 day starts today, and 7 days up to 10 June start on 4 June. For
    // 0 days there is no first day, hence the invalid date.
    EXPECT_EQ(firstShownDay(QDate(2024, 6, 10), 1), QDate(2024, 6, 10));
    EXPECT_EQ(firstShownDay(QDate(2024, 6, 10), 7), QDate(2024, 6, 4));
    EXPECT_FALSE(firstShownDay(QDate(2024, 6, 10), 0).isValid());
}

TEST_F(ListFilterTest, FiltersFromTheFirstRowInRangeOrPastTheNewest) {
    // Seven days up to 10 June begin on 4 June, and both rows are from May. The filter therefore
    // starts one past the newest id, 8 + 1 = 9, and the list shows only rows that arrive later.
    exec(QStringLiteral("insert into sent values (5,'2024-05-01 10:00:00'),(8,'2024-05-20 10:00:00')"));
    // Row 3 is one second too early and row 4 falls exactly on midnight of the first day, so the
    // filter starts at id 4.
    exec(QStringLiteral("insert into inbox values (3,'2024-06-03 23:59:59'),(4,'2024-06-04 00:00:00'),(9,'2024-06-10 08:00:00')"));
    glo::FILTER_BROWSE_SENT_HARI = 7;
    glo::FILTER_BROWSE_INBOX_HARI = 7;
    // The argument 1 asks for both lists to be refreshed, which shows in the two flags; with 0, as
    // in the next test, the flags stay as they were.
    SET_FILTER_BROWSE_SENT_INBOX(1);
    // No sent row in the last 7 days: only rows after the newest one.
    EXPECT_EQ(glo::FILTER_BROWSE_SENT.get(), QStringLiteral("(SENLISTTPS:id_sent >= 9)"));
    EXPECT_EQ(glo::FILTER_BROWSE_INBOX.get(), QStringLiteral("(INBLISTTPS:id_inbox >= 4)"));
    EXPECT_EQ(glo::FLAG_SENT_REFRESH.load(), 1);
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
}

TEST_F(ListFilterTest, EmptyTablesZeroDaysAndFailures) {
    glo::FILTER_BROWSE_SENT_HARI = 3;
    glo::FILTER_BROWSE_INBOX_HARI = 0;
    SET_FILTER_BROWSE_SENT_INBOX(0);
    // An empty table counts as having newest id 0, so the filter starts at 1. For the inbox, 0
    // days means no limit and its filter becomes empty.
    EXPECT_EQ(glo::FILTER_BROWSE_SENT.get(), QStringLiteral("(SENLISTTPS:id_sent >= 1)"));
    EXPECT_EQ(glo::FILTER_BROWSE_INBOX.get(), QString());
    EXPECT_EQ(glo::FLAG_SENT_REFRESH.load(), 0);

    // A failed statement ends the procedure: the inbox filter keeps its text, no refresh.
    exec(QStringLiteral("drop table sent"));
    // The sent list is handled first, so its failing query must stop the work before this text is
    // replaced.
    glo::FILTER_BROWSE_INBOX.set(QStringLiteral("kept"));
    glo::FILTER_BROWSE_INBOX_HARI = 2;
    SET_FILTER_BROWSE_SENT_INBOX(1);
    EXPECT_EQ(glo::FILTER_BROWSE_INBOX.get(), QStringLiteral("kept"));
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 0);
}

}  // namespace
}  // namespace tavo

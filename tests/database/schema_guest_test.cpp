/*
 * Checks which statements the MySQL account guest may run, and how its password is kept. Each test
 * calls CEK_DDL first, since the schema, the account and the stored password are all examined
 * after it. GuestConnection then holds a second session under the guest's login, while the
 * fixture's own connection prepares rows and reads results back.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "common/db.h"
#include "common/ini_file.h"
#include "database/schema.h"
#include "database/schema_guest.h"
#include "services/ulk.h"
#include "tests/database/schema_snapshot.h"
#include "tests/support/db_test.h"
#include "tests/support/qt_print.h"

namespace tavo {
namespace {

using test::DbTest;

// A connection as another program makes it: user guest over TCP to 127.0.0.1.
class GuestConnection {
public:
    explicit GuestConnection(const QString& database) {
        // The connection gets its own name, so the fixture's connection stays untouched. Qt
        // replaces a connection added again under the same name, so only one GuestConnection may
        // live at a time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(IniFile(myIniPath()).value("mysqld", "port").toInt());
        db.setUserName(guest::USER);
        db.setPassword(guest::password());
        db.setDatabaseName(database);
        open_ = db.open();
        error_ = db.lastError().text();
    }
    // The inner braces end the temporary handle before removeDatabase, which warns if a handle is
    // still in use. Passing false stops the lookup from reopening a closed connection.
    ~GuestConnection() {
        { QSqlDatabase::database(name_, false).close(); }
        QSqlDatabase::removeDatabase(name_);
    }
    bool open() const { return open_; }
    const QString& error() const { return error_; }
    // error_ is overwritten on every call, so error() describes the latest statement only.
    bool run(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        const bool ok = q.exec(sql);
        error_ = q.lastError().text();
        return ok;
    }

private:
    QString name_ = QStringLiteral("guest-test");
    bool open_ = false;
    QString error_;
};

TEST_F(DbTest, GuestQueuesSmsButReadsNoSettings) {
    ASSERT_TRUE(CEK_DDL());
    ASSERT_TRUE(dbExec("insert into konfigurasi_tavo values ('MASKPWD', 'rahasia')"));
    GuestConnection g(databaseName());
    ASSERT_TRUE(g.open()) << g.error().toStdString();

    // Order matters: the first insert gives the update a row to change, and that change yields the
    // outbox|U line expected at the end.
    const struct {
        const char* sql;
        bool allowed;
    } cases[] = {
        {"insert into outbox (no_handphone, pesan_sms, prioritas) values ('+62811', 'dari program lain', 1)", true},
        {"update outbox set prioritas = 2", true},
        {"select count(*) from sent", true},
        {"select count(*) from inbox", true},
        {"select count(*) from kontak", true},
        {"select count(*) from grup", true},
        {"select * from konfigurasi_tavo", false},
        {"update kontak set nama_kontak = 'x'", false},
        {"insert into inbox (no_handphone) values ('+62811')", false},
        {"delete from sent", false},
        {"drop table outbox", false},
    };
    for (const auto& c : cases) EXPECT_EQ(g.run(c.sql), c.allowed) << c.sql << " " << g.error().toStdString();

    // The guest's outbox row reaches the change feed like any other.
    EXPECT_EQ(test::rowsText("select nama_table, flag_record from buffer_table order by 2"),
              QStringList({"outbox|N", "outbox|U"}));
}

TEST_F(DbTest, GuestAccountIsLocalAndItsPasswordIsStoredEnciphered) {
    ASSERT_TRUE(CEK_DDL());
    const QStringList hosts = test::rowsText("select host from mysql.user where user = 'guest' order by host");
    EXPECT_EQ(hosts, QStringList({"127.0.0.1", "localhost"}));
    const QString stored = IniFile(programIniPath()).value("database", "guest_password");
    // The two checks below work as a pair: the plain text must not appear in the ini value, yet
    // DECRYPTHEX must turn that value back into it.
    const QString plain = guest::password();
    EXPECT_GE(plain.size(), 16);
    EXPECT_FALSE(stored.contains(plain));
    EXPECT_EQ(DECRYPTHEX(stored), plain);
}

}  // namespace
}  // namespace tavo

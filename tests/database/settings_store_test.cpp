/*
 * Exercises the settings table konfigurasi_tavo on a live database by writing through
 * UPDATE_KONFIGURASI_TAVO and reading back through GET_KONFIGURASI_TAVO or plain SQL, so that the
 * stored form and the returned form are checked apart. The failure cases redirect the connection,
 * kill it or drop the table, then look for the error in what the log gained. Connections belong to
 * threads, so a thread started here calls closeThreadDb before it ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <thread>

#include "common/db.h"
#include "common/glo_paths.h"
#include "database/settings_store.h"
#include "tests/database/schema_snapshot.h"
#include "tests/support/qt_print.h"
#include "tests/support/schema_db_test.h"

namespace tavo {
namespace {

using test::SchemaDbTest;

// What the log gained since the object was made.
class LogTail {
public:
    // The size at construction is where text() starts to read, so the object must be made before
    // the call whose message is expected.
    LogTail() : start_(QFile(glo::LOG.get()).size()) {}
    QString text() const {
        // The file is opened anew on every call, so a later call also sees newer lines. A failed
        // open gives empty text, which makes a contains() check fail rather than pass.
        QFile f(glo::LOG.get());
        if (!f.open(QIODevice::ReadOnly)) return {};
        f.seek(start_);
        return QString::fromUtf8(f.readAll());
    }

private:
    qint64 start_;
};

TEST_F(SchemaDbTest, SettingIsInsertedThenUpdatedAndReadBack) {
    bool ok = false;
    // A key that was never written reads as an empty string with ok true; a failed read returns
    // the same string, so only ok tells the two apart.
    EXPECT_EQ(GET_KONFIGURASI_TAVO("SHUTDOWNNORMAL", &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("SHUTDOWNNORMAL", "0"));
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("SHUTDOWNNORMAL", "1"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("SHUTDOWNNORMAL"), QString("1"));
    EXPECT_EQ(dbScalar("select count(*) from konfigurasi_tavo").toInt(), 1);
    // "" stores an empty value ("not set" for every reader).
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("SHUTDOWNNORMAL", ""));
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", QString()));
    // Clearing a setting keeps its row: both keys are still listed, with nothing after the bar.
    EXPECT_EQ(test::rowsText("select id_config, id_value from konfigurasi_tavo order by 1"),
              QStringList({"PREFXNGR|", "SHUTDOWNNORMAL|"}));
}

TEST_F(SchemaDbTest, KeysAgreeingInTheirFirstTwentyCharactersAreOneSetting) {
    // T is the 20th letter, so this 26-letter key and the two keys below share their first 20
    // characters and must all meet in one row.
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "a"));
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("ABCDEFGHIJKLMNOPQRST", "b"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("ABCDEFGHIJKLMNOPQRSTxyz"), QString("b"));
    EXPECT_EQ(dbScalar("select count(*) from konfigurasi_tavo").toInt(), 1);
}

TEST_F(SchemaDbTest, AwkwardValuesAreStoredExactlyOrCut) {
    // The emoji is one character but two UTF-16 units in a QString. In the case across the cut,
    // 1599 + 2 characters become 1599 + 1 = 1600, so the limit counts characters; a cut at 1600
    // units would split the pair.
    const QString emoji = QString::fromUtf8("😀");
    const struct {
        const char* name;
        QString value;
        QString stored;
    } cases[] = {
        {"quotes", "it's \"quoted\" ''", "it's \"quoted\" ''"},
        {"backslashes", "C:\\Tavo\\' \\\\", "C:\\Tavo\\' \\\\"},
        {"statement text", "x'); drop table konfigurasi_tavo; --", "x'); drop table konfigurasi_tavo; --"},
        {"nul", QString("a") + QChar(0) + "b", QString("a") + QChar(0) + "b"},
        {"emoji", emoji + " Ünïcödé 🇮🇩", emoji + " Ünïcödé 🇮🇩"},
        {"1600", QString(1600, 'x'), QString(1600, 'x')},
        {"2000 cut to 1600", QString(2000, 'y'), QString(1600, 'y')},
        {"emoji across the cut", QString(1599, 'z') + emoji + emoji, QString(1599, 'z') + emoji},
        {"1600 backslashes", QString(1600, '\\'), QString(1600, '\\')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("K", c.value));
        EXPECT_EQ(GET_KONFIGURASI_TAVO("K"), c.stored);
    }
    // All cases wrote the key K, so each value replaced the one before, whatever their lengths.
    EXPECT_EQ(dbScalar("select count(*) from konfigurasi_tavo").toInt(), 1);
}

TEST_F(SchemaDbTest, ConcurrentWritersLeaveOneRowPerKey) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 20; ++i) {
                // Four threads share the three keys QUOTA0 to QUOTA2, so their first inserts
                // compete for the same row. Failures are only counted here and checked after the
                // join.
                if (!UPDATE_KONFIGURASI_TAVO(QString("QUOTA%1").arg(i % 3), QString::number(t * 100 + i))) ++failures;
                GET_KONFIGURASI_TAVO("QUOTA1");
            }
            closeThreadDb();
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // Which thread writes last is not fixed, so the rows per key are checked and not the values.
    EXPECT_EQ(test::rowsText("select id_config, count(*) from konfigurasi_tavo group by id_config order by 1"),
              QStringList({"QUOTA0|1", "QUOTA1|1", "QUOTA2|1"}));
}

TEST_F(SchemaDbTest, UnreachableServerFailsWithTheLoggedErrorAndTheNextCallReconnects) {
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", "+62"));
    const DbParams good = dbParams();
    DbParams bad = good;
    bad.host = "127.0.0.1";
    bad.port = 1;  // nobody listens there
    bad.socket.clear();
    setDbParams(bad);
    LogTail log;
    bool ok = true;
    EXPECT_EQ(GET_KONFIGURASI_TAVO("PREFXNGR", &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", "+1"));
    EXPECT_TRUE(log.text().contains("Get_Konfigurasi_Tavo Error")) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("Update_Konfigurasi_Tavo Error")) << log.text().toStdString();
    // Restoring the parameters is all that is done; the next read must connect by itself. Its +62
    // also shows that the refused +1 was not stored.
    setDbParams(good);
    EXPECT_EQ(GET_KONFIGURASI_TAVO("PREFXNGR", &ok), QString("+62"));
    EXPECT_TRUE(ok);
}

TEST_F(SchemaDbTest, ALostConnectionFailsOneCallAndTheNextReconnects) {
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", "+62"));
    // The id must be read on this thread, since another thread would report its own connection.
    const qint64 id = dbScalar("select connection_id()").toLongLong();
    // The server drops this thread's connection (as when it is restarted).
    std::thread([id] {
        dbExec(QString("kill connection %1").arg(id));
        closeThreadDb();
    }).join();
    LogTail log;
    bool ok = true;
    const QString first = GET_KONFIGURASI_TAVO("PREFXNGR", &ok);
    // The first read may fail or may already have reconnected, and both are accepted. If it fails,
    // it must return an empty value and leave a log line; the second read has to succeed either
    // way.
    if (!ok) {
        EXPECT_EQ(first, QString());
        EXPECT_TRUE(log.text().contains("Get_Konfigurasi_Tavo Error"));
    }
    EXPECT_EQ(GET_KONFIGURASI_TAVO("PREFXNGR", &ok), QString("+62"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", "+63"));
}

TEST_F(SchemaDbTest, AMissingTableIsAFailedWriteNotASuccess) {
    ASSERT_TRUE(dbExec("drop table konfigurasi_tavo"));
    LogTail log;
    EXPECT_FALSE(UPDATE_KONFIGURASI_TAVO("PREFXNGR", "+62"));
    EXPECT_TRUE(log.text().contains("Update_Konfigurasi_Tavo Error"));
}

TEST_F(SchemaDbTest, PasswordsAreStoredEncipheredAndReadBackUsable) {
    for (const char* key : {"PWDUNLOCK", "PWDHPSSMS", "MASKPWD"}) {
        ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO(key, "p@ss&word=\\'"));
        // Plain SQL goes round the store's deciphering and shows what the row really holds.
        const QString raw = dbScalar("select id_value from konfigurasi_tavo where id_config = ?", {key}).toString();
        EXPECT_FALSE(raw.contains("p@ss")) << key;
        EXPECT_EQ(GET_KONFIGURASI_TAVO(key), "p@ss&word=\\'") << key;
    }
    // a password an earlier installation stored in clear is read unchanged
    ASSERT_TRUE(dbExec("update konfigurasi_tavo set id_value = 'plain-old' where id_config = 'MASKPWD'"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("MASKPWD"), "plain-old");
    // non-Latin passwords come back as they were; one the cipher cannot hold is refused
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("PWDUNLOCK", "\u5bc6\u7801-\u0436"));
    EXPECT_EQ(GET_KONFIGURASI_TAVO("PWDUNLOCK"), "\u5bc6\u7801-\u0436");
    EXPECT_FALSE(UPDATE_KONFIGURASI_TAVO("PWDUNLOCK", QString(40, QChar(0x5bc6))));  // 120 bytes
    // A refused write must leave the earlier password whole, neither emptied nor cut.
    EXPECT_EQ(GET_KONFIGURASI_TAVO("PWDUNLOCK"), "\u5bc6\u7801-\u0436");
    // other settings stay as they are
    ASSERT_TRUE(UPDATE_KONFIGURASI_TAVO("MASKUSER", "budi"));
    EXPECT_EQ(dbScalar("select id_value from konfigurasi_tavo where id_config = 'MASKUSER'").toString(), "budi");
}

}  // namespace
}  // namespace tavo

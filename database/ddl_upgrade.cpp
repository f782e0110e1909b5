// CEK_DDL: the start-up schema check. Each step asks the catalogue whether its change
// is still needed and changes the schema only then, so a current database is left
// alone and a second run changes nothing.
#include <QDir>
#include <QFile>
#include <mutex>

#include "common/glo_paths.h"
#include "database/mydummy.h"
#include "database/schema.h"
#include "database/schema_guest.h"
#include "database/schema_tables.h"
#include "database/schema_triggers.h"
#include "database/seed_data.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Guards the starter below, which setNomorAktifStarter writes and Upgrade::run copies before
// calling it.
std::mutex starterMutex;
std::function<void()> nomorAktifStarter;

const QString CAPTION = QStringLiteral("Tavo-SMS");

// How a failed change is handled.
enum class Fail {
    L,  // logged; the step goes on
    E,  // logged (254 characters) and shown; the step ends
    B,  // shown without caption, not logged; the step goes on
    M,  // logged and shown; the step ends
    N,  // not checked
};

// The text is pasted directly after "add column" or "modify column" in the steps, so it has to
// begin with the column's name and carry its full type. Taking it from the schema tables keeps an
// upgraded column equal to the current definition.
QString col(const char* table, const char* column) {
    return schema::columnSql(QLatin1String(table), QLatin1String(column));
}

// One pass over the schema. Steps ask a probe, then call change, and both obey stop_. A failing
// probe that sets stop_ still returns false, which reads as "missing", so a step tests stop_ after
// its probe or relies on change to refuse. Later probes return true at once, which reads as
// "present". A new step needs the same order: probe first, then stop_.
class Upgrade {
public:
    bool run();

private:
    // --- probes (a failing probe shows the stop dialog) ---
    bool probe(const QString& sql, const QVariantList& values = {});
    // Looks for any column of the table in the current database, so tables of the same name in
    // other databases on the server do not count.
    bool tablePresent(const QString& table) {
        return probe(QStringLiteral("select 1 as rcol1 from information_schema.columns where table_schema = database() "
                                    "and table_name = ? limit 1"),
                     {table});
    }
    bool columnPresent(const QString& table, const QString& column) {
        return probe(QStringLiteral("select 1 as rcol1 from information_schema.columns where table_schema = database() "
                                    "and table_name = ? and column_name = ? limit 1"),
                     {table, column});
    }
    // condition is pasted into the statement as SQL, while table and column are bound, so callers
    // pass fixed fragments only. A column that does not exist gives false, just like one that
    // fails the condition.
    bool columnWhere(const QString& table, const QString& column, const QString& condition) {
        return probe(QStringLiteral("select 1 as rcol1 from information_schema.columns where table_schema = database() "
                                    "and table_name = ? and column_name = ? and ") +
                         condition + QStringLiteral(" limit 1"),
                     {table, column});
    }
    bool triggerPresent(const QString& name) {
        return probe(QStringLiteral("select 1 as rcol1 from information_schema.triggers where trigger_schema = database() "
                                    "and trigger_name = ? limit 1"),
                     {name});
    }
    // The primary key is listed in the catalogue under the index name PRIMARY, which is how the
    // steps for prefix_area and konfigurasi_tavo ask for it.
    bool indexPresent(const QString& table, const QString& index) {
        return probe(QStringLiteral("select 1 as rcol1 from information_schema.statistics where table_schema = database() "
                                    "and table_name = ? and index_name = ? limit 1"),
                     {table, index});
    }
    bool isAutoIncrementBigint(const QString& table, const QString& column) {
        return columnWhere(table, column, QStringLiteral("data_type = 'bigint' and extra = 'auto_increment'"));
    }
    // Tests for one exact length, which serves as the mark of an old layout: 60 matches
    // varchar(60) only, so once the column is widened the step does not run again.
    bool hasLength(const QString& table, const QString& column, int length) {
        return columnWhere(table, column, QStringLiteral("character_maximum_length = %1").arg(length));
    }

    // --- changes ---
    bool change(int step, Fail kind, const QString& sql, bool logStatement = true);
    bool createTable(int step, Fail kind, const QString& table) {
        return change(step, kind, schema::createTableSql(table));
    }
    // True means there was nothing to do or the create worked. If the probe failed and the user
    // chose to continue, the trigger counts as missing and the create is tried; on an existing
    // trigger it fails and is reported as kind says.
    bool createTriggerIfMissing(int step, Fail kind, const QString& name) {
        if (triggerPresent(name) || stop_) return true;
        return change(step, kind, schema::createTriggerSql(name));
    }
    // An empty path means there is no file to remove. The list loses nothing by this, since a
    // deleted cache is built again from the change feed.
    void deleteCache(const glo::Text& path) {
        const QString p = path.get();
        if (!p.isEmpty()) QFile::remove(p);
    }

    void convertCharacterSet();
    void step20(const char* table, const char* id, const QString& def);
    void autoIncrementStep(int step, const char* table, const char* id);
    void idHardwareStep(int step, const char* table, const char* after, const glo::Text* cache);
    void step38();
    void step41();
    void step80();
    void keySettings();

    // Shared by all probes. Its failed() and error() describe the latest probe, so they have to be
    // read before the next one runs.
    MYDUMMY rec_;
    // Set when the user answers a failure dialog with the exit choice, and not reset during the
    // run. A failed change alone does not set it.
    bool stop_ = false;
};

// True when the query finds a row, and also once the run is stopped. False covers both "no row"
// and "failed, but continue", so a caller that must tell these apart has to look at rec_.failed()
// afterwards, as step80 does.
bool Upgrade::probe(const QString& sql, const QVariantList& values) {
    if (stop_) return true;  // nothing more runs once the user chose to end
    if (rec_.probe(sql, values)) return true;
    if (!rec_.failed()) return false;
    // Once more before the stop dialog: a catalogue query can fail on a passing
    // hitch of the server (its work file gone, a dropped connection).
    if (rec_.probe(sql, values)) return true;
    if (!rec_.failed()) return false;
    const QString message = QStringLiteral("MYDUMMY ") + rec_.error();
    WRITE_LOG(QStringLiteral("Cek_DDL Error ") + message);
    const std::uint8_t answer = MESSAGEEX(message, CAPTION, MSG_EXCLAMATION,
                                          tr2(QStringLiteral("Keluar Program|Lanjutkan"), QStringLiteral("Exit Program|Continue")),
                                          1);
    // The labels are "exit" and "continue", in that order, so only answer 2 lets the run go on;
    // every other answer stops it.
    if (answer != 2) stop_ = true;
    return false;
}

// Runs one schema statement and returns whether it worked. This function only reports a failure;
// ending the step for kinds E and M is up to the caller, which tests the result before its
// follow-up statements. Once stop_ is set nothing is executed and nothing is logged.
bool Upgrade::change(int step, Fail kind, const QString& sql, bool logStatement) {
    if (stop_) return false;
    DbQuery q;
    if (q.exec(sql)) return true;
    const QString msg = q.error();
    const QString where = QStringLiteral("Cek_DDL Error #%1. ").arg(step);
    switch (kind) {
        case Fail::L:
            WRITE_LOG(where + msg);
            if (logStatement) WRITE_LOG(QStringLiteral("SQL : ") + sql);
            break;
        case Fail::E:
            WRITE_LOG(where + msg.left(254));
            if (logStatement) WRITE_LOG(QStringLiteral("SQL : ") + sql);
            MESSAGEEX(msg.left(254), CAPTION, MSG_EXCLAMATION);
            break;
        case Fail::B:
            MESSAGEEX(msg, QString(), MSG_EXCLAMATION);
            break;
        case Fail::M:
            WRITE_LOG(where + msg);
            MESSAGEEX(msg, CAPTION, MSG_EXCLAMATION);
            break;
        // Silent on purpose of the kind: used for statements whose failure is harmless to the
        // step, or is followed by another statement that reports the problem.
        case Fail::N:
            break;
    }
    return false;
}

// Older databases were latin1: tables and the database default become utf8mb4, which
// every text of an SMS fits in.
void Upgrade::convertCharacterSet() {
    if (stop_) return;
    const Rows schemaRows = dbSelect(QStringLiteral("select default_character_set_name from information_schema.schemata "
                                                    "where schema_name = database()"));
    // The database default applies only to tables created from now on; the tables that already
    // exist are converted one by one below.
    if (!schemaRows.empty() && schemaRows.front().value(0).toString() != QLatin1String("utf8mb4"))
        change(0, Fail::L, QStringLiteral("alter database character set utf8mb4 collate utf8mb4_general_ci"));
    bool ok = false;
    QString error;
    // The pattern keeps any utf8mb4 collation, such as utf8mb4_unicode_ci, and picks the rest,
    // including the three-byte utf8_general_ci. Views are left out because they cannot be
    // converted. The list is read in full before the first table is altered.
    const Rows rows = dbSelect(QStringLiteral("select table_name from information_schema.tables where table_schema = "
                                              "database() and table_type = 'BASE TABLE' and table_collation not like "
                                              "'utf8mb4%'"),
                               {}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Cek_DDL Error #0. ") + error);
        return;
    }
    for (const Row& r : rows)
        change(0, Fail::E,
               QStringLiteral("alter table `%1` convert to character set utf8mb4 collate utf8mb4_general_ci")
                   .arg(r.value(0).toString()));
}

// Changes an id column from decimal to the type given in def, and does nothing for any other type,
// so a second run passes by. For the outbox a successful change is followed by setting up the
// guest account again.
void Upgrade::step20(const char* table, const char* id, const QString& def) {
    if (!columnWhere(QLatin1String(table), QLatin1String(id), QStringLiteral("data_type = 'decimal'")) || stop_) return;
    const bool changed =
        change(20, Fail::L, QStringLiteral("alter table `%1` modify column %2").arg(QLatin1String(table), def));
    if (!changed || QLatin1String(table) != QLatin1String("outbox")) return;
    // Other programs reach the outbox through the guest account.
    QString error, statement;
    // statement receives the SQL that failed, if there was one. The failure is logged in either
    // case, but shown to the user only when that statement concerns the outbox table.
    if (!guest::createGuestUser(&error, &statement)) {
        WRITE_LOG(QStringLiteral("Cek_DDL Error #20. ") + error);
        if (!statement.isEmpty()) WRITE_LOG(QStringLiteral("SQL : ") + statement);
        if (statement.contains(QLatin1String("`outbox`"))) MESSAGEEX(statement, QString(), MSG_EXCLAMATION);
    }
}

// Makes the id a bigint the server numbers itself. The test wants both the type and
// auto_increment, so a plain bigint left by step20 is still altered here. The 10 is a display
// width and does not limit the range of ids; "first" keeps the id as the leading column.
void Upgrade::autoIncrementStep(int step, const char* table, const char* id) {
    if (isAutoIncrementBigint(QLatin1String(table), QLatin1String(id)) || stop_) return;
    change(step, Fail::L,
           QStringLiteral("alter table `%1` modify column `%2` bigint(10) not null auto_increment first")
               .arg(QLatin1String(table), QLatin1String(id)));
}

// Widens id_hardware to five digits, so an id such as 9901 fits. The exact column type is
// compared, so decimal(3,0) is altered and decimal(5,0) is left alone. A null cache means the
// table has no list file to drop; otherwise the file goes only after the change worked, and a
// failed step keeps it.
void Upgrade::idHardwareStep(int step, const char* table, const char* after, const glo::Text* cache) {
    if (columnWhere(QLatin1String(table), QStringLiteral("id_hardware"),
                    QStringLiteral("data_type = 'decimal' and column_type = 'decimal(5,0)'")) ||
        stop_)
        return;
    if (!change(step, Fail::E,
                QStringLiteral("alter table `%1` modify column `id_hardware` decimal(5,0) null default null after `%2`")
                    .arg(QLatin1String(table), QLatin1String(after))))
        return;
    if (cache) deleteCache(*cache);
}

// The changed insert and update triggers carry new names ending in _2, so a look at the name is
// enough to tell an old database from a current one. The old trigger is dropped before its
// successor is created, so that one insert or update does not fire both.
void Upgrade::step38() {
    if (triggerPresent(QStringLiteral("ai_sent"))) {
        change(38, Fail::L, QStringLiteral("drop trigger `ai_sent`"));
        createTriggerIfMissing(38, Fail::L, QStringLiteral("ai_sent_2"));
    } else {
        createTriggerIfMissing(38, Fail::L, QStringLiteral("ai_sent_2"));
    }
    if (triggerPresent(QStringLiteral("au_sent"))) change(38, Fail::L, QStringLiteral("drop trigger `au_sent`"));
    if (!triggerPresent(QStringLiteral("au_sent_2")) && !stop_) {
        // This create runs without change(), so its failure is logged with the bare statement and
        // without the "SQL : " prefix.
        const QString sql = schema::createTriggerSql(QStringLiteral("au_sent_2"));
        DbQuery q;
        if (!q.exec(sql)) {
            WRITE_LOG(QStringLiteral("Cek_DDL Error #38. ") + q.error());
            WRITE_LOG(sql);
        }
    }
    createTriggerIfMissing(38, Fail::L, QStringLiteral("ad_sent"));
}

// Here the delete trigger kept its name when its body changed, so presence alone does not show
// whether it is current. The stored body is compared with the known old one, and only an exact
// match after normalizing leads to a replacement; a body that differs from both is left as it is.
void Upgrade::step41() {
    createTriggerIfMissing(41, Fail::L, QStringLiteral("ai_sent_jadwal"));
    createTriggerIfMissing(41, Fail::L, QStringLiteral("au_sent_jadwal"));
    bool old = false;
    if (!stop_) {
        bool ok = false;
        const QVariant statement = dbScalar(QStringLiteral("select action_statement from information_schema.triggers "
                                                           "where trigger_schema = database() and trigger_name = "
                                                           "'ad_sent_jadwal'"),
                                            {}, &ok);
        // A missing trigger gives no valid value, so old stays false and the branch below creates
        // it. The same happens when the catalogue query fails: nothing is dropped on a guess.
        old = ok && statement.isValid() &&
              schema::normalizedStatement(statement.toString()) ==
                  schema::normalizedStatement(schema::oldAdSentJadwalStatement());
    }
    if (old) {
        // The drop is not checked because the next line shows its outcome: if the old trigger is
        // still there, the create fails on the existing name and is logged.
        change(41, Fail::N, QStringLiteral("drop trigger `ad_sent_jadwal`"));
        change(41, Fail::L, schema::createTriggerSql(QStringLiteral("ad_sent_jadwal")));
    } else {
        createTriggerIfMissing(41, Fail::L, QStringLiteral("ad_sent_jadwal"));
    }
}

// Settings get one row per key (the first row a read would have found), then the key.
void Upgrade::keySettings() {
    bool ok = false;
    QString error;
    // Null and empty ids fall into one group, since a primary key cannot hold null. One row with
    // null and one with '' therefore count as a duplicate and end as a single row with ''.
    const Rows duplicated = dbSelect(QStringLiteral("select coalesce(id_config, '') from konfigurasi_tavo group by "
                                                    "coalesce(id_config, '') having count(*) > 1"),
                                     {}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Cek_DDL Error #62. ") + error);
        return;
    }
    if (!duplicated.empty()) {
        DbTransaction tx;
        DbQuery q;
        for (const Row& r : duplicated) {
            const QString key = r.value(0).toString();
            // Has to be read before the delete below, which removes every row of this key. There
            // is no order by, so it takes the row that a plain read with limit 1 gets.
            const QVariant first = dbScalar(QStringLiteral("select id_value from konfigurasi_tavo where "
                                                           "coalesce(id_config, '') = ? limit 1"),
                                            {key});
            // All rows of the key are replaced by one. With rows (K, 'a') and (K, 'b') and 'a'
            // read first, only (K, 'a') remains; a null value is stored as an empty text.
            if (!q.exec(QStringLiteral("delete from konfigurasi_tavo where coalesce(id_config, '') = ?"), {key}) ||
                !q.exec(QStringLiteral("insert into konfigurasi_tavo (id_config, id_value) values (?, ?)"),
                        {key, first.isNull() ? QStringLiteral("") : first.toString()})) {
                WRITE_LOG(QStringLiteral("Cek_DDL Error #62. ") + q.error());
                // Leaving here skips both the commit and the key, so the table is still without a
                // primary key and the next start tries again.
                return;
            }
        }
        if (!tx.commit()) {
            WRITE_LOG(QStringLiteral("Cek_DDL Error #62. ") + tx.error());
            return;
        }
    }
    // Comes after the commit for two reasons: the server refuses a primary key while duplicates
    // remain, and an alter table commits implicitly in MySQL, so it must not run inside the
    // transaction.
    change(62, Fail::E, QStringLiteral("alter table konfigurasi_tavo modify column %1, add primary key (id_config)")
                            .arg(col("konfigurasi_tavo", "id_config")));
}

// Empty message tables start their ids at 1 again.
void Upgrade::step80() {
    // A table with at least one row is skipped. For an empty one the counter is set to 0, which
    // InnoDB raises to the lowest usable value, 1. The tables named here must exist by now;
    // blacklist, spam and outbox_2insert are created by earlier steps.
    for (const char* table : {"inbox", "sent", "outbox", "outbox_2insert", "sent_jadwal", "spam", "draft", "blacklist"}) {
        if (stop_) return;
        if (probe(QStringLiteral("select 1 as rcol1 from `%1` limit 1").arg(QLatin1String(table))) || stop_) continue;
        if (rec_.failed()) continue;  // the probe's failure was answered with "go on"
        DbQuery q;
        const QString sql = QStringLiteral("alter table `%1` auto_increment = 0").arg(QLatin1String(table));
        if (!q.exec(sql)) {
            const QString message = QStringLiteral("MYDUMMY ") + q.error();
            WRITE_LOG(QStringLiteral("Cek_DDL Error #80. ") + message);
            const std::uint8_t answer =
                MESSAGEEX(message, CAPTION, MSG_EXCLAMATION,
                          tr2(QStringLiteral("Keluar Program|Lanjutkan"), QStringLiteral("Exit Program|Continue")), 1);
            // Same rule as in probe: anything but "continue" stops the run, and the loop then ends
            // at its next turn.
            if (answer != 2) stop_ = true;
        }
    }
}

// Works through the steps in number order, and the order matters: later steps place columns after
// ones added earlier, or alter tables created earlier. The number passed to change appears in the
// log as "Cek_DDL Error #n". The result is false only when the user chose to exit; failed changes
// are reported but still give true.
bool Upgrade::run() {
    // A new installation: the whole current schema, its seed rows and the guest account.
    bool ok = false;
    QString error;
    const QVariant tables = dbScalar(QStringLiteral("select count(*) from information_schema.tables where "
                                                    "table_schema = database()"),
                                     {}, &ok, &error);
    if (!ok) {
        // The count has no dialog of its own, so the question is put again through probe, which
        // brings the retry and the stop dialog. If the user continues, the steps below run as for
        // an existing database.
        probe(QStringLiteral("select 1 as rcol1 from information_schema.tables where table_schema = database() limit 1"));
        if (stop_) return false;
    } else if (tables.toInt() == 0) {
        // The guest account is set up only once the schema stands. After either outcome the normal
        // steps still run, and on a complete new schema their probes find nothing left to change.
        if (!createCurrentSchema(&error)) {
            WRITE_LOG(QStringLiteral("Cek_DDL Error ") + error);
            MESSAGEEX(error.left(254), CAPTION, MSG_EXCLAMATION);
        } else if (!guest::createGuestUser(&error)) {
            WRITE_LOG(QStringLiteral("Cek_DDL Error ") + error);
        }
    }

    // Done before the numbered steps, so the text columns they add without a character set of
    // their own take over utf8mb4 from their table.
    convertCharacterSet();

    // 1
    if (!columnPresent("outbox", "prioritas") && !stop_) {
        // The server applies the parts of one alter from left to right, so counter_kirim can be
        // placed after prioritas although both are new. The index needs these columns and the
        // cached rows have the old layout, so both follow-ups depend on this statement working.
        if (change(1, Fail::E, QStringLiteral("alter table outbox add column %1 after pesan_sms, add column %2 after "
                                              "prioritas, add column %3 after counter_kirim")
                                   .arg(col("outbox", "prioritas"), col("outbox", "counter_kirim"),
                                        col("outbox", "time_limit")))) {
            change(1, Fail::L, QStringLiteral("create index iprioritas_id_outbox on outbox (prioritas, id_outbox)"));
            deleteCache(glo::OUTBOX_LIST_TPS);
        }
    }
    // 2
    if (!columnPresent("kontak", "agama") && !stop_) {
        QString sql = QStringLiteral("alter table kontak modify column alamat_kontak varchar(60) default null, "
                                     "add column %1 after alamat_kontak, add column %2 after id_kota, "
                                     "add column %3 after no_handphone, add column %4 after agama, add column %5 after sapaan")
                          .arg(col("kontak", "kodepos"), col("kontak", "id_propinsi"), col("kontak", "agama"),
                               col("kontak", "sapaan"), col("kontak", "jk"));
        // Chains the ten fields: the first is added "after jk", the second "after field1", up to
        // field10 after field9, so that they stand in order behind jk.
        QString after = QStringLiteral("jk");
        for (int i = 1; i <= 10; ++i) {
            const QString f = QStringLiteral("field%1").arg(i);
            sql += QStringLiteral(", add column %1 after %2").arg(schema::columnSql(QStringLiteral("kontak"), f), after);
            after = f;
        }
        // The following statements run even if this one fails, as each is logged on its own.
        change(2, Fail::L, sql);
        change(2, Fail::L, QStringLiteral("create index iid_propinsi on kontak (id_propinsi)"));
        change(2, Fail::L, QStringLiteral("alter table kota modify column %1").arg(col("kota", "nama_kota")));
        // Runs after nama_kota has its current definition, so the loaded names meet the new column
        // width.
        seed::loadKotaPropinsi();
        // The path is relative to the working directory of the process, not to the program's
        // folder.
        QFile::remove(QDir::current().filePath(QStringLiteral("kontak.dat")));
    }
    // 3 .. 8: tables the program creates, in their current shape
    if (!tablePresent("auto_respond")) createTable(3, Fail::L, "auto_respond");
    // A table just created by step 3 already has both columns, so this step concerns only older
    // tables. The update then gives their existing rows values for the new flags.
    if (!columnPresent("auto_respond", "flag_kata_kunci_persis") && !stop_) {
        change(4, Fail::L, QStringLiteral("alter table auto_respond add column %1 after flag_signature, add column %2 "
                                          "after flag_kata_kunci_persis")
                               .arg(col("auto_respond", "flag_kata_kunci_persis"), col("auto_respond", "flag_balas")));
        change(4, Fail::L, QStringLiteral("update auto_respond set flag_kata_kunci_persis = 'Y', flag_balas = 'B'"));
    }
    // No stop_ test is needed in lines like this one: createTable goes through change, which does
    // nothing once the run is stopped.
    if (!tablePresent("auto_respond_balas_grup")) createTable(5, Fail::L, "auto_respond_balas_grup");
    if (!tablePresent("auto_respond_balas_kontak")) createTable(6, Fail::L, "auto_respond_balas_kontak");
    if (!tablePresent("trash")) createTable(7, Fail::L, "trash");
    if (!tablePresent("spam")) createTable(8, Fail::L, "spam");
    // 9 .. 15: list marks
    struct Ikon {
        int step;
        const char* table;
        const char* after;
        const glo::Text* cache;
    };
    // Each row gives the step number for the log, the table, the column the new ikon goes behind,
    // and the list cache that becomes outdated. grup has a null cache, so no file is removed for
    // it.
    const Ikon ikons[] = {{9, "inbox", "str_tanggal", &glo::INBOX_LIST_TPS},
                          {10, "sent_jadwal", "flag_terkirim", &glo::SENT_JADWAL_LIST_TPS},
                          {11, "sent", "pesan_sms", &glo::SENT_LIST_TPS},
                          {12, "draft", "flag_flash_sms", &glo::DRAFT_LIST_TPS},
                          {13, "outbox", "time_limit", &glo::OUTBOX_LIST_TPS},
                          {14, "kontak", "rec_timestamp", &glo::KONTAK_LIST_TPS},
                          {15, "grup", "rec_timestamp", nullptr}};
    for (const Ikon& k : ikons) {
        if (columnPresent(QLatin1String(k.table), QStringLiteral("ikon")) || stop_) continue;
        QString sql = QStringLiteral("alter table `%1` add column %2 after %3")
                          .arg(QLatin1String(k.table), col(k.table, "ikon"), QLatin1String(k.after));
        // The outbox gets two more columns in the same statement, chained behind ikon. Step 73
        // later places id_hardware after flag_referensi, so it depends on this one.
        if (k.step == 13)
            sql += QStringLiteral(", add column %1 after ikon, add column %2 after id_referensi")
                       .arg(col("outbox", "id_referensi"), col("outbox", "flag_referensi"));
        // The order of the test matters: the cache is dropped only if the alter worked, and the
        // null pointer of grup is not followed.
        if (change(k.step, Fail::E, sql) && k.cache) deleteCache(*k.cache);
    }
    // 16
    if (!columnPresent("kontak_auto_forward", "fwd_nama_grup") && !stop_)
        change(16, Fail::L, QStringLiteral("alter table kontak_auto_forward add column %1 after id_grup_forward")
                                .arg(col("kontak_auto_forward", "fwd_nama_grup")));
    // 17
    if (hasLength("kontak", "alamat_kontak", 60) && !stop_) {
        // Step 2 sets this column to 60 characters, so a very old database passes through both
        // steps in one run: first varchar(60), then the current definition here.
        if (change(17, Fail::L, QStringLiteral("alter table kontak modify column %1").arg(col("kontak", "alamat_kontak"))))
            deleteCache(glo::KONTAK_LIST_TPS);
    }
    // 18
    if (!tablePresent("kontak_ext") && !stop_) {
        createTable(18, Fail::L, "kontak_ext");
        // Not checked, because the index may already exist while kontak_ext does not; the create
        // then fails without harm.
        change(18, Fail::N, QStringLiteral("create index itgl_lahir on kontak (tgl_lahir)"));
    }
    // 19
    if (!tablePresent("buffer_table")) createTable(19, Fail::L, "buffer_table");
    // 20: decimal ids become bigint
    step20("inbox", "id_inbox", QStringLiteral("`id_inbox` bigint(10) not null"));
    // The ids of inbox, sent, draft, sent_jadwal and spam become plain bigint here and get
    // auto_increment in steps 21 to 28. Only the outbox takes auto_increment at once, while
    // template and trash take the definition of the current schema.
    step20("sent", "id_sent", QStringLiteral("`id_sent` bigint(10) not null"));
    step20("outbox", "id_outbox", QStringLiteral("`id_outbox` bigint(10) not null auto_increment first"));
    step20("draft", "id_draft", QStringLiteral("`id_draft` bigint(10) not null"));
    step20("sent_jadwal", "id_sent_jadwal", QStringLiteral("`id_sent_jadwal` bigint(10) not null"));
    step20("spam", "id_spam", QStringLiteral("`id_spam` bigint(10) not null"));
    step20("template", "id_template", col("template", "id_template"));
    step20("trash", "id_trash", col("trash", "id_trash"));
    // 21 .. 28
    autoIncrementStep(21, "sent_jadwal", "id_sent_jadwal");
    if (!tablePresent("spam_seting")) createTable(22, Fail::L, "spam_seting");
    autoIncrementStep(23, "spam", "id_spam");
    if (hasLength("sent_jadwal", "keterangan_flag_kirim", 40) && !stop_) {
        // The cached texts were cut to the old width, so the cache is rebuilt after the column is
        // widened.
        if (change(24, Fail::L, QStringLiteral("alter table sent_jadwal modify column %1")
                                    .arg(col("sent_jadwal", "keterangan_flag_kirim"))))
            deleteCache(glo::SENT_JADWAL_LIST_TPS);
    }
    autoIncrementStep(25, "sent", "id_sent");
    if (!columnPresent("outbox", "flag_flash") && !stop_) {
        change(26, Fail::L,
               QStringLiteral("alter table outbox add column %1 after id_hardware").arg(col("outbox", "flag_flash")));
        // A create fails on an existing trigger name, so any older ad_outbox is removed first.
        // Step 37 looks for this trigger again and creates it only if it is missing there.
        change(26, Fail::N, QStringLiteral("drop trigger if exists `ad_outbox`"));
        change(26, Fail::B, schema::createTriggerSql(QStringLiteral("ad_outbox")));
    }
    autoIncrementStep(27, "inbox", "id_inbox");
    autoIncrementStep(28, "draft", "id_draft");
    // 29
    if (!tablePresent("sapaan") && !stop_) {
        // The first failure is not reported. The drop then clears whatever remains under that
        // name, and only a failure of the second try is shown. The seed rows go in only when one
        // of the tries created the table.
        bool created = change(29, Fail::N, schema::createTableSql(QStringLiteral("sapaan")));
        if (!created) {
            change(29, Fail::N, QStringLiteral("drop table if exists sapaan"));
            created = change(29, Fail::E, schema::createTableSql(QStringLiteral("sapaan")));
        }
        if (created) seed::insertSapaan();
    }
    // 30
    if (hasLength("auto_respond", "kata_kunci", 51) && !stop_) {
        // The old width of 51 marks a table without these columns. It is widened to 150 here, and
        // step 61 takes exactly that width as its sign to apply the current definition.
        change(30, Fail::L,
               QStringLiteral("alter table auto_respond modify column `kata_kunci` varchar(150) default null after "
                              "id_auto_respond, add column %1 after kata_kunci, add column %2 after flag_balas, add "
                              "column %3 after flag_mengandung_and_or, add index `ilevel_prioritas` (`level_prioritas`)")
                   .arg(col("auto_respond", "kata_kunci_like"), col("auto_respond", "flag_mengandung_and_or"),
                        col("auto_respond", "level_prioritas")));
        // Only rules with flag_kata_kunci_persis 'T' get the bracketed form: the keyword " INFO "
        // becomes "(INFO)". Rows that step 4 filled in the same run hold 'Y' and are not touched.
        change(30, Fail::L, QStringLiteral("update auto_respond set kata_kunci_like = concat('(', trim(kata_kunci), ')'), "
                                           "flag_mengandung_and_or = 'R' where flag_kata_kunci_persis = 'T'"));
        change(30, Fail::L, QStringLiteral("update auto_respond set level_prioritas = '0'"));
    }
    // 31
    if (!columnPresent("inbox", "c6clock") && !stop_) {
        change(31, Fail::L, QStringLiteral("alter table inbox add column %1 after id_hardware").arg(col("inbox", "c6clock")));
        change(31, Fail::N, QStringLiteral("update inbox set c6clock = 0"));
    }
    // 32
    if (!columnPresent("sent_jadwal", "flag_interval") && !stop_) {
        // str_command is added here as well, so step 36 finds it present. That step serves
        // databases that already had flag_interval but not yet str_command.
        change(32, Fail::L,
               QStringLiteral("alter table sent_jadwal add column %1 after id_hardware, add column %2 after "
                              "flag_interval, add column %3 after jam_kirim, add column %4 after hari_kirim_mingguan, "
                              "add column %5 after tgl_kirim_bulanan, add column %6 after tgl_mulai")
                   .arg(col("sent_jadwal", "flag_interval"), col("sent_jadwal", "jam_kirim"),
                        col("sent_jadwal", "hari_kirim_mingguan"), col("sent_jadwal", "tgl_kirim_bulanan"),
                        col("sent_jadwal", "tgl_mulai"), col("sent_jadwal", "str_command")));
        // Schedules from before this step become type 'T' and start on the day of their tanggal.
        change(32, Fail::E, QStringLiteral("update sent_jadwal set flag_interval = 'T', tgl_mulai = date(tanggal)"));
        deleteCache(glo::SENT_JADWAL_LIST_TPS);
    }
    // 33
    if (!tablePresent("sent_jadwal_history") && !stop_) {
        // Same pattern as step 29: a silent first try, a drop of any remains, then a second try
        // that is logged and shown.
        if (!change(33, Fail::N, schema::createTableSql(QStringLiteral("sent_jadwal_history")))) {
            change(33, Fail::N, QStringLiteral("drop table if exists sent_jadwal_history"));
            change(33, Fail::M, schema::createTableSql(QStringLiteral("sent_jadwal_history")));
        }
    }
    // 34
    if (!tablePresent("zdummy2")) createTable(34, Fail::E, "zdummy2");
    // 35: old prefix table (area and operator ids) becomes prefix -> network code
    if (columnPresent("prefix_area", "id_operator_sim") && !stop_) {
        // The old rows are removed first, since the same prefix could occur for several areas or
        // operators and the new primary key on prefix_nomor allows it only once.
        change(35, Fail::N, QStringLiteral("delete from prefix_area"));
        // Dropping a primary key fails on a table that has none, and would take the whole alter
        // with it, so that part is added only when the key exists.
        const bool hasPrimary = indexPresent(QStringLiteral("prefix_area"), QStringLiteral("PRIMARY"));
        change(35, Fail::E,
               QStringLiteral("alter table prefix_area drop column id_area, drop column id_operator_sim, add column %1 "
                              "after prefix_nomor, modify column %2, %3add primary key (prefix_nomor)")
                   .arg(col("prefix_area", "mobile_country_code"), col("prefix_area", "prefix_nomor"),
                        hasPrimary ? QStringLiteral("drop primary key, ") : QString()));
    }
    // 36
    if (!columnPresent("sent_jadwal", "str_command") && !stop_) {
        if (change(36, Fail::L, QStringLiteral("alter table sent_jadwal add column %1 after tgl_mulai")
                                    .arg(col("sent_jadwal", "str_command"))))
            deleteCache(glo::SENT_JADWAL_LIST_TPS);
    }
    // 37 .. 43: change-feed triggers (each created only when missing)
    if (!triggerPresent(QStringLiteral("ai_outbox")) && !stop_) {
        // ai_outbox decides for the group: if it exists, the other two are not looked at. Inside
        // the group each is still checked by name, since ad_outbox may already come from step 26.
        createTriggerIfMissing(37, Fail::L, QStringLiteral("ai_outbox"));
        createTriggerIfMissing(37, Fail::B, QStringLiteral("ad_outbox"));
        createTriggerIfMissing(37, Fail::L, QStringLiteral("au_outbox"));
    }
    step38();
    if (!triggerPresent(QStringLiteral("ai_inbox")) && !stop_) {
        createTriggerIfMissing(39, Fail::L, QStringLiteral("ai_inbox"));
        createTriggerIfMissing(39, Fail::L, QStringLiteral("ad_inbox"));
        createTriggerIfMissing(39, Fail::L, QStringLiteral("au_inbox"));
    }
    if (!triggerPresent(QStringLiteral("ai_draft")) && !stop_) {
        createTriggerIfMissing(40, Fail::L, QStringLiteral("ai_draft"));
        createTriggerIfMissing(40, Fail::L, QStringLiteral("ad_draft"));
    }
    step41();
    if (!triggerPresent(QStringLiteral("ai_spam")) && !stop_) {
        createTriggerIfMissing(42, Fail::L, QStringLiteral("ai_spam"));
        createTriggerIfMissing(42, Fail::L, QStringLiteral("ad_spam"));
    }
    // These three are checked one by one, so a single missing trigger is restored even when the
    // other two exist.
    for (const char* t : {"ai_kontak_1", "au_kontak_1", "ad_kontak_1"})
        createTriggerIfMissing(43, Fail::L, QLatin1String(t));
    // After an exit choice the starter below must not be launched.
    if (stop_) return false;
    {
        // The function is copied under the lock and called outside it. A starter that itself calls
        // setNomorAktifStarter would otherwise wait on a mutex its own thread holds, and a long
        // one would block other callers.
        std::function<void()> starter;
        {
            std::lock_guard lock(starterMutex);
            starter = nomorAktifStarter;
        }
        if (starter) starter();
    }
    // 44
    if (!columnPresent("sent_jadwal", "jam_berakhir") && !stop_) {
        if (change(44, Fail::E, QStringLiteral("alter table sent_jadwal add column %1 after jam_kirim, add column %2 "
                                               "after jam_berakhir, add column %3 after flag_terkirim")
                                    .arg(col("sent_jadwal", "jam_berakhir"), col("sent_jadwal", "detik_interval"),
                                         col("sent_jadwal", "flag_kirim_sms")))) {
            change(44, Fail::N, QStringLiteral("update sent_jadwal set jam_berakhir = '23:59:59', detik_interval = 0, "
                                               "flag_kirim_sms = 'Y' where flag_interval = 'H'"));
            // The null test is needed on its own: in SQL, null <> 'H' is not true, so rows without
            // a flag_interval would be missed.
            change(44, Fail::N, QStringLiteral("update sent_jadwal set flag_kirim_sms = 'Y' where flag_interval is null "
                                               "or flag_interval <> 'H'"));
        }
    }
    // 45 .. 50
    if (!tablePresent("zdummy3")) createTable(45, Fail::E, "zdummy3");
    if (!tablePresent("zdummy4")) createTable(46, Fail::E, "zdummy4");
    if (!tablePresent("zdummy5")) createTable(47, Fail::L, "zdummy5");
    if (!tablePresent("operator") && !stop_) {
        // Operators are inserted only into a table created here. An older table keeps its rows and
        // gets the added columns filled in step 59.
        if (createTable(48, Fail::E, "operator")) seed::insertOperators(true);
    }
    if (!columnPresent("grup", "jum_kontak") && !stop_) {
        // The number of members is stored with the group, so existing groups are counted once from
        // kontak_grup; a group without members gets 0.
        if (change(49, Fail::E,
                   QStringLiteral("alter table grup add column %1 after nama_grup").arg(col("grup", "jum_kontak"))))
            change(49, Fail::L, QStringLiteral("update grup set jum_kontak = (select count(*) from kontak_grup where "
                                               "kontak_grup.id_grup = grup.id_grup)"));
    }
    if (!tablePresent("zdummy7")) createTable(50, Fail::E, "zdummy7");
    // 51
    if (!indexPresent(QStringLiteral("buffer_table"), QStringLiteral("inama_table_flag_record")) && !stop_)
        change(51, Fail::E, QStringLiteral("alter table buffer_table modify column %1, drop primary key, add primary key "
                                           "(nama_table, id, flag_record), add index `inama_table_flag_record` "
                                           "(nama_table, flag_record)")
                                .arg(col("buffer_table", "flag_record")));
    // 52, 53
    if (!tablePresent("outbox_2delete")) createTable(52, Fail::L, "outbox_2delete");
    if (!tablePresent("outbox_2insert")) createTable(53, Fail::L, "outbox_2insert");
    // 54
    if (!columnPresent("sent", "tanggal_delivered") && !stop_) {
        change(54, Fail::L,
               QStringLiteral("alter table sent add column %1 after id_hardware, add column %2 after referensi, add "
                              "column %3 after tanggal_delivered, add column %4 after provider, add index "
                              "`ireferensi_tanggal_delivered` (referensi, tanggal_delivered)")
                   .arg(col("sent", "referensi"), col("sent", "tanggal_delivered"), col("sent", "provider"),
                        col("sent", "errorcode_delivered")));
        // Gives the rows from before this step values for the new columns. No delivery date is
        // written, since none was recorded for them.
        change(54, Fail::L, QStringLiteral("update sent set referensi = '', errorcode_delivered = 0, provider = 'M0'"));
    }
    // 55, 56
    if (!tablePresent("zdummys")) createTable(55, Fail::E, "zdummys");
    if (!tablePresent("zdummy6")) createTable(56, Fail::E, "zdummy6");
    // 57
    if (!tablePresent("blacklist") && !stop_) {
        // A failure here is not reported directly: without the table the next create trigger fails
        // too, and that one is logged and shown.
        change(57, Fail::N, schema::createTableSql(QStringLiteral("blacklist")));
        if (change(57, Fail::E, schema::createTriggerSql(QStringLiteral("ai_blacklist"))))
            change(57, Fail::E, schema::createTriggerSql(QStringLiteral("ad_blacklist")));
    }
    // 58
    if (!columnPresent("inbox", "isread") && !stop_) {
        // Messages received before the column existed are then marked 1, so they do not all turn
        // up as new.
        if (change(58, Fail::E, QStringLiteral("alter table inbox add column %1 after id_hardware").arg(col("inbox", "isread"))))
            change(58, Fail::N, QStringLiteral("update inbox set isread = 1"));
    }
    // 59
    if (!columnPresent("operator", "ussd_cek_pulsa") && !stop_) {
        if (change(59, Fail::E, QStringLiteral("alter table `operator` add column %1 after nama_operator, add column %2 "
                                               "after ussd_cek_pulsa")
                                    .arg(col("operator", "ussd_cek_pulsa"), col("operator", "nama_operator_singkat"))))
            seed::fillOperatorCodes(nullptr);
    }
    // 60
    if (tablePresent("operator_gsm") && !stop_) change(60, Fail::N, QStringLiteral("drop table operator_gsm"));
    // 61, 62
    if (hasLength("auto_respond", "kata_kunci", 150) && !stop_)
        change(61, Fail::L, QStringLiteral("alter table auto_respond modify column %1 after id_auto_respond")
                                .arg(col("auto_respond", "kata_kunci")));
    // The value column is handled before the key, so that keySettings copies the values into a
    // column that already has its current definition.
    if (hasLength("konfigurasi_tavo", "id_value", 254) && !stop_)
        change(62, Fail::L, QStringLiteral("alter table konfigurasi_tavo modify column %1 after id_config")
                                .arg(col("konfigurasi_tavo", "id_value")));
    // One row per key, so that a setting is written in one statement.
    if (tablePresent("konfigurasi_tavo") && !indexPresent(QStringLiteral("konfigurasi_tavo"), QStringLiteral("PRIMARY")) &&
        !stop_)
        keySettings();
    // 63
    if (!tablePresent("zdummy8")) createTable(63, Fail::E, "zdummy8");
    // 64, 65
    if (!columnPresent("outbox", "outbox_ref") && !stop_) {
        // Rows already waiting then get a reference of 20 characters: twelve digits from tanggal,
        // down to the second, and a random number padded to eight, so 1234 becomes 00001234. The
        // random part keeps rows of the same second apart in practice, but the index is not unique
        // and does not enforce it.
        if (change(64, Fail::E, QStringLiteral("alter table outbox add column %1 after flag_flash, add index `ioutbox_ref` "
                                               "(outbox_ref)")
                                    .arg(col("outbox", "outbox_ref"))))
            change(64, Fail::E, QStringLiteral("update outbox set outbox_ref = concat(date_format(tanggal,'%y%m%d%H%i%s'), "
                                               "right(concat('00000000',floor(rand()*100000000)),8))"));
    }
    if (!columnPresent("sent", "outbox_ref") && !stop_)
        change(65, Fail::E, QStringLiteral("alter table sent add column %1 after errorcode_delivered, add index "
                                           "`ioutbox_ref` (outbox_ref)")
                                .arg(col("sent", "outbox_ref")));
    // 66: three-digit group ids become eight digits
    struct Widen {
        const char* table;
        const char* column;
        QString sql;
    };
    // Each entry names the column to test and the statement to run. For kontak_auto_forward_grup
    // only id_grup is tested, though the statement changes id_grup_forward with it. All columns
    // that hold a group id are listed together, because a reference narrower than grup.id_grup
    // could not store a longer id.
    const Widen widen[] = {
        {"grup", "id_grup", QStringLiteral("alter table grup modify column %1 first").arg(col("grup", "id_grup"))},
        {"auto_respond_balas_grup", "kode_grup",
         QStringLiteral("alter table auto_respond_balas_grup modify column %1 after id_auto_respond")
             .arg(col("auto_respond_balas_grup", "kode_grup"))},
        {"kontak_auto_forward_grup", "id_grup",
         QStringLiteral("alter table kontak_auto_forward_grup modify column %1 first, modify column %2 after "
                        "id_kontak_forward")
             .arg(col("kontak_auto_forward_grup", "id_grup"), col("kontak_auto_forward_grup", "id_grup_forward"))},
        {"kontak_grup", "id_grup",
         QStringLiteral("alter table kontak_grup modify column %1 after id_kontak").arg(col("kontak_grup", "id_grup"))},
        {"kontak_auto_forward", "id_grup_forward",
         QStringLiteral("alter table kontak_auto_forward modify column %1 after id_kontak_forward")
             .arg(col("kontak_auto_forward", "id_grup_forward"))},
        {"sent_jadwal", "id_grup",
         QStringLiteral("alter table sent_jadwal modify column %1 after id_kontak").arg(col("sent_jadwal", "id_grup"))},
    };
    // A precision of 3 marks the old type; after the change the test fails, so a second run skips
    // the entry. The entries do not depend on each other, and a failed one is logged while the
    // rest go on.
    for (const Widen& w : widen)
        if (columnWhere(QLatin1String(w.table), QLatin1String(w.column), QStringLiteral("numeric_precision = 3")) &&
            !stop_)
            change(66, Fail::L, w.sql);
    // 67
    if (!tablePresent("custom_af_history")) createTable(67, Fail::E, "custom_af_history");
    // 68
    if (!columnPresent("kontak", "flag_nomor_aktif") && !stop_) {
        // Three conditions in a row: the cache is dropped only when both the new columns and the
        // empty start values are in place.
        if (change(68, Fail::E,
                   QStringLiteral("alter table kontak add column %1 after field10, add column %2 after flag_nomor_aktif, "
                                  "add column %3 after tanggal_terkirim_sms, add index `iflag_nomor_aktif` "
                                  "(flag_nomor_aktif)")
                       .arg(col("kontak", "flag_nomor_aktif"), col("kontak", "tanggal_terkirim_sms"),
                            col("kontak", "blacklist_sms"))) &&
            change(68, Fail::E, QStringLiteral("update kontak set flag_nomor_aktif = '', blacklist_sms = ''")))
            deleteCache(glo::KONTAK_LIST_TPS);
    }
    // 69 .. 78: channel ids take five digits (9901, 9903)
    idHardwareStep(69, "inbox", "ikon", &glo::INBOX_LIST_TPS);
    // These calls rely on earlier steps for the columns they name: ikon comes from steps 9 to 13
    // and flag_referensi of the outbox from step 13. The tables blacklist and outbox_2insert come
    // from steps 57 and 53.
    idHardwareStep(70, "sent", "ikon", &glo::SENT_LIST_TPS);
    idHardwareStep(71, "sent_jadwal", "ikon", &glo::SENT_JADWAL_LIST_TPS);
    idHardwareStep(72, "draft", "ikon", &glo::DRAFT_LIST_TPS);
    idHardwareStep(73, "outbox", "flag_referensi", &glo::OUTBOX_LIST_TPS);
    idHardwareStep(74, "detil_folder_sms", "pesan_sms", nullptr);
    idHardwareStep(75, "spam", "pesan_sms", &glo::SPAM_LIST_TPS);
    idHardwareStep(76, "trash", "pesan_sms", nullptr);
    idHardwareStep(77, "blacklist", "pesan_sms", &glo::BLACKLIST_LIST_TPS);
    idHardwareStep(78, "outbox_2insert", "flag_referensi", nullptr);
    // 79 .. 81
    if (!tablePresent("log_program")) createTable(79, Fail::L, "log_program");
    // Placed after the steps that create its tables and set their ids to auto_increment, as the
    // counter has a meaning only then.
    step80();
    if (!tablePresent("seting_limit_sms_outbox")) createTable(81, Fail::L, "seting_limit_sms_outbox");
    // 82: the dispatcher reads the best rows of each channel along this key
    if (tablePresent("outbox") && !indexPresent(QStringLiteral("outbox"), QStringLiteral("iid_hardware_prioritas")) &&
        !stop_)
        change(82, Fail::L, QStringLiteral("create index iid_hardware_prioritas on outbox (id_hardware, prioritas desc, "
                                           "id_outbox)"));
    // 83: every part's reference of a long SMS is kept (up to 24 parts)
    if (hasLength("sent", "referensi", 30) && !stop_)
        change(83, Fail::L, QStringLiteral("alter table sent modify column %1").arg(col("sent", "referensi")));
    // 84: a contact written by another program starts "not evaluated" too
    if (columnWhere(QStringLiteral("kontak"), QStringLiteral("flag_nomor_aktif"),
                    QStringLiteral("(column_default is null or column_default = 'NULL')")) &&
        !stop_)
        change(84, Fail::L, QStringLiteral("alter table kontak alter column flag_nomor_aktif set default ''"));
    // 85: a row queued without a send counter starts at 0
    for (const char* table : {"outbox", "outbox_2insert"})
        if (columnWhere(QLatin1String(table), QStringLiteral("counter_kirim"),
                        QStringLiteral("coalesce(column_default, 'NULL') <> '0'")) &&
            !stop_)
            change(85, Fail::L, QStringLiteral("alter table `%1` modify column %2")
                                    .arg(QLatin1String(table), col(table, "counter_kirim")));
    // 86: contacts are looked up by number for every placeholder text and incoming SMS
    if (tablePresent("kontak") && !indexPresent(QStringLiteral("kontak"), QStringLiteral("ino_handphone")) && !stop_)
        change(86, Fail::L, QStringLiteral("create index ino_handphone on kontak (no_handphone)"));
    // 87: the dispatcher reads the automatic channel's rows by number prefix along this key
    if (tablePresent("outbox") && !indexPresent(QStringLiteral("outbox"), QStringLiteral("iid_hardware_no_handphone")) &&
        !stop_)
        change(87, Fail::L, QStringLiteral("create index iid_hardware_no_handphone on outbox (id_hardware, no_handphone)"));
    // A stop chosen in one of the last steps is still reported as false here.
    return !stop_;
}

}  // namespace

// Replaces the function that run calls between steps 43 and 44. It takes effect only if set before
// that point; an empty function means nothing is started.
void setNomorAktifStarter(std::function<void()> starter) {
    std::lock_guard lock(starterMutex);
    nomorAktifStarter = std::move(starter);
}

// Each call works on a new Upgrade, so an earlier exit choice does not carry over. False tells the
// caller that the user wants to end the program; true does not promise that every change worked.
bool CEK_DDL() {
    Upgrade upgrade;
    return upgrade.run();
}

}  // namespace tavo

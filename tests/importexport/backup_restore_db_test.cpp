// Backup archives and the restore against a database of the full schema.
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <map>
#include <set>
#include <sys/resource.h>
#include <thread>

#include "common/db.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/ini_file.h"
#include "database/rows_kontak.h"
#include "importexport/backup_restore.h"
#include "services/ulk.h"
#include "tests/database/rows_fixture.h"

using namespace tavo;

namespace {

// Tests that a backup writes the database's tables as quoted text files into an encrypted archive,
// and that a restore either puts those rows back exactly or changes nothing. The seed supplies
// difficult values, backup() runs the export into a temporary folder, and readExp() or checksums()
// yields what the tests compare. Progress and cancel requests travel through the global
// BACKUP_STATE and RESTORE_STATE, which outlive a test, so SetUp resets them and a test that
// raises BATAL lowers it again. Hooks let a test act inside a restore just before its commit. The
// 28 tables listed here are the ones compared by checksum.
const QStringList kAllTables{"inbox", "sent", "kontak", "kontak_auto_forward", "kontak_auto_forward_grup",
                             "kontak_auto_reply", "kontak_ext", "kontak_grup", "grup", "auto_respond",
                             "auto_respond_balas_grup", "auto_respond_balas_kontak", "outbox", "outbox_2delete",
                             "outbox_2insert", "sent_jadwal", "sent_jadwal_history", "propinsi", "kota", "area",
                             "sapaan", "prefix_area", "operator", "draft", "spam", "template", "konfigurasi_tavo",
                             "spam_seting"};

// ASSERT macros return from the enclosing function, so this helper has to be void. A failed
// statement ends only the helper: the failure is recorded and the calling test goes on.
void exec(const QString& sql, const QVariantList& v = {}) {
    QString err;
    ASSERT_TRUE(dbExec(sql, v, &err)) << err.toStdString() << "\n" << sql.toStdString();
}

// Equal maps mean unchanged table content, without fetching the rows. The server reports names
// with the schema in front, such as schema.inbox; section with index -1 keeps the part after the
// last dot, so the keys do not depend on the name of the test schema.
std::map<QString, QString> checksums() {
    std::map<QString, QString> out;
    const Rows rows = dbSelect(QStringLiteral("checksum table ") + kAllTables.join(QStringLiteral(", ")));
    for (const Row& r : rows) out[r[0].toString().section(u'.', -1)] = r[1].toString();
    return out;
}

// An unreadable file gives the same empty result as an empty one, so callers compare against the
// expected bytes rather than test for emptiness.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Row 0 of the result is the header line and data starts at row 1. A file that cannot be opened
// gives an empty list, which the size checks of the tests catch.
QList<QList<ExpField>> readExp(const QString& path) {
    QList<QList<ExpField>> out;
    ExpReader r;
    if (!r.open(path)) return out;
    QList<ExpField> f;
    while (r.next(f)) out << f;
    return out;
}

class BackupRestoreTest : public test::RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be tested here
        // before going on without a usable database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(target_.isValid());
        resetState(BACKUP_STATE);
        resetState(RESTORE_STATE);
        // The INI lies beside the temporary folder, not in it, because several tests list the
        // folder and expect only the archive or nothing at all. The folder's own cleanup therefore
        // misses it, and TearDown removes it by hand.
        ini_ = target_.path() + ".ini";
        setBackupPasswordIniForTests(ini_);
    }
    void TearDown() override {
        // The hooks are global and may hold references to locals of the finished test, so they are
        // emptied before another test can run a restore.
        setRestoreBeforeCommitHook({});
        setRestoreSettingsHook({});
        setBackupPasswordIniForTests({});
        QFile::remove(ini_);
        RowsFixture::TearDown();
    }
    // STATUS -1 is the idle value. BATAL has to be 0, as a cancel request left over from an
    // earlier test would stop the next run.
    static void resetState(BackupProgress& s) {
        s.STATUS = -1;
        s.HASIL = 0;
        s.BATAL = 0;
        s.LANGKAH = 0;
        s.RECORD = 0;
        s.TOTAL_RECORD = 0;
    }

    // A few rows in every table the backup holds, with the awkward values.
    void seed() {
        // The message holds a comma, quotes and a line break inside one value, which a plain split
        // at commas or lines would tear apart. The second row is NULL in every listed column but
        // the id, to tell NULL from empty text later.
        exec("insert into inbox (id_inbox, tanggal, no_handphone, smsc, pesan_sms, str_tanggal, ikon, id_hardware, isread, c6clock) "
             "values (1, '2024-01-31 14:05:09', '+628111', '+62816', 'halo, \"dunia\"\r\nbaris 2', 'x', 'a', 1, 0, 5),"
             " (2, null, null, null, null, null, null, null, null, null)");
        // The year 1801 tests the low end of the date numbers (day 4), midnight tests the lowest
        // time number (1), and -3 tests a negative integer.
        exec("insert into sent (id_sent, tanggal, no_handphone, pesan_sms, ikon, id_hardware, referensi, tanggal_delivered, provider, errorcode_delivered, outbox_ref) "
             "values (7, '1801-01-01 00:00:00', '+628222', 'kirim', 'b', 9903, 'ref', '2024-01-31 23:59:59', 'M1', -3, 'oref')");
        // Contact 2 has an empty flag_nomor_aktif but a NULL tanggal_terkirim_sms, so both kinds
        // of blank value occur in one row of the archive.
        exec("insert into kontak (id_kontak, nama_kontak, no_handphone, tgl_lahir, id_kota, flag_nomor_aktif, tanggal_terkirim_sms, blacklist_sms, keterangan, rec_timestamp) "
             "values (1, 'Ani', '+628111', '1801-01-01', 3, '2', '2024-01-31', 'Y', 'ket', '2024-01-31 14:05:09'),"
             " (2, 'Budi', '+628333', '2024-01-31', null, '', null, null, null, null)");
        exec("insert into kontak_ext values (1, 'Y')");
        // The padding around alias, name and note is deliberate: group texts must come through
        // with their blanks, unlike contact names, which are trimmed.
        exec("insert into grup (id_grup, alias, nama_grup, jum_kontak, keterangan, rec_timestamp, ikon) "
             "values (1, ' al ', '  Grup Satu ', 1, ' k ', '2024-01-31 00:00:00', 'g')");
        exec("insert into kontak_grup values (1, 1)");
        exec("insert into kontak_auto_reply values (1, 'balas', 0)");
        exec("insert into kontak_auto_forward values (1, 2, null, 'T')");
        exec("insert into kontak_auto_forward_grup values (1, 2, 1)");
        exec("insert into auto_respond (id_auto_respond, kata_kunci, balasan) values (1, 'INFO', 'ini info')");
        exec("insert into auto_respond_balas_grup values (1, 1)");
        exec("insert into auto_respond_balas_kontak values (1, 2)");
        exec("insert into outbox (id_outbox, tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, time_limit, id_hardware, flag_flash) "
             "values (3, '2024-01-31 10:00:00', '+628444', 'antri', 5, 1, null, 9901, 'T')");
        exec("insert into outbox_2delete values (99)");
        exec("insert into outbox_2insert (id_outbox, tanggal, no_handphone, pesan_sms) values (4, now(), '+628555', 'staged')");
        exec("insert into sent_jadwal (id_sent_jadwal, tanggal, pesan_sms, jam_kirim, jam_berakhir, tgl_mulai) "
             "values (1, '2024-01-31 08:00:00', 'jadwal', '00:00:00', '14:05:09', '2024-01-31')");
        exec("insert into sent_jadwal_history values (1, '2024-01-31 08:00:01')");
        exec("insert into area values (1, 'Area')");
        exec("insert into draft (id_draft, tanggal, no_handphone, pesan_sms) values (1, now(), '+628666', 'draft')");
        exec("insert into spam (id_spam, tanggal, no_handphone, pesan_sms, id_hardware) values (1, now(), '+628777', 'spam', 2)");
        exec("insert into template values (1, 'T1', 'isi template')");
        // The two leading blanks belong to the key. The restore test looks the row up with them,
        // so trimming on either way would lose it.
        exec("insert into konfigurasi_tavo values ('  KEYSPACE', 'nilai')");
        // The 2000 characters show that a long text is not cut short on its way into the archive.
        exec("insert into spam_seting (id_spam_seting, no_handphone, kata_kunci) values (1, '+628888', ?)",
             {QString(2000, u'k')});
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. The path comes back
    // even after a failed run, and the next step on the archive then fails as well.
    QString backup(const QString& name = QStringLiteral("Backup-1")) {
        QString error;
        const long r = runBackup(target_.path(), name, BACKUP_STATE, &error);
        EXPECT_EQ(r, 0) << error.toStdString();
        return target_.filePath(name + ".tbk");
    }

    QTemporaryDir target_;
    QString ini_;  // the installation's INI of the test
};

}  // namespace

TEST_F(BackupRestoreTest, ArchiveHoldsEveryTableFileUnderAes256WithTheSixLineComment) {
    seed();
    const QString tbk = backup();
    // Hidden entries are listed too, so a temporary file or working folder left beside the archive
    // fails the test even when its name starts with a dot.
    EXPECT_EQ(QDir(target_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Backup-1.tbk"});
    // Six lines need exactly five CRLF separators; a trailing line break would give a seventh,
    // empty part. The size is asserted because the indexes below rely on it.
    const QStringList lines = zipComment(tbk).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "BACKUP Tavo-SMS");
    EXPECT_EQ(lines[1], "file ini hanya bisa di-restore melalui Tavo-SMS");
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(QRegularExpression("^#validasi [0-9A-F]{48}$").match(lines[3]).hasMatch()) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("#edisi "));
    EXPECT_EQ(lines[5], "#versi 2.7.0.2700");
    EXPECT_LE(zipComment(tbk).size(), 254);

    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(tbk).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        names << QString::fromUtf8(st.name);
        // Encryption is a property of the single entry in a zip archive, so one entry's method
        // says nothing about the others and the check runs inside the loop.
        EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256) << st.name;
    }
    zip_discard(za);
    // One entry per table in kAllTables, 28 in all. The file names mostly follow the tables, but
    // konfigurasi_tavo is stored as konfigurasi.exp.
    EXPECT_EQ(names.size(), 28);
    EXPECT_TRUE(names.contains("konfigurasi.exp"));
    EXPECT_TRUE(names.contains("spam_seting.exp"));

    QTemporaryDir out;
    // The wrong password comes first and must be reported as such; the same folder then takes the
    // real extraction, so the refused attempt must not get in its way.
    EXPECT_EQ(unzipToFolder(out.path(), tbk, QStringLiteral("not the password")).wrongPassword, true);
    ASSERT_EQ(unzipToFolder(out.path(), tbk, backupPassword()).result, 0);
    const auto kontak = readExp(out.filePath("kontak.exp"));
    ASSERT_EQ(kontak.size(), 3);
    QStringList header;
    for (const ExpField& f : kontak[0]) header << f.text;
    EXPECT_EQ(header.mid(0, 8), QStringList({"ID_KONTAK", "NAMA_KONTAK", "ALAMAT_KONTAK", "KODEPOS", "ID_KOTA",
                                             "ID_PROPINSI", "TGL_LAHIR", "NO_HANDPHONE"}));
    // A header is not simply the column name in capitals: tanggal_terkirim_sms appears as TGL
    // TERKIRIM SMS, with blanks.
    EXPECT_EQ(header[21], "TGL TERKIRIM SMS");
    // mid(26) runs to the end of the list, so this also fixes the column count at 28: indexes 0 to
    // 25, then these two.
    EXPECT_EQ(header.mid(26), QStringList({"FLAG_NOMOR_AKTIF", "BLACKLIST_SMS"}));  // after the listed columns
    // Each line ends CRLF; header names quoted too.
    EXPECT_TRUE(readFile(out.filePath("area.exp")) == "\"ID_AREA\",\"NAMA_AREA\"\r\n\"1\",\"Area\"\r\n");
}

// Pins down how a value is written by its type. Dates become day numbers, times become hundredths
// of a second plus one, NULL is an unquoted empty field and empty text a quoted one.
TEST_F(BackupRestoreTest, ValueFormsOfTheTableFiles) {
    seed();
    exec("insert into kontak (id_kontak, nama_kontak, no_handphone) values (3, '  Spasi  ', '  +62 ')");
    const QString tbk = backup();
    QTemporaryDir out;
    ASSERT_EQ(unzipToFolder(out.path(), tbk, backupPassword()).result, 0);
    // Finds the column by its header text, so the table of cases does not depend on column
    // positions. An unknown header is recorded as a failure; a row past the end gives a default
    // field through value(), without an index error.
    auto field = [&](const QString& file, int row, const QString& header) -> ExpField {
        const auto rows = readExp(out.filePath(file));
        for (int c = 0; c < rows.value(0).size(); ++c)
            if (rows[0][c].text == header) return rows.value(row).value(c);
        ADD_FAILURE() << "no " << header.toStdString() << " in " << file.toStdString();
        return {};
    };
    struct Case {
        const char* file;
        int row;
        const char* header;
        const char* text;
        bool quoted;
    };
    // Day numbers start at 4 for 1801-01-01. The date 2024-01-31 lies 81479 days later, which
    // gives 81483. For 14:05:09 the seconds are 14*3600 + 5*60 + 9 = 50709, times 100 plus 1 gives
    // 5070901. The added one makes midnight 1 instead of 0.
    const Case cases[] = {
        {"kontak.exp", 1, "TGL_LAHIR", "4", true},                 // 1801-01-01
        {"kontak.exp", 2, "TGL_LAHIR", "81483", true},             // 2024-01-31
        {"kontak.exp", 1, "TGL TERKIRIM SMS", "81483", true},
        {"kontak.exp", 2, "TGL TERKIRIM SMS", "", false},          // NULL
        {"kontak.exp", 3, "NAMA_KONTAK", "Spasi", true},           // trimmed
        {"kontak.exp", 1, "REC_TIMESTAMP_DATE", "81483", true},
        {"kontak.exp", 1, "REC_TIMESTAMP_TIME", "5070901", true},  // 14:05:09
        {"kontak.exp", 2, "REC_TIMESTAMP_TIME", "", false},
        {"kontak.exp", 1, "FLAG_NOMOR_AKTIF", "2", true},
        {"kontak.exp", 2, "FLAG_NOMOR_AKTIF", "", true},           // empty text, not NULL
        {"kontak.exp", 1, "BLACKLIST_SMS", "Y", true},
        {"sent_jadwal.exp", 1, "JAM_KIRIM", "1", true},            // 00:00:00
        {"sent_jadwal.exp", 1, "JAM_BERAKHIR", "5070901", true},
        {"sent.exp", 1, "TANGGAL_DATE", "4", true},
        {"sent.exp", 1, "TANGGAL_TIME", "1", true},
        {"sent.exp", 1, "ERRORCODE_DELIVERED", "-3", true},
        {"sent.exp", 1, "OUTBOX_REF", "oref", true},               // a further column
        {"inbox.exp", 1, "PESAN_SMS", "halo, \"dunia\"\r\nbaris 2", true},
        {"inbox.exp", 2, "TANGGAL_DATE", "", false},
        {"grup.exp", 1, "NAMA_GRUP", "  Grup Satu ", true},        // s*: as stored
        {"grup.exp", 1, "ALIAS", " al ", true},
        {"konfigurasi.exp", 1, "ID_CONFIG", "  KEYSPACE", true},
    };
    for (const Case& c : cases) {
        const ExpField f = field(c.file, c.row, c.header);
        EXPECT_EQ(f.text, QString::fromUtf8(c.text)) << c.file << " " << c.header << " row " << c.row;
        // Text alone cannot tell NULL from an empty string, since both read back as empty. The
        // quotes are the only difference, so they are compared separately.
        EXPECT_EQ(f.quoted, c.quoted) << c.file << " " << c.header << " row " << c.row;
    }
    // The seed writes no rows to these tables, so the expected number is read from the database;
    // the 1 added is the header line.
    EXPECT_EQ(readExp(out.filePath("propinsi.exp")).size(), 1 + int(dbScalar("select count(*) from propinsi").toLongLong()));
    EXPECT_EQ(readExp(out.filePath("operator.exp")).size(), 1 + int(dbScalar("select count(*) from operator").toLongLong()));
    EXPECT_EQ(readExp(out.filePath("sapaan.exp")).size(), 1 + int(dbScalar("select count(*) from sapaan").toLongLong()));
    // Emptying the table after the first backup gives the second one a table without rows, which
    // must still produce a file with its header.
    exec("delete from kota");
    const QString second = backup("Backup-2");
    QTemporaryDir out2;
    ASSERT_EQ(unzipToFolder(out2.path(), second, backupPassword()).result, 0);
    EXPECT_EQ(readFile(out2.filePath("kota.exp")), "\"ID_KOTA\",\"NAMA_KOTA\"\r\n");  // empty table: the header only
    // Row 1, column 2 is kata_kunci, the long value from the seed.
    EXPECT_EQ(readExp(out2.filePath("spam_seting.exp")).value(1).value(2).text.size(), 2000);
}

TEST_F(BackupRestoreTest, CancelAndAFullDiskLeaveNoFile) {
    // Enough rows for the cancel to arrive midway (6000 against the threshold of 1000), and enough
    // text, 6000 times 300 characters, to pass the file size limit used further down.
    exec("insert into inbox (id_inbox, tanggal, no_handphone, pesan_sms) "
         "select seq, now(), '+62811', repeat('x', 300) from seq_1_to_6000");
    {
        // Lets the canceller leave its wait if the backup ends before reaching 1000 records.
        // Without it the thread could spin forever and the join below would hang.
        std::atomic<bool> done{false};
        std::thread canceller([&] {
            while (!done && BACKUP_STATE.RECORD.load() < 1000) std::this_thread::yield();
            BACKUP_STATE.BATAL = 1;
        });
        QString error;
        const long r = runBackup(target_.path(), "Cancelled", BACKUP_STATE, &error);
        done = true;
        canceller.join();
        EXPECT_EQ(r, BACKUP_CANCELLED);
        EXPECT_TRUE(QDir(target_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // Must be lowered before the next block, or that backup would end as cancelled instead of
        // failing on the write.
        BACKUP_STATE.BATAL = 0;
    }
    {
        // Files may grow to 256 KiB: the inbox file (about 2 MB) cannot be written.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Writing past the limit raises SIGXFSZ, whose default action kills the process. With the
        // signal ignored, the write itself fails and the backup can report the error.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so the old value could not be restored afterwards.
        small.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const long r = runBackup(target_.path(), "Full", BACKUP_STATE, &error);
        // The limit covers the whole process, so it is lifted before the checks, which may
        // themselves cause output to be written.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(r, BACKUP_FAILED);
        EXPECT_TRUE(error.contains("inbox.exp")) << error.toStdString();
        EXPECT_TRUE(QDir(target_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// In each committed state a row is either in outbox or in sent, as one transaction copies and
// deletes it. If the backup read the two tables at different moments, a row moved in between would
// appear twice or not at all.
TEST_F(BackupRestoreTest, RowsMovedFromOutboxToSentDuringTheBackupAppearOnce) {
    constexpr int kRows = 30000;
    exec(QStringLiteral("insert into outbox (id_outbox, tanggal, no_handphone, pesan_sms) "
                        "select seq, now(), '+62811', 'pesan' from seq_1_to_%1").arg(kRows));
    std::atomic<bool> stop{false};
    std::atomic<int> moved{0};
    std::thread mover([&] {
        for (int first = 1; first <= kRows && !stop; first += 100) {
            DbTransaction tx;
            dbExec("insert into sent (id_sent, tanggal, no_handphone, pesan_sms) select id_outbox, tanggal, no_handphone, "
                   "pesan_sms from outbox where id_outbox between ? and ?",
                   {first, first + 99});
            dbExec("delete from outbox where id_outbox between ? and ?", {first, first + 99});
            // Only committed batches count, so the wait for 300 below ends when three moves are
            // really visible to other connections.
            if (tx.commit()) moved += 100;
        }
        closeThreadDb();
    });
    while (moved.load() < 300) std::this_thread::yield();
    const QString tbk = backup();
    // The mover is stopped and joined before the first ASSERT. An early return with the thread
    // still joinable would end the whole program.
    stop = true;
    mover.join();
    QTemporaryDir out;
    ASSERT_EQ(unzipToFolder(out.path(), tbk, backupPassword()).result, 0);
    // A multiset keeps duplicates. The total and the number of distinct ids must both be 30000;
    // the total alone would miss one lost row balanced by one doubled row.
    std::multiset<qint64> ids;
    for (const char* file : {"sent.exp", "outbox.exp"}) {
        const auto rows = readExp(out.filePath(file));
        for (int i = 1; i < rows.size(); ++i) ids.insert(rows[i][0].text.toLongLong());
    }
    EXPECT_EQ(ids.size(), size_t(kRows));
    EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()).size(), size_t(kRows));
}

// Takes checksums, makes a backup, alters several tables by delete, insert and update, restores,
// and expects the first checksums again. It also watches what the restore does around the tables:
// sending flags, settings reload and change feed.
TEST_F(BackupRestoreTest, RestoreBringsBackEveryTableExactlyAndRebuildsTheCaches) {
    seed();
    const auto before = checksums();
    const QString tbk = backup();
    // Change everything afterwards.
    exec("delete from inbox where id_inbox = 1");
    exec("insert into sent (id_sent, tanggal, no_handphone, pesan_sms) values (100, now(), '1', 'baru')");
    exec("update kontak set blacklist_sms = null, flag_nomor_aktif = ''");
    exec("delete from spam_seting");
    exec("update konfigurasi_tavo set id_value = 'lain'");
    exec("delete from kontak_ext");
    // Proves that the changes show in the checksums; otherwise the comparison after the restore
    // would prove nothing.
    EXPECT_NE(checksums(), before);
    // Both sending flags start at 1 so that the test can see them go to 0 during the restore and
    // return to 1 afterwards.
    glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2] = 1;
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 1;
    std::atomic<int> settingsReloads{0};
    setRestoreSettingsHook([&] { ++settingsReloads; });
    // Any value but 0 will do. If the hook were not called, the 9 would remain and the check for 0
    // would fail.
    std::uint8_t sendingDuringRestore = 9;
    setRestoreBeforeCommitHook([&] {
        sendingDuringRestore = glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2] | glom::FLAG_AUTO_SEND_OUTBOX_MASKING;
        return true;
    });
    // The statements above may have left entries in the feed, so it is emptied to count only those
    // of the restore.
    exec("delete from buffer_table");
    QString message;
    ASSERT_EQ(runRestore(tbk, RESTORE_STATE, &message), 0) << message.toStdString();
    EXPECT_EQ(checksums(), before);
    EXPECT_EQ(sendingDuringRestore, 0);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[2], 1);
    EXPECT_EQ(glom::FLAG_AUTO_SEND_OUTBOX_MASKING, 1);
    EXPECT_EQ(settingsReloads.load(), 1);
    // The feed holds one new-row entry per row of the restored list tables.
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'sent' and flag_record = 'N'"), 1);
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'inbox' and flag_record = 'N'"), 2);
    EXPECT_EQ(count("select count(*) from buffer_table where flag_record = 'D'"), 0);
    EXPECT_EQ(text("select id_value from konfigurasi_tavo where id_config = '  KEYSPACE'"), "nilai");
}

// Covers a bad value in the last file, a foreign password, a foreign validation value, an archive
// that does not exist, and a cancel just before the commit. The tables must keep their content in
// all of them.
TEST_F(BackupRestoreTest, RefusedArchivesAndACancelBeforeTheCommitChangeNothing) {
    seed();
    const QString good = backup();
    // Makes the database differ from the archive. Without this row a restore that wrongly went
    // through would leave the same checksums and pass unnoticed.
    exec("insert into sent (id_sent, tanggal, no_handphone, pesan_sms) values (100, now(), '1', 'sesudah backup')");
    const auto now = checksums();
    QTemporaryDir work;
    ASSERT_EQ(unzipToFolder(work.filePath("files"), good, backupPassword()).result, 0);

    // The last file has a value that does not convert.
    {
        QFile f(work.filePath("files/spam_seting.exp"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\"abc\",\"+62\",\"x\"\r\n");
    }
    const QString badLast = work.filePath("badlast.tbk");
    ASSERT_EQ(zipFolder(work.filePath("files"), badLast, backupPassword(), backupComment()).result, 0);
    // Another installation's password.
    const QString otherPassword = work.filePath("other.tbk");
    QFile::remove(work.filePath("files/spam_seting.exp"));
    ASSERT_EQ(zipFolder(work.filePath("files"), otherPassword, "lain-sekali", backupComment()).result, 0);
    // Another validation value.
    const QString foreign = work.filePath("foreign.tbk");
    QString comment = backupComment();
    // Only the 48 digit validation value changes, to a string of the same length. Password and
    // layout stay right, so the refusal must come from this value.
    comment.replace(backupValidation(), QString(48, u'0'));
    ASSERT_EQ(zipFolder(work.filePath("files"), foreign, backupPassword(), comment).result, 0);

    struct Case {
        QString archive;
        const char* says;
    };
    for (const Case& c : {Case{badLast, "spam_seting.exp baris 3"}, Case{otherPassword, "password backup yang lain"},
                          Case{foreign, "bukan file backup Tavo-SMS"}, Case{work.filePath("none.tbk"), "tidak ditemukan"}}) {
        QString message;
        EXPECT_EQ(runRestore(c.archive, RESTORE_STATE, &message), BACKUP_FAILED) << c.says;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains("tidak ada yang diubah")) << message.toStdString();
        // Compared after each archive, so a change is reported with the case that caused it.
        EXPECT_EQ(checksums(), now) << c.says;
    }
    // A cancel that arrives when the tables are already refilled rolls them back.
    setRestoreBeforeCommitHook([] {
        RESTORE_STATE.BATAL = 1;
        return true;
    });
    QString message;
    EXPECT_EQ(runRestore(good, RESTORE_STATE, &message), BACKUP_CANCELLED);
    EXPECT_EQ(checksums(), now);
    RESTORE_STATE.BATAL = 0;
    // An installation's own password: its archives need it to restore.
    ASSERT_TRUE(IniFile(ini_).setValue("installation", "backup_password", ENCRYPTHEX("milik-sendiri")));
    ASSERT_EQ(backupPassword(), "milik-sendiri") << ENCRYPTHEX("milik-sendiri").toStdString();
    const QString own = backup("Own");
    EXPECT_EQ(unzipToFolder(work.filePath("own"), own, "milik-sendiri").result, 0);
    IniFile(ini_).removeKey("installation", "backup_password");
    // The hook that cancels is still set, so a nonzero result alone would not prove a refusal. The
    // message check below shows that the password was the reason.
    EXPECT_NE(runRestore(own, RESTORE_STATE, &message), 0);
    EXPECT_TRUE(message.contains("password backup yang lain"));
}

/*
 * Checks the writers that move staged contacts and SMS into the database. The batched contact
 * writer is compared with a plain row-by-row writer: both start from the same seeded tables and
 * the same staged rows, and a text dump of the tables must come out equal. Further tests look at
 * single effects such as group lists, overwriting, rollback and member counts, at contacts from a
 * registered free edition source, and at the SMS target tables. The expected ids depend on the
 * seeded rows, so seed() has to run before the contact rows are written.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "common/db.h"
#include "common/glo_cache.h"
#include "importexport/import_contact.h"
#include "importexport/import_sms.h"
#include "tests/database/rows_fixture.h"

namespace tavo::test {
namespace {

using namespace tavo::vadrel;

// Holds the starting rows, the staged rows and the table dump that the tests share. The helpers
// are static and keep no state, so what carries over from one call to the next is the database
// alone.
class ImportWriterTest : public RowsFixture {
protected:
    // The fixed ids matter to the tests: contact 5 is a member of group 3, Manager, and the first
    // new contact is expected to get id 6.
    static void seed() {
        clearTables();
        QString error;
        ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(1, 'Bandung'), (7, 'Medan')", {}, &error))
            << error.toStdString();
        ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(3, 'Manager')"));
        ASSERT_TRUE(dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone, alamat_kontak, ikon) "
                           "values(5, 'Lama', '+62811', 'Jalan Lama', 'x')"));
        ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(5, 3)"));
    }
    static void clearTables() {
        // Memberships go before the contacts and groups they point to. buffer_table is emptied
        // too, because its entries for new groups are dumped and counted.
        for (const char* t : {"kontak_grup", "kontak", "grup", "kota", "propinsi", "sapaan", "buffer_table"})
            ASSERT_TRUE(dbExec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
    }
    // Turns the tables into lines that can be compared as a list. Every select is ordered, so two
    // equal databases give equal lists whatever order their rows were written in.
    static QStringList dump() {
        QStringList out;
        const char* selects[] = {
            "select id_kontak, nama_kontak, alamat_kontak, kodepos, tgl_lahir, no_handphone, agama, sapaan, jk, field1, "
            "field10, blacklist_sms, flag_nomor_aktif, tanggal_terkirim_sms, keterangan, id_kota, id_propinsi, ikon "
            "from kontak order by id_kontak",
            "select id_kontak, id_grup from kontak_grup order by 1, 2",
            "select id_grup, nama_grup, jum_kontak from grup order by 1",
            "select id_kota, nama_kota from kota order by 1",
            "select id_propinsi, nama_propinsi from propinsi order by 1",
            "select deskripsi from sapaan order by 1",
            "select nama_table, id, flag_record from buffer_table where nama_table = 'grup' and flag_record = 'N' order by 2",
        };
        for (const char* s : selects) {
            for (const Row& r : dbSelect(QString::fromLatin1(s))) {
                QStringList cells;
                // NULL is spelled out, otherwise a writer that stores an empty string instead of
                // NULL would go unnoticed.
                for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                // The first 20 characters of the select serve as label; they are enough to tell
                // the seven queries apart, for example "select id_kontak, na" from "select
                // id_kontak, id".
                out << QString::fromLatin1(s).left(20) + QStringLiteral(": ") + cells.join(u'|');
            }
        }
        return out;
    }
    // Sets name and number only; the remaining fields keep the defaults of KontakImportRow.
    static KontakImportRow contact(const char* name, const char* number) {
        KontakImportRow r;
        r.NAMA_KONTAK = QString::fromUtf8(name);
        r.NO_HANDPHONE = QString::fromLatin1(number);
        return r;
    }
    // Builds a new set on each call, because the writers receive it by pointer and leave ID_KONTAK
    // in its rows. It gives 1106 rows: six special cases and 1100 bulk ones.
    static KontakImportRows staging() {
        KontakImportRows rows;
        // The blanks around the name are there to be trimmed; the stored name is expected to be
        // Budi.
        KontakImportRow a = contact("  Budi ", "+62812");
        a.NAMA_KOTA = QStringLiteral("Bandung");
        a.NAMA_PROPINSI = QStringLiteral("Jawa Barat");
        a.SAPAAN = QStringLiteral("Pak");
        a.TGL_LAHIR = QDate(1990, 5, 17);
        a.STR_GRUP = QStringLiteral("Supervisor, Koordinator, Manager");
        // FIELD counts from 0 and the table columns from 1, so this value belongs in field10.
        a.FIELD[9] = QStringLiteral("sepuluh");
        a.KODE_GRUP = 2;
        rows.push_back(a);
        KontakImportRow b = contact("O'Neil \\ x", "+62813");
        // This city is not seeded, and a later row names it again, so it has to be created once
        // and then found.
        b.NAMA_KOTA = QStringLiteral("Kota Baru");
        b.STR_GRUP = QStringLiteral("a,,b,");
        b.FLAG_NOMOR_AKTIF = QStringLiteral("2");
        b.TANGGAL_TERKIRIM_SMS = QDate(2024, 1, 2);
        rows.push_back(b);
        KontakImportRow c = contact("Budi kedua", "+62812");  // the same number again
        c.STR_GRUP = QStringLiteral("Grup O'Brien");
        rows.push_back(c);
        KontakImportRow d = contact("Lama Baru", "+62811");  // an existing contact
        d.NAMA_KOTA = QStringLiteral("Kota Baru");
        d.SAPAAN = QStringLiteral("Pak");
        d.KODE_GRUP = 9;
        rows.push_back(d);
        KontakImportRow d2 = contact("Lama Terakhir", "+62811");  // overwritten twice: the last row holds
        d2.ALAMAT_KONTAK = QStringLiteral("Jalan Baru");
        rows.push_back(d2);
        // Characters a tab-separated data file must carry through.
        KontakImportRow f = contact("Tab\there, line\nbreak\r, \\N, \\t, caf\u00e9 \U0001F600", "+62814");
        // In a MySQL data file the backslash is the default escape and \N stands for NULL, so both
        // texts would change if they were written unescaped.
        f.KETERANGAN = QStringLiteral("\\");
        f.FIELD[0] = QStringLiteral("\\N");
        // The explicit length keeps the zero byte in the middle; without it the conversion would
        // stop after the a.
        f.AGAMA = QString::fromUtf8("a\0b", 3);
        f.NAMA_KOTA = QStringLiteral("KOTA BARU");  // the server takes it as "Kota Baru" above
        // The last two names differ in case alone, as does genap from the Genap of the bulk rows,
        // so both writers must agree on which spelling creates the group.
        f.STR_GRUP = QStringLiteral("genap, Baru Sekali, BARU SEKALI");
        rows.push_back(f);
        for (int i = 0; i < 1100; ++i) {  // more than one batch
            KontakImportRow e = contact("Massal", "");
            e.NO_HANDPHONE = QStringLiteral("+6290%1").arg(i);
            // Three new cities are shared by all bulk rows, and each odd row joins Genap, so names
            // created for one batch have to be found again in the next.
            e.NAMA_KOTA = QStringLiteral("Kota %1").arg(i % 3);
            e.STR_GRUP = i % 2 ? QStringLiteral("Genap") : QString();
            // A name longer than its column in the second batch: the server cuts it with a warning.
            if (i == 1050) e.NAMA_KONTAK = QString(60, u'x');
            rows.push_back(e);
        }
        return rows;
    }
};

// A statement count of this thread's connection ("Com_load": data-file loads,
// "Com_rollback_to_savepoint": loads taken back).
long long statements(const char* name) {
    // The result row is name and value, hence value(1); -1 means the server knows no such counter.
    // Session scope sees only statements sent over this connection.
    const Rows r = dbSelect(QStringLiteral("show session status like '%1'").arg(QLatin1String(name)));
    return r.empty() ? -1 : r.front().value(1).toLongLong();
}

// The server refuses data files from the client while this lives.
class NoLocalFiles {
public:
    // The setting is global and outlives the connection, so the destructor has to put it back.
    // EXPECT is used because ASSERT contains a return, which constructors and destructors do not
    // allow.
    NoLocalFiles() { EXPECT_TRUE(dbExec(QStringLiteral("set global local_infile = 0"))); }
    ~NoLocalFiles() { EXPECT_TRUE(dbExec(QStringLiteral("set global local_infile = 1"))); }
};

TEST_F(ImportWriterTest, BatchedWriterLeavesExactlyTheRowsOfTheRowByRowOracle) {
    struct Case {
        const char* overwrite;
        const char* option;
        bool localFiles;  // the server takes data files
    };
    // Both overwrite settings are combined with both group options while data files are allowed;
    // two of these combinations are repeated with data files refused.
    for (const Case& c : {Case{"T", "1", true}, Case{"T", "2", true}, Case{"Y", "1", true}, Case{"Y", "2", true},
                          Case{"T", "2", false}, Case{"Y", "1", false}}) {
        SCOPED_TRACE(std::string("overwrite ") + c.overwrite + ", group option " + c.option +
                     (c.localFiles ? ", data files" : ", no data files"));
        ContactImportOptions o;
        o.CHK_OVERWRITE_EXCEL = QString::fromLatin1(c.overwrite);
        o.OPT_GRUP = QString::fromLatin1(c.option);
        // Option 1 puts the contacts into this one group, the seeded Manager, while option 2 goes
        // by the group names in the rows.
        o.ID_GRUP = 3;
        seed();
        KontakImportRows batched = staging();
        // The counters run on for the whole session, so only the difference across this one write
        // says anything.
        const long long loadsBefore = statements("Com_load"), undoneBefore = statements("Com_rollback_to_savepoint");
        WriteResult w;
        {
            // The inner scope lifts the refusal as soon as the batched write is done, before the
            // counters are read and the comparison run starts.
            std::optional<NoLocalFiles> refused;
            if (!c.localFiles) refused.emplace();
            w = writeContacts(&batched, ImportSource::Csv, o);
        }
        EXPECT_TRUE(w.ok) << w.errors.join(u'\n').toStdString();
        EXPECT_EQ(w.failed, 0);
        if (c.localFiles) {
            // Every batch's new rows went through a data file; only the batch with the cut name
            // was taken back and written by statements.
            EXPECT_GT(statements("Com_load"), loadsBefore);
            EXPECT_EQ(statements("Com_rollback_to_savepoint") - undoneBefore, 1);
        }
        // Has to be taken before the next seed(), which empties the tables for the comparison run.
        const QStringList afterBatch = dump();
        seed();
        KontakImportRows single = staging();
        // Same options and an identical staging set, so a difference in the dumps can come only
        // from the way of writing.
        const WriteResult s = writeContactsRowByRow(&single, ImportSource::Csv, o);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(afterBatch, dump());
        // The ids must match row by row, so they have to depend on the rows present after seed()
        // and not carry on from the previous run. ASSERT stops at the first mismatch instead of
        // reporting up to 1106.
        for (size_t i = 0; i < batched.size(); ++i) ASSERT_EQ(batched[i].ID_KONTAK, single[i].ID_KONTAK);
    }
}

TEST_F(ImportWriterTest, WriterEffectsOverwriteGroupListsAndDuplicates) {
    seed();
    ContactImportOptions o;
    o.OPT_GRUP = QStringLiteral("2");
    KontakImportRows rows = staging();
    // Keeps Budi, O'Neil, the repeated +62812 and the existing contact +62811, which is few enough
    // to work out the counts below by hand.
    rows.resize(4);
    glo::FLAG_GRUP_REFRESH = 0;
    WriteResult w = writeContacts(&rows, ImportSource::Excel, o);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(glo::FLAG_GRUP_REFRESH.load(), 1);
    // The second row with +62812 found the first and was not written again.
    EXPECT_EQ(count("select count(*) from kontak where no_handphone = '+62812'"), 1);
    EXPECT_EQ(text("select nama_kontak from kontak where no_handphone = '+62812'"), QStringLiteral("Budi"));
    // The repeated row gets the first one's id, and its group is added to that contact:
    // Supervisor, Koordinator and Manager plus Grup O'Brien make the four memberships expected
    // below.
    EXPECT_EQ(rows[0].ID_KONTAK, rows[2].ID_KONTAK);
    EXPECT_EQ(rows[0].ID_KONTAK, 6);
    EXPECT_EQ(rows[1].ID_KONTAK, 7);
    // Without overwrite the existing contact stays; the existing city is found, not created.
    EXPECT_EQ(text("select alamat_kontak from kontak where id_kontak = 5"), QStringLiteral("Jalan Lama"));
    EXPECT_EQ(count("select id_kota from kontak where id_kontak = 6"), 1);
    EXPECT_EQ(count("select count(*) from kota where nama_kota = 'Bandung'"), 1);
    EXPECT_EQ(text("select nama_kontak from kontak where id_kontak = 7"), QStringLiteral("O'Neil \\ x"));
    // Group lists: three names, "Manager" found; "a,,b," gives a and b and no nameless group.
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 6"), 4);
    EXPECT_EQ(count("select count(*) from grup where nama_grup = ''"), 0);
    EXPECT_EQ(count("select count(*) from grup where nama_grup in ('a', 'b', 'Grup O''Brien')"), 3);
    // The seeded contact 5 and the new contact 6 are the two members of Manager.
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 3"), 1 + 1);
    // Five groups are new: Supervisor, Koordinator, a, b and Grup O'Brien. Manager was found and
    // gets no entry.
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'grup' and flag_record = 'N'"), 5);
    EXPECT_EQ(count("select count(*) from sapaan where deskripsi = 'Pak'"), 1);

    // Overwrite on, a file without an address column: the address becomes empty; the
    // columns the import does not carry stay.
    o.CHK_OVERWRITE_EXCEL = QStringLiteral("Y");
    o.OPT_GRUP = QStringLiteral("3");
    KontakImportRows again = {contact("Lama Baru", "+62811")};
    w = writeContacts(&again, ImportSource::Excel, o);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(text("select nama_kontak from kontak where id_kontak = 5"), QStringLiteral("Lama Baru"));
    EXPECT_EQ(text("select alamat_kontak from kontak where id_kontak = 5"), QString());
    EXPECT_EQ(text("select ikon from kontak where id_kontak = 5"), QStringLiteral("x"));

    // An empty staging set writes nothing and still recounts.
    KontakImportRows none;
    // A deliberately wrong count, so that the 2 read below can come only from a recount.
    ASSERT_TRUE(dbExec("update grup set jum_kontak = 99"));
    EXPECT_TRUE(writeContacts(&none, ImportSource::Csv, o).ok);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 3"), 2);
}

TEST_F(ImportWriterTest, AWriteFailureIsCountedLoggedAndNotReportedAsSuccess) {
    seed();
    // Every membership fails.
    ASSERT_TRUE(dbExec("create trigger refuse_member before insert on kontak_grup for each row "
                       "signal sqlstate '45000' set message_text = 'refused'"));
    // Option 1 gives each contact a membership, so the trigger hits both rows after the contacts
    // themselves could be inserted.
    ContactImportOptions o;
    o.OPT_GRUP = QStringLiteral("1");
    o.ID_GRUP = 3;
    KontakImportRows rows = {contact("A", "+62891"), contact("B", "+62892")};
    const WriteResult w = writeContacts(&rows, ImportSource::Csv, o);
    EXPECT_FALSE(w.ok);
    // Both rows count as failed, since neither contact is left in the database.
    EXPECT_EQ(w.failed, 2);
    EXPECT_FALSE(w.errors.isEmpty());
    // The chunk was rolled back: no contact without its membership.
    EXPECT_EQ(count("select count(*) from kontak where no_handphone in ('+62891', '+62892')"), 0);
}

// Stands in for a free edition installation with fixed records and no files. The last value of a
// contact is the id of its group in the list from readGroups, which differs from the ids in the
// database.
class FixtureSource : public FreeEditionSource {
public:
    QString groupFileAsked;
    // The four records cover a number with blank and dash, a missing number, a group that already
    // exists in the database and a contact whose group 0 is not in the list.
    bool readContacts(const QString&, std::vector<FreeEditionContact>* out, QString*) override {
        *out = {{QStringLiteral("Satu"), QStringLiteral("0812 111-222"), QStringLiteral("Jl. A"), 1},
                {QStringLiteral(" Dua "), QString(), QStringLiteral("Jl. B"), 2},
                {QStringLiteral("Tiga"), QStringLiteral("0813111222"), QString(), 2},
                {QStringLiteral("Empat"), QStringLiteral("0814111222"), QString(), 0}};
        return true;
    }
    bool readGroups(const QString& file, std::vector<FreeEditionGroup>* out, QString*) override {
        // Keeps the path so that the test can check which file name was derived from the contact
        // file.
        groupFileAsked = file;
        *out = {{1, QStringLiteral("Keluarga")}, {2, QStringLiteral("Manager")}};
        return true;
    }
};

TEST_F(ImportWriterTest, FreeEditionRecordsAndGroupsComeThroughTheRegisteredSource) {
    seed();
    // The test holds its own shared pointer because it reads groupFileAsked after the import.
    auto source = std::make_shared<FixtureSource>();
    setFreeEditionSource(source);
    QTemporaryDir dir;
    ContactImportOptions o;
    // The file is never created; FixtureSource ignores the path, and what matters is the name
    // derived from it for the groups.
    o.FILENAME_TAVO_FREEWARE = dir.filePath(QStringLiteral("Contact.dat"));
    VerifyResult v = verifyFreeEdition(o);
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.rows.size(), 3u);
    // Tiga is the third record but has number 2, so numbering skips the contact that was dropped.
    EXPECT_EQ(v.rows[1].NO_BARIS, 2);
    // 0812 111-222 loses its blank and dash, and the leading 0 becomes +62.
    EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+62812111222"));
    EXPECT_EQ(v.notices, QStringList{QStringLiteral("Data kontak Dua\r\ntidak di-import karena nomor HP kosong.")});
    const WriteResult w = writeContacts(&v.rows, ImportSource::FreeEdition, o);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(QFileInfo(source->groupFileAsked).fileName(), QStringLiteral("grupcnt.dat"));
    EXPECT_EQ(count("select count(*) from grup where nama_grup = 'Keluarga'"), 1);
    EXPECT_EQ(count("select count(*) from grup where nama_grup = 'Manager'"), 1);  // found, not created
    // Tiga belongs to group 2 of the source, called Manager, which is id 3 in the database, so
    // groups are matched by name and not by id.
    EXPECT_EQ(count("select count(*) from kontak_grup kg join kontak k on k.id_kontak = kg.id_kontak "
                    "where k.no_handphone = '+62813111222' and kg.id_grup = 3"),
              1);
    EXPECT_EQ(count("select count(*) from kontak_grup kg join kontak k on k.id_kontak = kg.id_kontak "
                    "where k.no_handphone = '+62814111222'"),
              0);
    // The source is registered for the whole process and would reach later tests if it stayed.
    // Without one, verification has to fail.
    setFreeEditionSource(nullptr);
    EXPECT_FALSE(verifyFreeEdition(o).ok);
}

TEST_F(ImportWriterTest, SmsWriterPutsOneRowPerStagedSmsIntoTheTargetTable) {
    SmsImportRows rows(2);
    rows[0].NO = 1;
    rows[0].TANGGAL_DATE = QDate(2024, 1, 31);
    rows[0].TANGGAL_TIME = parseSmsTime(QStringLiteral("14:05:09"), QStringLiteral("1"));
    rows[0].NO_HANDPHONE = QStringLiteral("+62811");
    rows[0].PESAN_SMS = QStringLiteral("it's a \\ test");
    // Copied before the changes below, so the rows share date, number and text and differ only in
    // modem, priority and flash flag.
    rows[1] = rows[0];
    rows[1].ID_HARDWARE = 3;
    rows[1].PRIORITAS = 2;
    rows[1].FLAG_FLASH = QStringLiteral("Y");
    WriteResult w = writeSms(rows, QStringLiteral("I"));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(count("select count(*) from inbox"), 2);
    EXPECT_EQ(text("select pesan_sms from inbox order by id_inbox limit 1"), QStringLiteral("it's a \\ test"));
    EXPECT_EQ(text("select date_format(tanggal, '%Y-%m-%d %H:%i:%s') from inbox limit 1"), QStringLiteral("2024-01-31 14:05:09"));
    // The first row sets no ID_HARDWARE and is stored with 9901; the second keeps its own 3.
    EXPECT_EQ(count("select id_hardware from inbox order by id_inbox limit 1"), 9901);
    EXPECT_EQ(count("select id_hardware from inbox order by id_inbox desc limit 1"), 3);
    // The parsed time is stored unchanged in c6clock, besides being part of the tanggal value
    // checked above.
    EXPECT_EQ(count("select c6clock from inbox limit 1"), rows[0].TANGGAL_TIME);
    w = writeSms(rows, QStringLiteral("S"));
    EXPECT_EQ(count("select count(*) from sent"), 2);
    w = writeSms(rows, QStringLiteral("O"));
    EXPECT_EQ(count("select count(*) from outbox"), 2);
    EXPECT_EQ(count("select prioritas from outbox order by id_outbox desc limit 1"), 2);
    EXPECT_EQ(text("select flag_flash from outbox order by id_outbox limit 1"), QString());
    EXPECT_EQ(text("select flag_flash from outbox order by id_outbox desc limit 1"), QStringLiteral("Y"));
    // The rows go straight into outbox and leave nothing behind in this second table.
    EXPECT_EQ(count("select count(*) from outbox_2insert"), 0);

    // With the table gone every insert fails, and both staged rows must be counted as failed.
    ASSERT_TRUE(dbExec("drop table sent"));
    w = writeSms(rows, QStringLiteral("S"));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.failed, 2);
}

}  // namespace
}  // namespace tavo::test

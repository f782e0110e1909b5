// The keyword rule import: workbooks written by the test, verified and imported offscreen.
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "autoreply/windows/import_dialog.h"
#include "tests/autoreply/windows_fixture.h"
#include "utility/table_file.h"

// Declared outside the namespace so that it refers to the global variable. The last test looks for
// the example workbook in this folder.
extern const char* const tavoTestProgramDir;

namespace tavo::test {
namespace {

using lomitar::ImportDialog;

// Writes real workbooks to a temporary folder and takes them through ImportDialog in its two
// passes. Verifying turns acceptable rows into records and reports the others in message boxes;
// importing then writes those records as rules, creating contacts and links where needed. A dialog
// must therefore verify before it can import, and both helpers wait for the pass to end before the
// test reads any result.
class autoreplyImport : public WindowsTest {
protected:
    // A workbook with a header row and these rows (cells A to I).
    QString workbook(const QList<QVariantList>& rows, const QString& name = QStringLiteral("rules.xlsx")) {
        const QString path = dir_.filePath(name);
        TableWriter w;
        QList<TableColumn> columns;
        // The header takes row 1 of the sheet, so the first data row is row 2 in the messages.
        for (const char* t : {"KATA KUNCI", "JENIS", "AND/OR", "SMS BALASAN", "AR", "AF", "FILTER", "SYARAT", "PRIORITAS"})
            columns.push_back({QString::fromLatin1(t)});
        // EXPECT is used because this helper returns a value, and the ASSERT macros need a
        // function returning void.
        EXPECT_TRUE(w.open(path, TableFileKind::Xlsx, columns)) << w.error().toStdString();
        for (const QVariantList& r : rows) EXPECT_TRUE(w.addRow(r));
        // The file must be closed before the dialog reads it.
        EXPECT_TRUE(w.close());
        return path;
    }
    static void verify(ImportDialog& d, const QString& path) {
        d.fileEdit()->setText(path);
        click(&d, QStringLiteral("Verifikasi"));
        // The pass runs on after the click, so the helper waits up to 60 seconds. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(d.waitForPass(60000));
    }
    static void import(ImportDialog& d) {
        click(&d, QStringLiteral("Import"));
        ASSERT_TRUE(d.waitForPass(60000));
    }
};

TEST_F(autoreplyImport, CellsBecomeFlagsAsTheTableSays) {
    // Cells are matched without regard to case or outer blanks. Row one shows it: " terkandung "
    // gives T, "or" turns "info,harga" into (INFO|HARGA), and priority "12" keeps its first digit,
    // 1. An empty priority becomes 0.
    struct Case {
        QVariantList cells;
        const char* keyword;
        const char* persis;
        const char* andOr;
        const char* like;
        const char* reply;
        const char* forward;
        // The filter words grup, kontak and terdaftar give G, K and A; an unknown word such as x
        // falls back to B.
        const char* balas;
        const char* prioritas;
    } cases[] = {
        {{"info,harga", " terkandung ", "or", "a", "ya", "N", "grup", "", "12"}, "INFO,HARGA", "T", "R", "(INFO|HARGA)", "Y", "", "G", "1"},
        {{"promo", "Terkandung", "and", "a", "Y", "YA", "KONTAK", "", ""}, "PROMO", "T", "N", "%PROMO%", "Y", "Y", "K", "0"},
        {{"beli", "TERKANDUNG", "", "a", "tidak", "", "terdaftar", "", " 7"}, "BELI", "T", "", "%BELI%", "", "", "A", "7"},
        {{"cek", "Persis", "OR", "a", "", "", "x", "", "9"}, "CEK", "Y", "R", "", "", "", "B", "9"},
    };
    for (const Case& c : cases) {
        // The row check is called directly, without a dialog or a file, on the cells converted to
        // text.
        const auto r = lomitar::verifyImportRow(2, 1, [&] {
            QStringList l;
            for (const QVariant& v : c.cells) l << v.toString();
            return l;
        }());
        ASSERT_TRUE(r) << c.keyword;
        EXPECT_EQ(r->kataKunci, QLatin1String(c.keyword));
        EXPECT_EQ(r->persis, QLatin1String(c.persis));
        EXPECT_EQ(r->andOr, QLatin1String(c.andOr)) << c.keyword;
        // An exact keyword needs no pattern, so the last case expects an empty one even though its
        // AND/OR cell says OR.
        EXPECT_EQ(r->like, QLatin1String(c.like));
        EXPECT_EQ(r->autoReply, QLatin1String(c.reply)) << c.keyword;
        EXPECT_EQ(r->autoForward, QLatin1String(c.forward)) << c.keyword;
        EXPECT_EQ(r->balas, QLatin1String(c.balas)) << c.keyword;
        EXPECT_EQ(r->prioritas, QLatin1String(c.prioritas)) << c.keyword;
    }
    // Words that are not recognised, such as "tidak" or "x", are taken quietly and raise no
    // message.
    EXPECT_TRUE(boxes.empty());
    // Splitting drops the empty piece after the last semicolon but keeps the blanks around each
    // item.
    EXPECT_EQ(lomitar::importListItems(QStringLiteral("a ; b;  c  ;")), (QStringList{"a ", " b", "  c  "}));
}

TEST_F(autoreplyImport, RefusedRowsShowThePartsMessages) {
    // Data starts in row 2, the only good one. Row 3 lacks both type and keyword but is reported
    // for the type alone, since that check comes first and ends the row. Row 5 has three faults
    // and gets three messages, so those checks do not stop at the first.
    const QString path = workbook({{"ok", "Persis", "", "baik", "", "", "", "", "1"},
                                   {"", "", "", "", "", "", "", "0811", ""},
                                   {"", "Persis", "", "x", "", "", "", "", ""},
                                   {"it's", "Persis", "", "r'", "", "", "", "", "x"},
                                   {"a,,b", "Terkandung", "", "x", "", "", "", "", ""}});
    ImportDialog d;
    verify(d, path);
    const QStringList expected = {
        QStringLiteral("Pada kolom ke-2 untuk JENIS KATA KUNCI di file Excel hanya diperbolehkan berisi kata \"Terkandung\" "
                       "atau \"Persis\".\r\nNomor baris di file Excel : 3\r\nData terisi : \r\nBaris ini tidak akan di-impor(skip)."),
        QStringLiteral("Data pada baris ke-4 tidak di-impor karena kolom KATA KUNCI kosong."),
        QStringLiteral("Data pada baris ke-5 tidak di-impor karena kolom KATA KUNCI mengandung karakter petik 1.\r\nGanti "
                       "karakter petik 1 (') dengan petik 2 (\") atau `\r\n\r\nKATA KUNCI : it's"),
        QStringLiteral("Data pada baris ke-5 tidak di-impor karena kolom SMS BALASAN mengandung karakter petik 1.\r\nGanti "
                       "karakter petik 1 (') dengan petik 2 (\") atau `\r\n\r\nKATA KUNCI : it's\r\nSMS BALASAN : r'"),
        QStringLiteral("Data pada baris ke-5 tidak di-impor karena kolom PRIORITAS PENGIRIMAN SMS tidak valid.\r\nNilai yang "
                       "diperbolehkan antara 0-9.\r\nKATA KUNCI : it's\r\nPRIORITAS PENGIRIMAN SMS : x"),
        QStringLiteral("Kata Kunci tidak valid.\r\nTanda pemisah Kata Kunci jamak adalah Koma dan tidak boleh dobel.\r\n\r\n"
                       "Kata kunci : \r\nA,,B")};
    EXPECT_EQ(messages(), expected);
    ASSERT_EQ(d.records().size(), 1u);
    EXPECT_EQ(d.records()[0].kataKunci, QStringLiteral("OK"));
    // One good record is enough to allow the import, whatever was refused around it.
    EXPECT_TRUE(d.importButton()->isEnabled());
}

TEST_F(autoreplyImport, EmptySecondRowOrUnreadableFileGivesNothingToImport) {
    ImportDialog d;
    // A sheet with only its header is not an error: nothing is imported and no box appears, as the
    // count of one further down confirms.
    verify(d, workbook({}));
    EXPECT_TRUE(d.records().empty());
    EXPECT_FALSE(d.importButton()->isEnabled());
    QFile bad(dir_.filePath(QStringLiteral("bad.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first four bytes are the ZIP signature an .xlsx file starts with, so the file looks
    // right at first and fails only when it is opened as a workbook.
    bad.write("PK\x03\x04 not a workbook");
    bad.close();
    verify(d, bad.fileName());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.startsWith(QStringLiteral("File Excel tidak bisa dibuka.\r\nData tidak dapat di-import.")));
}

TEST_F(autoreplyImport, ImportCreatesContactsListsAndOverwritesWhenAllowed) {
    group(7, QStringLiteral("Dealer"));
    contact(3, QStringLiteral("Budi"), QStringLiteral("+628111234567"));
    // The workbook holds the same keyword in small letters, so this rule decides between keeping
    // and overwriting.
    exec(QStringLiteral("insert into auto_respond(id_auto_respond, kata_kunci, balasan, flag_balas, flag_kata_kunci_persis) "
                        "values(4, 'JADWAL', 'lama', 'G', 'Y')"));
    // This link to group 99 must disappear when the rule is overwritten.
    exec(QStringLiteral("insert into auto_respond_balas_grup values(4, 99)"));
    // The first row names one group that exists and one that does not; the second lists a known
    // number in local form and an unknown one after a blank.
    const QString path = workbook({{"jadwal", "Persis", "", "baru", "", "", "grup", "Dealer;Tidak Ada", "2"},
                                   {"stok", "Terkandung", "and", "cek stok", "ya", "", "kontak", "08111234567; 0822999888", "3"}});
    {
        ImportDialog d;
        // Without overwriting, the existing rule keeps its reply while the new keyword is still
        // added.
        d.overwriteBox()->setChecked(false);
        verify(d, path);
        ASSERT_EQ(d.records().size(), 2u);
        import(d);
        EXPECT_EQ(messages().last(), QStringLiteral("Proses import telah selesai."));
    }
    EXPECT_EQ(text(QStringLiteral("select balasan from auto_respond where kata_kunci = 'JADWAL'")), QStringLiteral("lama"));
    // count() reads the id itself: the new rule gets 5, the next after the existing 4.
    EXPECT_EQ(count(QStringLiteral("select id_auto_respond from auto_respond where kata_kunci = 'STOK'")), 5);
    EXPECT_EQ(text(QStringLiteral("select kata_kunci_like from auto_respond where id_auto_respond = 5")), QStringLiteral("%STOK%"));
    // The existing contact is listed; the missing one was created and listed.
    EXPECT_EQ(text(QStringLiteral("select nama_kontak from kontak where no_handphone = '+62822999888'")),
              QStringLiteral("Kontak xxx888"));
    // 08111234567 is recognised as Budi's +628111234567, so one link goes to him and one to the
    // new contact.
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_kontak where id_auto_respond = 5")), 2);

    // The overwrite box keeps its initial state this time, and the changed reply below shows that
    // this state allows overwriting.
    ImportDialog d;
    verify(d, path);
    import(d);
    EXPECT_EQ(text(QStringLiteral("select balasan from auto_respond where kata_kunci = 'JADWAL'")), QStringLiteral("baru"));
    // The links are replaced, not added to: 99 is gone, Dealer is linked as 7 and the unknown
    // group name is left out.
    const Rows groups = dbSelect(QStringLiteral("select kode_grup from auto_respond_balas_grup where id_auto_respond = 4"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].toInt(), 7);
    // The second import finds the contact the first one made and does not create it again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kontak where nama_kontak like 'Kontak xxx%'")), 1);

    // The imported rule answers the next SMS.
    glo::AKTIFKAN_AUTO_RESPOND_FIXED.set(QStringLiteral("Y"));
    // The keyword stands in the middle of the text, which %STOK% matches, and the sender is on the
    // rule's contact list.
    sms(1, QStringLiteral("+628111234567"), QStringLiteral("ada STOK beras?"));
    EXPECT_EQ(AUTO_RESPOND(1), 1);
    const auto out = outbox();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("cek stok"));
}

// A contact that cannot be created is not listed (its would-be id used to be linked).
TEST_F(autoreplyImport, ContactThatCannotBeCreatedIsNotListed) {
    const QString path = workbook({{"stok", "Persis", "", "cek", "", "", "kontak", "0822999888", "3"}});
    ImportDialog d;
    verify(d, path);
    // Added after verifying, so only the import meets it. Ordinary ids are positive, so each new
    // contact is rejected by the database.
    exec(QStringLiteral("alter table kontak add constraint no_new check (id_kontak < 0)"));
    import(d);
    // The rule itself is still stored; only the link to the contact is missing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from auto_respond_balas_kontak")), 0);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].message.startsWith(QStringLiteral("Tidak bisa menambahkan data kontak.\r\n")));
}

// An .xls workbook (written by python3-xlwt) verifies as an .xlsx one does.
TEST_F(autoreplyImport, XlsWorkbookIsRead) {
    const QString path = dir_.filePath(QStringLiteral("rules.xls"));
    // The first data row has its priority as a number, not text, so the reader must turn the cell
    // 4 into "4". The second has x there and is refused.
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "b = xlwt.Workbook(); s = b.add_sheet('Sheet1')\n"
        "rows = [['KATA KUNCI','JENIS','AND/OR','SMS BALASAN','AR','AF','FILTER','SYARAT','PRIORITAS'],\n"
        "        ['info,harga','Terkandung','OR','Harga naik','YA','','','',4],\n"
        "        ['jadwal','Persis','','Senin','','','','','x']]\n"
        "for r, row in enumerate(rows):\n"
        "    for c, v in enumerate(row): s.write(r, c, v)\n"
        "b.save(sys.argv[1])\n");
    QProcess python;
    // With -c, Python puts the arguments after the script from sys.argv[1] on, which is where the
    // script takes the output path from.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(python.waitForFinished(30000));
    // Any error in the script skips the test, whereas an interpreter that cannot be started
    // already fails the wait above.
    if (python.exitCode() != 0) GTEST_SKIP() << "python3-xlwt is missing: " << python.readAllStandardError().toStdString();
    ImportDialog d;
    verify(d, path);
    ASSERT_EQ(d.records().size(), 1u);
    EXPECT_EQ(d.records()[0].like, QStringLiteral("(INFO|HARGA)"));
    EXPECT_EQ(d.records()[0].prioritas, QStringLiteral("4"));
    EXPECT_EQ(boxes.size(), 1u);  // the row with priority x
}

TEST_F(autoreplyImport, ShippedExampleWorkbookVerifies) {
    ImportDialog d;
    // The example given to users must pass its own check: four records and no message.
    verify(d, QDir(QString::fromUtf8(tavoTestProgramDir)).filePath(QStringLiteral("contoh-import-auto-respond.xlsx")));
    EXPECT_EQ(d.records().size(), 4u);
    EXPECT_TRUE(boxes.empty()) << messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace tavo::test

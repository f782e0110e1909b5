/*
 * Drives the contact and SMS import wizards, the format dialog and the progress window through
 * their real widgets, then checks the staged rows and what reaches the database. Tests move
 * between pages by pressing buttons by name, and the texts of message boxes land in messages_
 * instead of on the screen. A modal dialog blocks the press or call that opens it, so its handler
 * is registered with onNextModal beforehand. In both wizards a file has to be read and its columns
 * matched before verification can fill the staged rows, and a verification that stages rows is
 * what enables the Import button.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/glo_cache.h"
#include "database/lookup_kontak.h"
#include "importexport/user_registry.h"
#include "importexport/vadrel.h"
#include "importexport/windows/import_contact_wizard.h"
#include "importexport/windows/import_kit.h"
#include "importexport/windows/import_sms_wizard.h"
#include "tests/database/rows_fixture.h"
#include "tests/support/widget_find.h"
#include "utility/window_open.h"

#ifndef TAVO_IMPORT_FIXTURES
// The fallback keeps the literal concatenation in fixture() compiling when the build defines no
// directory.
#define TAVO_IMPORT_FIXTURES ""
#endif

namespace tavo::test {
namespace {

using namespace tavo::vadrel;

// Presses a button, radio or check box by its accessible name (a radio answers a mouse click
// only on its text, not across its whole width).
void press(QWidget* root, const QString& name) {
    // The ASSERT macros return from press() only, so a missing button is reported but the calling
    // test runs on to its next line.
    auto* b = byName<QAbstractButton>(root, name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    // click() does nothing on a disabled button, so without this check a blocked step would show
    // up only later, as a wrong page or count.
    ASSERT_TRUE(b->isEnabled()) << name.toStdString();
    b->click();
}

// The macro must expand to a string literal, because it is joined to the slash at compile time.
QString fixture(const char* name) { return QStringLiteral(TAVO_IMPORT_FIXTURES "/") + QLatin1String(name); }

class ImportWizardTest : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked before the database is touched.
        if (HasFatalFailure()) return;
        setTickMs(20);
        VADREL_INIT();
        // Collects the message texts in order of appearance. The lambda holds this fixture's
        // pointer, which is why TearDown replaces the answerer before the fixture is destroyed.
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString&) {
            messages_ << message;
            return -1;
        });
        // The first test expects exactly two cities afterwards, Bandung and Medan, so rows already
        // in the table would spoil its count.
        ASSERT_TRUE(dbExec("delete from kota"));
        ASSERT_TRUE(dbExec("delete from propinsi"));
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        JOIN_UPDATE_STATUS_NOMOR_AKTIF();
        // The wizards are locals of the test bodies and are gone by now; this closes whatever
        // other windows remain before the base class tears down.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        RowsFixture::TearDown();
    }
    // The QFile destructor flushes and closes the file on return, so a wizard that opens the path
    // next reads all of it.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Grows over the whole test: clear it before comparing the full list, or look at last() when
    // only the newest text matters.
    QStringList messages_;
    QTemporaryDir dir_;
};

TEST_F(ImportWizardTest, ContactWizardTakesACsvFileThroughItsPagesIntoTheDatabase) {
    // Kantor exists already with id 4, so the import has to find it and create just Arisan.
    ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(4, 'Kantor')"));
    const QString path = dir_.filePath(QStringLiteral("kontak.csv"));
    // The data covers a byte order mark, a group list with commas inside a semicolon file, a
    // quoted field holding the delimiter and doubled quotes, a line of empty fields and a contact
    // without a number.
    writeFile(path, QByteArray("\xEF\xBB\xBF") +
                        "Nama;No. Handphone;Kota;Jenis Kelamin;Grup\r\n"
                        "Budi Santoso;0812-3456-7890;Bandung;Laki-laki;\"Kantor, Arisan\"\r\n"
                        "\"Zo\xC3\xAB; \"\"Z\"\"\";628987654321;Medan;P;Arisan\r\n"
                        ";;;;\r\n"
                        "Tanpa Nomor;;Medan;;\r\n");
    ContactImportWizard w;
    w.show();
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_FALSE(byName<QAbstractButton>(&w, QStringLiteral("Tavo Freeware"))->isEnabled());
    press(&w, QStringLiteral("File CSV ( Comma Separated Value )"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 5);
    w.setCsvFile(path);
    // The file is separated by semicolons, so the delimiter has to be chosen before the press that
    // reads it.
    press(&w, QStringLiteral("Titik koma ;"));
    press(&w, QStringLiteral("Baca File CSV"));
    // Four lines follow the titles, and the one with nothing but empty fields is dropped.
    ASSERT_EQ(w.csvRows().size(), 3u);
    EXPECT_EQ(w.csvRows()[2].NO, 4);  // the blank line keeps its number
    EXPECT_EQ(w.csvPreview()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nama"));
    EXPECT_TRUE(w.verifyButton()->isEnabled());
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 6);
    // KOLOM holds the column's position in the file, counted from 1: No. Handphone is the second
    // title and Kota the third.
    EXPECT_EQ(w.csvMatching()[1].KOLOM, QStringLiteral("2"));  // matched automatically
    EXPECT_EQ(w.csvMatching()[7].KOLOM, QStringLiteral("3"));
    // By hand: the drop list of the "Jenis Kelamin" row, the title "Jenis Kelamin".
    w.csvMatchList()->table()->setCurrentCell(6, 0);
    // Puts a drop list into column 2 of the current row, so the current cell has to be set first.
    w.csvMatchList()->editCurrent();
    auto* box = qobject_cast<QComboBox*>(w.csvMatchList()->table()->cellWidget(6, 2));
    ASSERT_NE(box, nullptr);
    box->hidePopup();
    // Each title is followed by its column number in brackets, and that number is what ends up in
    // KOLOM.
    const int jk = box->findText(QStringLiteral("Jenis Kelamin  [4]"));
    ASSERT_GE(jk, 0);
    box->setCurrentIndex(jk);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends the
    // signal itself.
    emit box->activated(jk);
    // Polls while events are processed, because the choice may be stored only after control
    // returns to the event loop.
    QTRY_COMPARE(w.csvMatching()[6].KOLOM, QStringLiteral("4"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 3);
    // Option 1 without a group is refused before the check.
    press(&w, QStringLiteral("Semua kontak masukkan ke Grup dibawah ini :"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 4);
    w.verify();
    EXPECT_TRUE(messages_.last().startsWith(QStringLiteral("Grup belum dipilih.")));
    EXPECT_FALSE(w.importButton()->isEnabled());
    press(&w, QStringLiteral("Kembali"));
    EXPECT_EQ(w.page(), 3);
    press(&w, QStringLiteral("Kontak dimasukkan ke Grup. Grup diambil dari kolom :"));
    // findText returns -1 when the title is absent; the bound also rules out the first entry.
    const int grup = w.groupColumn()->findText(QStringLiteral("Grup  [5]"));
    ASSERT_GT(grup, 0);
    w.groupColumn()->setCurrentIndex(grup);
    emit w.groupColumn()->activated(grup);
    press(&w, QStringLiteral("Lanjut"));
    messages_.clear();
    press(&w, QStringLiteral("Verifikasi File"));
    ASSERT_EQ(w.staged().size(), 2u);
    // Tanpa Nomor has an empty number and is left out, which takes three rows down to two staged
    // ones.
    EXPECT_EQ(messages_, QStringList{QStringLiteral("Data kontak pada baris ke-3\r\ntidak di-import karena nomor HP kosong.")});
    EXPECT_EQ(w.staged()[1].NAMA_KONTAK, QStringLiteral("Zo\u00EB; \"Z\""));
    EXPECT_EQ(w.stagedList()->visibleRows(), 2);
    w.stagedList()->tabs()->setCurrentIndex(1);
    // The search ignores case: budi still finds Budi Santoso and hides the other contact.
    w.stagedList()->search()->setText(QStringLiteral("budi"));
    EXPECT_EQ(w.stagedList()->visibleRows(), 1);
    ASSERT_TRUE(w.importButton()->isEnabled());
    messages_.clear();
    // Reset first, so that the 1 read afterwards can only have been set by this import.
    glo::FLAG_KONTAK_REFRESH = 0;
    press(&w, QStringLiteral("Import"));
    EXPECT_EQ(messages_, QStringList{QStringLiteral("Import telah selesai.")});
    EXPECT_EQ(glo::FLAG_KONTAK_REFRESH.load(), 1);
    EXPECT_EQ(count("select count(*) from kontak"), 2);
    // 0812-3456-7890 is stored without dashes and with +62 in place of the leading 0, and
    // Laki-laki is stored as L.
    EXPECT_EQ(text("select jk from kontak where no_handphone = '+6281234567890'"), QStringLiteral("L"));
    // Kantor stands in Budi's group list alone, while Arisan stands in both lists, hence one
    // member here and two below.
    EXPECT_EQ(count("select count(*) from kontak_grup where id_grup = 4"), 1);
    EXPECT_EQ(count("select jum_kontak from grup where nama_grup = 'Arisan'"), 2);
    EXPECT_EQ(count("select count(*) from kota"), 2);
}

TEST_F(ImportWizardTest, ContactWizardReadsAWorkbookAndAStopLeavesImportDisabled) {
    const QString path = fixture("kontak_import.xlsx");
    if (!QFile::exists(path)) GTEST_SKIP() << "no workbook fixture";
    ContactImportWizard w;
    w.show();
    // No source has been chosen, yet this leads to page 2, so the workbook is the default source.
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 2);
    w.setExcelFile(path);
    // Workbook columns are named by letter, where CSV columns are numbered.
    EXPECT_EQ(w.excelMatching()[0].KOLOM, QStringLiteral("A"));
    EXPECT_EQ(w.excelMatching()[1].KOLOM, QStringLiteral("B"));
    press(&w, QStringLiteral("Lanjut"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 4);
    press(&w, QStringLiteral("Verifikasi File"));
    // The lines below index the first staged row, so an empty result must stop the test; the
    // collected messages tell why nothing was staged.
    ASSERT_FALSE(w.staged().empty()) << messages_.join(u'\n').toStdString();
    EXPECT_EQ(w.staged()[0].NO_BARIS, 2);
    EXPECT_EQ(w.staged()[0].NO_HANDPHONE, QStringLiteral("+6281234567890"));
    EXPECT_EQ(w.staged()[0].TGL_LAHIR, QDate(1990, 5, 17));
    EXPECT_TRUE(w.importButton()->isEnabled());
    press(&w, QStringLiteral("Import"));
    EXPECT_EQ(count("select count(*) from kontak where no_handphone = '+6281234567890'"), 1);
}

TEST_F(ImportWizardTest, SmsWizardChecksACsvFileImportsItOnceAndRemembersItsOptions) {
    const QString path = dir_.filePath(QStringLiteral("sms.CSV"));
    writeFile(path, "Tanggal,Jam,Nomor HP,Pesan,Modem Ke\r\n"
                    "17-05-2024,08:30:00,081234567890,\"Halo, apa kabar?\",2\r\n"
                    "18-05-2024,09:00:00,+62811,Kedua,\r\n");
    // Must happen before the wizard is built, since saved options from an earlier run would
    // replace the defaults checked here.
    QFile::remove(userRegistryPath());
    SmsImportWizard w;
    w.show();
    EXPECT_EQ(w.options().BARIS, QStringLiteral("2"));  // line 1 gives the titles until a choice is saved
    press(&w, QStringLiteral("File CSV ( Comma Separated Value )"));
    press(&w, QStringLiteral("Outbox"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.page(), 2);
    // The target chosen on page 1 decides the field list: ten fields for Outbox, five for Inbox
    // further down.
    EXPECT_EQ(w.matching().size(), 10);
    w.setFile(path);
    EXPECT_TRUE(w.csvOptionsButton()->isEnabled());
    EXPECT_EQ(w.matching()[0].KOLOM, QStringLiteral("1"));
    EXPECT_EQ(w.matching()[3].FIELD2, QStringLiteral("PESAN"));
    // Back to page 1 and on again: the matches are gone until a file is chosen.
    press(&w, QStringLiteral("Kembali"));
    press(&w, QStringLiteral("Inbox"));
    press(&w, QStringLiteral("Lanjut"));
    EXPECT_EQ(w.matching().size(), 5);
    EXPECT_TRUE(w.matching()[0].FIELD2.isEmpty());
    press(&w, QStringLiteral("Lanjut"));
    press(&w, QStringLiteral("Verifikasi File"));
    EXPECT_TRUE(messages_.last().startsWith(QStringLiteral("Kolom Tanggal, Jam dan Nomor HP belum dilakukan pencocokan.")));
    press(&w, QStringLiteral("Kembali"));
    w.setFile(path);  // the same file again: matched automatically
    press(&w, QStringLiteral("Lanjut"));
    press(&w, QStringLiteral("Verifikasi File"));
    ASSERT_EQ(w.staged().size(), 2u);
    EXPECT_EQ(w.staged()[0].PESAN_SMS, QStringLiteral("Halo, apa kabar?"));
    ASSERT_TRUE(w.importButton()->isEnabled());
    glo::FLAG_INBOX_REFRESH = 0;
    press(&w, QStringLiteral("Import"));
    EXPECT_EQ(messages_.last(), QStringLiteral("Import telah selesai."));
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
    EXPECT_EQ(count("select count(*) from inbox"), 2);
    // The second line leaves Modem Ke empty, and its row is stored with 9901.
    EXPECT_EQ(count("select id_hardware from inbox where no_handphone = '+62811'"), 9901);
    EXPECT_FALSE(w.importButton()->isEnabled());  // a second press would add the rows again
    press(&w, QStringLiteral("Verifikasi File"));
    // A fresh verification enables the button again after an import has disabled it.
    EXPECT_TRUE(w.importButton()->isEnabled());

    // The CSV options dialog: its choice is kept per user.
    press(&w, QStringLiteral("Kembali"));
    onNextModal([](QWidget* d) {
        // Nothing saved yet: the dialog shows the comma the reader used.
        auto* comma = byName<QAbstractButton>(d, QStringLiteral("Koma ,"));
        // EXPECT rather than ASSERT, because returning early would skip the OK press and leave the
        // modal dialog open.
        EXPECT_TRUE(comma && comma->isChecked());
        press(d, QStringLiteral("Titik koma ;"));
        press(d, QStringLiteral("OK"));
    });
    press(&w, QStringLiteral("Opsi CSV"));
    // The option holds a letter code for the semicolon, not the character itself.
    EXPECT_EQ(w.options().CHAR_DELIMITER, QStringLiteral("T"));
    EXPECT_EQ(userRegistryValue(REG_KEY_TAVO, QStringLiteral("OpsiCSV_ImportWizard_Delimiter")), QStringLiteral("T"));
    // Built after the dialog was confirmed, so its constructor has to pick the choice up from the
    // per-user store.
    SmsImportWizard again;
    EXPECT_EQ(again.options().CHAR_DELIMITER, QStringLiteral("T"));
}

TEST_F(ImportWizardTest, FormatDialogReturnsItsChoiceOnlyWithSimpan) {
    QString date = QStringLiteral("1"), time = QStringLiteral("1");
    onNextModal([](QWidget* d) {
        press(d, QStringLiteral("Tahun - Bulan - Tanggal"));
        press(d, QStringLiteral("Jam : Menit AM/PM"));
        press(d, QStringLiteral("Keluar"));
    });
    INFORMASI_PENCOCOKAN_FIELD(&date, &time);
    // Both strings still hold their starting 1, because Keluar discards the choices made in the
    // dialog.
    EXPECT_EQ(date + time, QStringLiteral("11"));
    onNextModal([](QWidget* d) {
        press(d, QStringLiteral("Tahun - Bulan - Tanggal"));
        press(d, QStringLiteral("Jam : Menit AM/PM"));
        press(d, QStringLiteral("Simpan"));
    });
    INFORMASI_PENCOCOKAN_FIELD(&date, &time);
    // Read as date 3 and time 2: Simpan writes both choices back through the pointers.
    EXPECT_EQ(date + time, QStringLiteral("32"));
}

TEST_F(ImportWizardTest, WizardsOpenByNameOnceAndTheProgressWindowCancels) {
    EXPECT_TRUE(isWindowAvailable(QStringLiteral("IMPORT_KONTAK_WIZARD")));
    EXPECT_TRUE(isWindowAvailable(QStringLiteral("IMPORT_SMS_WIZARD")));
    EXPECT_EQ(windowCode(QStringLiteral("IMPORT_SMS_WIZARD")), 102);
    std::atomic<bool> sawCancel{false};
    // The job loops until it is cancelled, so run() can return only if the Batal press reaches it.
    // It must not run on the GUI thread, which would then be unable to handle that press.
    ImportProgressDialog p(67, QStringLiteral("Reading File ..."), QStringLiteral("x"), QStringLiteral("Reading File | Baris ke "),
                           [&sawCancel](JobProgress& j) {
                               j.total = 10;
                               while (!j.cancel) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                               sawCancel = true;
                           });
    onNextModal([](QWidget* d) { press(d, QStringLiteral("Batal")); });
    EXPECT_FALSE(p.run());
    // True as soon as run() is back, which shows that the job had seen the cancel before the
    // dialog returned.
    EXPECT_TRUE(sawCancel);
}

}  // namespace
}  // namespace tavo::test

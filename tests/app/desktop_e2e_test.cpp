// The real program on a desktop of its own, driven through the accessibility bus as a user
// with an assistive tool would drive it, with a simulated modem as modem 1.
#include <QFile>
#include <QRegularExpression>

#include "database/schema.h"
#include "tests/app/desktop_session.h"
#include "tests/app/program_fixture.h"
#include "tools/modemsim/modem_sim.h"

namespace tavo {
namespace {

using test::AppProgram;
using test::DesktopSession;

class DesktopEndToEnd : public AppProgram {
protected:
    // Runs the client; a failure prints the accessible tree and keeps a screenshot.
    void expectClient(const QStringList& args) {
        QString out;
        const int rc = desktop_.client(args, &out);
        if (rc != 0) {
            QString tree;
            desktop_.client({"dump"}, &tree);
            const QString shot = QDir::temp().filePath("tavo-desktop-e2e-failure.png");
            desktop_.screenshot(shot);
            ADD_FAILURE() << "client " << args.join(' ').toStdString() << " -> " << rc << "\n"
                          << out.toStdString() << "\naccessible tree:\n"
                          << tree.toStdString() << "\nscreenshot: " << shot.toStdString();
        }
    }

    // The visible items of a menu of the bar, in order.
    void expectItems(const QString& menu, const QStringList& items) {
        QString out;
        const int rc = desktop_.client({"items", menu}, &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        EXPECT_EQ(out.trimmed().split('\n'), items) << menu.toStdString();
    }

    // Presses `button` in `window` and picks `path` in the file dialog it opens.
    void chooseFile(const QString& window, const QString& button, const QString& dialog, const QString& path) {
        expectClient({"in", window, "click", "push button", button});
        expectClient({"has", "dialog", dialog, "15"});
        expectClient({"in", dialog, "type", "text", "File name:", path});
        expectClient({"in", dialog, "click", "push button", "Open"});
        expectClient({"gone", "dialog", dialog, "10"});
    }

    // Writes a file of the test's home with these bytes into *path; false when it cannot.
    bool homeFile(const QString& name, const QByteArray& bytes, QString* path) {
        *path = home_.filePath(name);
        QFile f(*path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    DesktopSession desktop_;
};

TEST_F(DesktopEndToEnd, MainWindowOnTheAccessibilityBusReceivesAnSmsAndShutsDownInOrder) {
    ASSERT_TRUE(desktop_.ready()) << "Xvfb, dbus-daemon and at-spi2-core are needed";

    // Schema and modem 1 on the simulator, reading its inbox every 3 s.
    QString error;
    ASSERT_TRUE(createCurrentSchema(&error)) << error.toStdString();
    modemsim::SimConfig cfg;
    cfg.linkPath = (home_.path() + "/modem1").toStdString();
    modemsim::ModemSimulator sim(cfg);
    sim.start();
    ASSERT_TRUE(dbExec("insert into konfigurasi_tavo (id_config, id_value) values ('PORT', ?), "
                       "('FILMODEM1', '2'), ('AUTOSINKRONDTK1', '3') "
                       "on duplicate key update id_value = values(id_value)",
                       {home_.path() + "/modem1"}));

    auto program = start({}, desktop_.environment());
    ASSERT_EQ(desktop_.client({"wait-app", "60"}), 0) << log().toStdString();
    ASSERT_TRUE(waitForLog("Start-up to main window", 1, 60000)) << log().toStdString();

    // The frame, its menus and the status bar as the bus shows them.
    expectClient({"has", "frame", "Tavo-SMS*", "20"});
    expectClient({"has", "label", "M1:*", "10"});
    expectItems("Program", {"Kunci Program (Lock)", "Log Program", "Tentang Program", "Dokumentasi Penggunaan",
                            "Website", "Kritik Dan Saran"});
    expectItems("Tool", {"Device Manager", "Windows Task Manager", "Phone And Modem", "Region And Language", "Notepad",
                         "Kalkulator", "Folder AppData"});
    expectClient({"has", "menu item", "Seting SMS Masking", "5"});
    expectClient({"visible", "menu item", "File"});
    EXPECT_EQ(desktop_.client({"visible", "menu item", "Tailor-Made"}), 1);

    // The task panel moves between the lists: each shows its heading with its count.
    expectClient({"click", "push button", "Daftar Grup"});
    expectClient({"has", "label", "GRUP(*", "15"});
    // Copying a group's members from the group list's button; Keluar closes it.
    expectClient({"click", "push button", "Salin/Pindah"});
    expectClient({"has", "dialog", "Grup", "15"});
    expectClient({"has", "radio button", "Copy-kan data Kontak ke Grup lain", "10"});
    expectClient({"has", "combo box", "Grup Tujuan :", "10"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Grup", "10"});
    // The outbox list's "Solusi" menu opens the move window by channel.
    expectClient({"click", "push button", "SMS Tertunda (Outbox)"});
    expectClient({"click", "push button", "Solusi"});
    // The menu opens a moment after the press and is reached by keys only.
    QThread::msleep(1000);
    expectClient({"key", "Down", "Return"});
    expectClient({"has", "dialog", "Outbox | Memindahkan SMS ke Modem lain", "15"});
    expectClient({"has", "combo box", "Modem 2", "10"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Outbox | Memindahkan SMS ke Modem lain", "10"});
    expectClient({"click", "push button", "SMS Masuk(Inbox)"});
    expectClient({"has", "label", "SMS MASUK(0)", "15"});

    // A compose window from the task panel, the masking account window from the File menu.
    expectClient({"click", "push button", "Kirim SMS Kontak"});
    expectClient({"has", "filler", "Kirim SMS Kontak", "15"});
    expectClient({"click", "push button", "*Batal"});
    expectClient({"gone", "filler", "Kirim SMS Kontak", "10"});
    expectClient({"click", "menu item", "Seting SMS Masking"});
    expectClient({"has", "dialog", "Seting SMS Masking", "15"});
    expectClient({"click", "push button", "*Batal"});
    expectClient({"gone", "dialog", "Seting SMS Masking", "10"});

    // A report window from the contact list's button: its filter and buttons, closed by " Kelua&r".
    expectClient({"click", "push button", "Daftar Kontak"});
    expectClient({"showing", "label", "KONTAK(*", "15"});
    expectClient({"click", "push button", "Cetak"});
    expectClient({"has", "dialog", "Cetak *", "15"});
    expectClient({"has", "radio button", "Tanpa Grup", "10"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Cetak *", "10"});

    // The auto-reply settings from the File menu: its global switch, closed by Keluar.
    expectClient({"click", "menu item", "Seting Auto-Reply"});
    expectClient({"has", "check box", "Aktifkan Auto Reply Global", "15"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "check box", "Aktifkan Auto Reply Global", "10"});

    // The export wizard from the File menu: contacts lead to the group filter; Keluar closes it.
    expectClient({"click", "menu item", "Ekspor Data Kontak, SMS"});
    expectClient({"has", "dialog", "Export Data", "15"});
    expectClient({"click", "push button", "Lanjut"});
    expectClient({"has", "radio button", "Tidak perlu difilter, ekspor semua data", "10"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Export Data", "10"});

    // The program settings from the File menu: the regional tab with its country list, closed by Keluar.
    expectClient({"click", "menu item", "Konfigurasi Program"});
    expectClient({"has", "dialog", "Konfigurasi", "15"});
    expectClient({"click", "page tab", "*Regional"});
    expectClient({"has", "combo box", "Indonesia", "10"});  // a list is named by its current row
    expectClient({"has", "label", "Kode negara", "5"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Konfigurasi", "10"});

    // The about box from the Program menu: its system page copied, closed by Keluar.
    expectClient({"click", "menu item", "Tentang Program"});
    expectClient({"has", "dialog", "Informasi", "15"});
    expectClient({"has", "page tab", "*Sistem", "10"});
    expectClient({"click", "push button", "Copy"});
    expectClient({"has", "label", "Informasi telah di-copy ke Clipboard.", "15"});
    expectClient({"click", "push button", "Okay"});
    expectClient({"gone", "label", "Informasi telah di-copy ke Clipboard.", "10"});
    expectClient({"click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Informasi", "10"});

    // The modem list from the File menu: its bulk form closed by Batal, then the wizard's first
    // pages from its button (the wizard stays open and closes with the program), the list by Keluar.
    expectClient({"click", "menu item", "Konfigurasi Modem"});
    expectClient({"has", "dialog", "Konfigurasi Modem", "15"});
    expectClient({"has", "table column header", "Deskripsi Modem", "10"});
    expectClient({"click", "push button", "Edit Serentak"});
    expectClient({"has", "dialog", "Konfigurasi Modem Serentak", "15"});
    expectClient({"has", "check box", "*Sinkron SMS setiap", "10"});
    expectClient({"click", "push button", "*Batal"});
    expectClient({"gone", "dialog", "Konfigurasi Modem Serentak", "10"});
    expectClient({"click", "push button", "*Panduan Koneksi"});
    expectClient({"has", "dialog", "Panduan Koneksi Modem", "15"});
    expectClient({"has", "label", "Selamat Datang.", "10"});
    expectClient({"click", "push button", "Lanjut"});
    expectClient({"has", "label", "Modem Wavecom USB dan Serial", "10"});
    expectClient({"click", "push button", "*Keluar"});
    expectClient({"gone", "table column header", "Deskripsi Modem", "10"});

    // The birthday recipients from the contact list's button: its copy runs behind a progress window, then
    // the list with its tabs; it stays open and closes with the program.
    expectClient({"click", "push button", "Ulang Tahun"});
    expectClient({"has", "dialog", "Daftar Penerima SMS Ulang Tahun", "20"});
    expectClient({"has", "page tab", "*Grup", "10"});
    expectClient({"has", "text", "Cari Nama Kontak", "10"});
    expectClient({"click", "push button", "Hapus"});
    expectClient({"has", "dialog", "Daftar Penerima SMS Ulang Tahun", "5"});

    // An SMS reaching the simulated modem becomes an inbox row.
    sim.receiveSms("+628111222333", "Halo dari ujung ke ujung");
    QElapsedTimer t;
    t.start();
    int rows = 0;
    while (t.elapsed() < 60000 && rows == 0) {
        rows = dbScalar("select count(*) from inbox where pesan_sms = ?", {"Halo dari ujung ke ujung"}).toInt();
        if (rows == 0) QThread::msleep(250);
    }
    EXPECT_EQ(rows, 1) << log().toStdString();
    // The synchroniser brings it into the inbox cache; the next tick shows its count.
    expectClient({"click", "push button", "SMS Masuk(Inbox)"});
    expectClient({"has", "label", "SMS MASUK(1)", "30"});

    // The prefix settings from the File menu; the modem status window from the task panel,
    // its tile of modem 1 telling the simulated modem's signal and port.
    expectClient({"click", "menu item", "Seting Prefix Nomor"});
    expectClient({"has", "dialog", "Seting Prefix Nomor", "15"});
    expectClient({"click", "push button", "Tutup"});
    expectClient({"gone", "dialog", "Seting Prefix Nomor", "10"});
    expectClient({"click", "push button", "Status Modem"});
    expectClient({"has", "dialog", "Status Modem 16", "15"});
    expectClient({"desc", "filler", "Modem 1", "% ", "30"});
    expectClient({"desc", "filler", "Modem 1", "/modem1", "5"});

    // The lock without a password only says so.
    expectClient({"click", "menu item", "Kunci Program (Lock)"});
    expectClient({"has", "label", "Password belum diaktifkan.*", "15"});
    expectClient({"click", "push button", "Okay"});
    expectClient({"gone", "label", "Password belum diaktifkan.*", "10"});

    // A new contact from the task panel, typed and saved, appears in the contact list.
    expectClient({"click", "push button", "Kontak Baru"});
    expectClient({"showing", "label", "KONTAK BARU", "15"});
    expectClient({"type", "text", "Nama", "Uji Ujung"});
    expectClient({"type", "text", "Nomor HP", "081234500001"});
    expectClient({"click", "push button", "Simpan"});
    expectClient({"has", "table cell", "Uji Ujung", "30"});
    EXPECT_EQ(dbScalar("select no_handphone from kontak where nama_kontak = 'Uji Ujung'").toString(), "+6281234500001");

    // SIGTERM takes the orderly shut-down.
    // The import wizards from the File menu: the SMS wizard's file page for the outbox; the
    // contact wizard imports a file. They stay open and close with the program.
    // The SMS wizard takes a CSV file for the outbox; with no CSV choice saved its options
    // dialog shows the comma the reader uses, and Keluar leaves it so.
    QString smsCsv;
    ASSERT_TRUE(homeFile("sms-e2e.csv", "Tanggal,Jam,Nomor HP,Pesan\r\n18-12-2026,10:15:00,08121110001,Halo\r\n", &smsCsv));
    expectClient({"click", "menu item", "Panduan Impor SMS"});
    expectClient({"has", "dialog", "Panduan Impor SMS", "15"});
    expectClient({"in", "Panduan Impor SMS", "click", "radio button", "File CSV ( Comma Separated Value )"});
    expectClient({"in", "Panduan Impor SMS", "click", "radio button", "Outbox"});
    expectClient({"in", "Panduan Impor SMS", "click", "push button", "Lanjut"});
    expectClient({"in", "Panduan Impor SMS", "has", "label", "Impor SMS dari file CSV", "10"});
    chooseFile("Panduan Impor SMS", "Cari", "Lokasi File CSV", smsCsv);
    expectClient({"in", "Panduan Impor SMS", "click", "push button", "Opsi CSV"});
    expectClient({"has", "dialog", "Opsi File CSV", "15"});
    expectClient({"in", "Opsi File CSV", "checked", "radio button", "Koma ,"});
    expectClient({"in", "Opsi File CSV", "checked", "radio button", "Dua"});
    expectClient({"in", "Opsi File CSV", "click", "push button", "Keluar"});
    expectClient({"gone", "dialog", "Opsi File CSV", "10"});
    // The contact wizard imports a CSV file chosen in the file dialog.
    QString csv;
    ASSERT_TRUE(homeFile("kontak-e2e.csv",
                         "\xEF\xBB\xBFNama;No. Handphone;Alamat;Kota\r\n\"Siti; Aminah\";08121110001;\"Jl. Mawar\nNo. 5\";"
                         "Bandung\r\nCaf\xC3\xA9 Tab\\Back;08121110002;Jl. Dua;kota e2e\r\n",
                         &csv));
    expectClient({"click", "menu item", "Panduan Impor Kontak"});
    expectClient({"has", "dialog", "Panduan Import Kontak", "15"});
    expectClient({"in", "Panduan Import Kontak", "click", "radio button", "File CSV*"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Lanjut"});
    expectClient({"in", "Panduan Import Kontak", "visible", "push button", "Cari file CSV", "10"});
    chooseFile("Panduan Import Kontak", "Cari file CSV", "Lokasi File Excel", csv);
    expectClient({"in", "Panduan Import Kontak", "click", "radio button", "Titik koma ;"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Baca File CSV"});
    expectClient({"in", "Panduan Import Kontak", "has", "table cell", "Siti; Aminah", "15"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Lanjut"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Lanjut"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Lanjut"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Verifikasi File"});
    expectClient({"in", "Panduan Import Kontak", "has", "table cell", "+628121110002", "15"});
    expectClient({"in", "Panduan Import Kontak", "click", "push button", "Import"});
    expectClient({"has", "label", "Import telah selesai.", "30"});
    expectClient({"click", "push button", "Okay"});
    EXPECT_EQ(dbScalar("select count(*) from kontak where no_handphone in ('+628121110001', '+628121110002')").toInt(), 2);
    EXPECT_EQ(dbScalar("select alamat_kontak from kontak where no_handphone = '+628121110001'").toString(),
              QString("Jl. Mawar\nNo. 5"));
    EXPECT_EQ(dbScalar("select nama_kontak from kontak where no_handphone = '+628121110002'").toString(),
              QString::fromUtf8("Caf\xC3\xA9 Tab\\Back"));
    EXPECT_EQ(dbScalar("select count(*) from kontak k join kota c on c.id_kota = k.id_kota "
                       "where c.nama_kota = 'kota e2e'").toInt(), 1);

    terminate(*program);
    EXPECT_EQ(setting("SHUTDOWNNORMAL"), "1");

    // With a lock password the program opens locked; "Buka" refuses a wrong password, then
    // takes the right one and shows the inbox.
    ASSERT_TRUE(dbExec("insert into konfigurasi_tavo (id_config, id_value) values ('PWDUNLOCK', 'kunci ujung') "
                       "on duplicate key update id_value = values(id_value)"));
    program = start({}, desktop_.environment());
    ASSERT_EQ(desktop_.client({"wait-app", "60"}), 0) << log().toStdString();
    expectClient({"showing", "label", "Program dalam keadaan terkunci.", "60"});
    expectClient({"type", "password text", "Password", "salah"});
    expectClient({"click", "push button", "Buka"});
    expectClient({"has", "label", "Password Salah.", "15"});
    expectClient({"click", "push button", "Okay"});
    expectClient({"gone", "label", "Password Salah.", "10"});
    expectClient({"type", "password text", "Password", "kunci ujung"});
    expectClient({"click", "push button", "Buka"});
    expectClient({"showing", "label", "SMS MASUK(*", "15"});
    expectClient({"not-showing", "label", "Program dalam keadaan terkunci.", "5"});
    terminate(*program);
    EXPECT_EQ(setting("SHUTDOWNNORMAL"), "1");
}

}  // namespace
}  // namespace tavo

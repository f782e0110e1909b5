// The main window's menu bar, task panel, popup menus and the button rows of its lists.
#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "app/windows/task_panel.h"

namespace tavo {
namespace {

struct MenuItem {
    const char* caption;  // nullptr: separator
    const char* label;
    bool visible;
};
struct MenuSpec {
    const char* caption;
    const char* label;
    bool visible;
    std::vector<MenuItem> items;
};

const std::vector<MenuSpec>& menuSpecs() {
    static const std::vector<MenuSpec> menus = {
        {"&File",
         "FILE",
         true,
         {{"Panduan Koneksi Modem", "FILEPANDUANKONEKSIMODEM", true},
          {"Cek Pulsa, Daftar Promo SMS", "FILEUSSD", true},
          {nullptr, "", true},
          {"Panduan Impor Kontak", "FILEPANDUANIMPORTKONTAK", true},
          {"Ekspor Data Kontak, SMS", "FILEEXPORTDATA", true},
          {"Panduan Impor SMS", "FILEPANDUANIMPORSMS", true},
          {nullptr, "", true},
          {"Konfigurasi Modem", "FILEKONFIGURASIMODEM", true},
          {"Konfigurasi Program", "FILEKONFIGURASI", true},
          {nullptr, "", true},
          {"Seting Auto-Reply", "FILESETINGAUTOREPLY", true},
          {"Seting Auto Forward", "FILESETINGAUTOFORWARD", true},
          {"Seting Auto-Respond", "FILESETINGAUTORESPOND", true},
          {"Seting SMS SPAM", "FILESETINGSMSSPAM", true},
          {"Seting Pendaftaran Otomatis (REG)", "FILESETINGPENDAFTARANOTOMATISREG", true},
          {"Seting Prefix Nomor", "FILESETINGPREFIXNOMOR", true},
          {"Seting SMS Masking", "FILESETINGSMSMASKING", true}}},
        {"&Program",
         "PROGRAM",
         true,
         {{"Backup Database", "PROGRAMBACKUPDATABASE", false},
          {"Restore Database", "PROGRAMRESTOREDATABASE", false},
          {"Kunci Program (Lock)", "PROGRAMKUNCIPROGRAMLOCK", true},
          {"Log Program", "PROGRAM_LOG_PROGRAM", true},
          {nullptr, "PROGRAM_SEPARATOR1", true},
          {"Tentang Program", "PROGRAM_TENTANG_PROGRAM", true},
          {"Dokumentasi Penggunaan", "PROGRAM_DOKUMENTASI_PENGGUNAAN_OFFLINE", true},
          {"Website", "PROGRAM_WEBSITE", true},
          {"Kritik Dan Saran", "PROGRAM_KRITIK_DAN_SARAN", true}}},
        {"Tailor-Made",
         "MENU_TAILOR_MADE",
         false,
         {{"Laporan Stok", "MENU_LAPORAN_STOK_JORB_SANEK", false},
          {"Seting Database Eksternal", "TAILOR_MADE_SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", false},
          {"Seting Auto Forward Server", "TAILOR_MADE_SETING_AUTO_FORWARD_SERVER", false}}},
        {"&Tool",
         "TOOL",
         true,
         {{"Device Manager", "TOOLDEVICEMANAGER", true},
          {"Windows Task Manager", "TOOLWINDOWSTASKMANAGER", true},
          {"Phone And Modem", "TOOLPHONEANDMODEM", true},
          {"Region And Language", "TOOLREGIONANDLANGUAGE", true},
          {"Notepad", "TOOLNOTEPAD", true},
          {"Kalkulator", "TOOLKALKULATOR", true},
          {"Folder AppData", "TOOLFOLDERAPPDATA", true}}},
    };
    return menus;
}

struct ButtonSpec {
    const char* label;
    const char* caption;
    const char* toolTip;
};
struct PageButtons {
    ListKind list;
    std::vector<ButtonSpec> buttons;
};

// Short captions of the list pages' buttons, in the order of the pages' toolbars.
const std::vector<PageButtons>& pageButtons() {
    static const std::vector<PageButtons> pages = {
        {ListKind::Kontak,
         {{"KONTAK_BARU", "&Baru", "Menambah kontak baru"},
          {"KONTAK_EDIT", "&Ubah", "Mengubah data kontak"},
          {"KONTAK_HAPUS", "&Hapus", "Menghapus kontak"},
          {"KONTAK_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua kontak"},
          {"KONTAK_SMS", "Kirim &SMS", "Mengirim SMS ke kontak"},
          {"CETAK_KONTAK", "&Cetak", "Mencetak daftar kontak"},
          {"KONTAK_SEJARAH_SMS", "Sejarah SMS", "Menampilkan sejarah SMS kontak"},
          {"KONTAK_BROWSE_ULTAH", "Ulang Tahun", "Kontak yang sudah dikirimi SMS ulang tahun"}}},
        {ListKind::Grup,
         {{"GRUP_BARU", "&Baru", "Menambah grup baru"},
          {"GRUP_EDIT", "&Ubah", "Mengubah data grup"},
          {"GRUP_HAPUS", "&Hapus", "Menghapus grup"},
          {"GRUP_KONTAK", "&Anggota", "Menampilkan anggota grup"},
          {"GRUP_COPY", "Salin/Pindah", "Menyalin atau memindahkan anggota grup"},
          {"GRUP_CETAK", "&Cetak", "Mencetak daftar kontak"},
          {"GRUP_SMS", "Kirim &SMS", "Mengirim SMS ke grup"}}},
        {ListKind::Inbox,
         {{"INBOX_REPLY", "&Balas", "Membalas SMS"},
          {"INBOX_FORWARD", "Te&ruskan", "Meneruskan SMS"},
          {"INBOX_HAPUS", "&Hapus", "Menghapus SMS"},
          {"INBOX_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua SMS masuk"},
          {"INBOX_SIMPAN_KONTAK", "Simpan K&ontak", "Menyimpan nomor sebagai kontak"},
          {"CETAK_INBOX", "&Cetak", "Mencetak SMS masuk"}}},
        {ListKind::Sent,
         {{"SENT_FORWARD", "Te&ruskan", "Meneruskan SMS"},
          {"SENT_HAPUS", "&Hapus", "Menghapus SMS"},
          {"SENT_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua SMS terkirim"},
          {"SENT_SIMPAN_KONTAK", "Simpan K&ontak", "Menyimpan nomor sebagai kontak"},
          {"CETAK_SENT", "&Cetak", "Mencetak SMS terkirim"}}},
        {ListKind::Draft,
         {{"DRAFT_KIRIM", "Ki&rim", "Mengirim SMS"},
          {"DRAFT_HAPUS", "&Hapus", "Menghapus SMS"},
          {"DRAFT_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua SMS sementara"}}},
        {ListKind::Template,
         {{"TEMPLATE_BARU", "&Baru", "Membuat template baru"},
          {"TEMPLATE_EDIT", "&Ubah", "Mengubah template"},
          {"TEMPLATE_HAPUS", "&Hapus", "Menghapus template"},
          {"TEMPLATE_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua template"},
          {"TEMPLATE_KIRIM", "Ki&rim", "Mengirim SMS dengan template ini"}}},
        {ListKind::SentJadwal,
         {{"SENT_JADWAL_BARU", "&Baru", "Membuat SMS terjadwal baru"},
          {"SENT_JADWAL_EDIT", "&Ubah", "Mengubah SMS terjadwal"},
          {"SENT_JADWAL_HAPUS", "&Hapus", "Menghapus SMS terjadwal"},
          {"SENT_JADWAL_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua SMS terjadwal"},
          {"SENT_JADWAL_KIRIM", "Kirim sekarang", "Mengirim SMS terjadwal sekarang"},
          {"CETAK_PENJADWALAN", "&Cetak", "Mencetak daftar SMS terjadwal"}}},
        {ListKind::Outbox,
         {{"OUTBOX_HAPUS", "&Hapus", "Menghapus SMS"},
          {"OUTBOX_HAPUS_SEMUA", "Hapus Semua", "Menghapus SMS tertunda"},
          {"OUTBOX_SOLUSI", "Solusi", "Mengirim ulang atau memindahkan SMS"},
          {"OUTBOX_ENGINE", " Stop",
           "Outbox Aktif. Siap untuk mengirim SMS.\r\nTekan untuk menghentikan pengiriman(STOP)."}}},
        {ListKind::Spam,
         {{"SPAM_FORWARD", "Te&ruskan", "Meneruskan SMS"},
          {"SPAM_COPY", "C&opy ke Inbox", "Gandakan/Copy SMS ke Inbox"},
          {"SPAM_MOVE", "Pi&ndah ke Inbox", "Pindahkan SMS ke Inbox"},
          {"SPAM_HAPUS", "&Hapus", "Menghapus SMS"},
          {"SPAM_HAPUS_SEMUA", "Hapus Semua", "Menghapus semua SMS SPAM"},
          {"CETAK_SPAM", "&Cetak", "Mencetak SMS SPAM"}}},
    };
    return pages;
}

}  // namespace

const std::vector<TaskSpec>& taskSpecs() {
    static const std::vector<TaskSpec> tasks = {
        {"Kategori SMS", "SMS Masuk(Inbox)", "", true, "TAB_INBOX", nullptr, nullptr},
        {"Kategori SMS", "SMS Sementara(Draft)", "", true, "TAB_DRAFT", nullptr, nullptr},
        {"Kategori SMS", "SMS Terkirim(Sent)", "", true, "TAB_SENT", nullptr, nullptr},
        {"Kategori SMS", "SMS Template", "", true, "TAB_TEMPLATE", nullptr, nullptr},
        {"Kategori SMS", "SMS Terjadwal", "", true, "TAB_SENT_JADWAL", nullptr, nullptr},
        {"Kategori SMS", "SMS Tertunda (Outbox)", "", true, "TAB_OUTBOX", nullptr, nullptr},
        {"Kategori SMS", "SMS SPAM", "", true, "TAB_SPAM", nullptr, nullptr},
        {"Kategori SMS", "SMS Blacklist", "", false, "TAB_BLACKLIST", nullptr, nullptr},
        {"Kontak dan Grup", "Daftar Kontak", "", true, "TAB_KONTAK", nullptr, nullptr},
        {"Kontak dan Grup", "Kontak Baru", "", true, nullptr, "KONTAK_BARU", nullptr},
        {"Kontak dan Grup", "Daftar Grup", "", true, "TAB_GRUP", nullptr, nullptr},
        {"Kontak dan Grup", "Grup Baru", "", true, nullptr, "GRUP_BARU", nullptr},
        {"SMS", "Kirim SMS Kontak", "Mengirim SMS dari data Kontak", true, nullptr, nullptr, "KIRIM_SMS_KONTAK"},
        {"SMS", "Kirim SMS Ke Grup", "Mengirim SMS ke Grup Kontak", true, nullptr, nullptr, "KIRIM_SMS_GRUP"},
        {"SMS", "Kirim SMS Filter", "Mengirim SMS berdasarkan Agama, Kota, Propinsi, Sapaan dll", true, nullptr,
         nullptr, "KIRIM_SMS_FILTER"},
        {"SMS", "Kirim SMS Dari File Excel, CSV", "Mengirim SMS dari File Microsoft Excel, CSV", true, nullptr, nullptr,
         "KIRIM_SMS_EXCEL_FORMAT_BEBAS"},
        {"SMS", "Pencarian SMS", "Mencari isi SMS dengan kata tertentu", true, nullptr, nullptr, "PENCARIAN_SMS"},
        {"SMS", "Sejarah SMS Kontak", "Menampilkan sejarah SMS untuk Kontak tertentu", true, nullptr, nullptr,
         "SEJARAH_SMS_KONTAK"},
        {"Lain-lain", "Informasi", "", true, nullptr, "BUTTON_INFORMATION", nullptr},
        {"Lain-lain", "Status Modem", "Menampilkan dialog status modem", true, nullptr, "BUTTON_STATUS_MODEM", nullptr},
        {"Lain-lain", "Cek Saldo Token Masking", "Mengecek saldo token SMS Masking di Provider", true, nullptr,
         "BUTTON_CEK_SALDO_TOKEN", nullptr},
        {"Lain-lain", "Login Website Masking", "Membuka halaman website login SMS Masking", true, nullptr,
         "BUTTON_LOGIN_WEBSITE_MASKING", nullptr},
    };
    return tasks;
}

QAction* MainWindow::addCommand(QWidget* owner, const QString& label, const QString& caption, const QString& toolTip) {
    QAction* a = owner->findChild<QAction*>(label, Qt::FindDirectChildrenOnly);
    if (!a) {
        a = new QAction(caption, owner);
        a->setObjectName(label);
        owner->addAction(a);
    } else {
        a->setText(caption);
    }
    if (!toolTip.isEmpty()) a->setToolTip(toolTip);
    connect(a, &QAction::triggered, this, [this, label] { runCommand(label); });
    return a;
}

QAction* MainWindow::action(const QString& label) const { return findChild<QAction*>(label); }

void MainWindow::buildMenus() {
    for (const MenuSpec& m : menuSpecs()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QLatin1String(m.label));
        menu->menuAction()->setObjectName(QLatin1String(m.label));
        menu->menuAction()->setVisible(m.visible);
        for (const MenuItem& item : m.items) {
            if (!item.caption) {
                QAction* sep = menu->addSeparator();
                if (*item.label) sep->setObjectName(QLatin1String(item.label));
                continue;
            }
            QAction* a = addCommand(menu, QLatin1String(item.label), QString::fromUtf8(item.caption));
            a->setVisible(item.visible);
        }
    }
    // An item on the bar itself: the window's close.
    QAction* keluar = menuBar()->addAction(QStringLiteral("&Keluar"));
    keluar->setObjectName(QStringLiteral("KELUAR"));
    connect(keluar, &QAction::triggered, this, [this] { runCommand(QStringLiteral("KELUAR")); });

    outboxDeleteMenu_ = new QMenu(this);
    outboxDeleteMenu_->setObjectName(QStringLiteral("POPUP_OUTBOX_HAPUS"));
    outboxDeleteMenu_->addAction(QStringLiteral("Hapus SMS di modem tertentu"))->setObjectName(QStringLiteral("hapus_by_modem"));
    outboxDeleteMenu_->addAction(QStringLiteral("Hapus semua SMS"))->setObjectName(QStringLiteral("hapus_all"));
    outboxSolutionMenu_ = new QMenu(this);
    outboxSolutionMenu_->setObjectName(QStringLiteral("POPUP_OUTBOX_SOLUSI"));
    outboxSolutionMenu_->addAction(QStringLiteral("Pindah SMS Ke Modem Lain"))->setObjectName(QStringLiteral("pindah_sms"));
    outboxSolutionMenu_->addAction(QStringLiteral("Kirim ulang SMS"))->setObjectName(QStringLiteral("kirim_ulang_sms"));
}

void MainWindow::buildTaskPanel() {
    taskPanel_ = new TaskPanel(this);
    std::map<QString, int> groups;
    for (const TaskSpec& t : taskSpecs()) {
        const QString group = QString::fromUtf8(t.group);
        if (!groups.count(group)) groups[group] = taskPanel_->addGroup(group);
        // Tasks are added hidden as the panel's definition has them, then shown; only the
        // blacklist stays hidden.
        taskIds_.push_back(
            taskPanel_->addTask(groups[group], QString::fromUtf8(t.caption), QString::fromUtf8(t.toolTip), t.visible));
    }
    connect(taskPanel_, &TaskPanel::clicked, this,
            [this](int group, int task, int kind, bool expanded) { taskClicked(group, task, kind, expanded); });
}

void MainWindow::buildButtons() {
    for (const PageButtons& p : pageButtons()) {
        ListPage* page = listPage(p.list);
        auto* row = new QWidget(page);
        row->setObjectName(page->objectName() + QStringLiteral("_BUTTONS"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        for (const ButtonSpec& b : p.buttons) {
            const QString label = QLatin1String(b.label);
            QAction* a = addCommand(page, label, QString::fromUtf8(b.caption), QString::fromUtf8(b.toolTip));
            auto* button = new QToolButton(row);
            button->setObjectName(label);
            button->setDefaultAction(a);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setFocusPolicy(Qt::StrongFocus);
            h->addWidget(button);
            if (label == QLatin1String("OUTBOX_ENGINE")) {
                outboxEngine_ = button;
                a->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
            }
        }
        h->addStretch(1);
        page->layout()->addWidget(row);
    }
    // Controls of the contact form that open the editors of its drop lists.
    QWidget* form = page(QStringLiteral("TAB_KONTAK_BARU_EDIT"));
    addCommand(form, QStringLiteral("SAPAAN"), QStringLiteral("Sapaan"));
    addCommand(form, QStringLiteral("KOTA"), QStringLiteral("Kota"));
    addCommand(form, QStringLiteral("PROPINSI"), QStringLiteral("Propinsi"));
    // The never-shown page's buttons, pressed by the task panel and the print button.
    programmingPage_ = page(QStringLiteral("TAB_PROGRAMMING"));
    for (const char* label : {"BUTTON_INFORMATION", "BUTTON_STATUS_MODEM", "BUTTON_CEK_SALDO_TOKEN",
                              "BUTTON_LOGIN_WEBSITE_MASKING", "BUTTON_CETAK_SMS_TERJADWAL", "BUTTON_KIRIM_SMS_INTERVAL",
                              "BUTTON_GOTO_WEBSITE"})
        addCommand(programmingPage_, QLatin1String(label), QLatin1String(label));
}

}  // namespace tavo

// The main window's menus, task panel and commands on small caches, with the windows,
// addresses and the balance wait replaced by recorders.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QToolButton>
#include <QLineEdit>
#include <QUrl>
#include <optional>

#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "app/windows/pending_windows.h"
#include "app/windows/task_panel.h"
#include "common/glo_cache.h"
#include "common/glo_compose.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "database/windows/focus_box.h"
#include "masking/mask.h"
#include "services/ulk.h"
#include "tests/support/cache_paths.h"
#include "utility/small_services.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// One recorded request to open a window. Equality leaves the caption out, so an expected list can
// be written as name and arguments alone; a test that cares about the caption has to compare that
// field itself.
struct Opened {
    QString name;
    QStringList args;
    QString caption = {};
    bool operator==(const Opened& o) const { return name == o.name && args == o.args; }
};
// Lets gtest print a failed comparison as a readable call, for example `GRUP_KONTAK(7,Guru)`,
// instead of raw bytes. The caption is left out here as well, matching what equality looks at.
std::ostream& operator<<(std::ostream& os, const Opened& o) {
    return os << o.name.toStdString() << "(" << o.args.join(',').toStdString() << ")";
}

// The three texts of one message box as they reach the headless answerer. `buttons` holds the
// captions in one string split by "|", as in "&Ya|&Tidak".
struct Box {
    QString caption, message, buttons;
};

// Fixture for all tests here. SetUp points the caches at a temporary directory and brings shared
// globals to a known state, `window()` builds a main window whose outward calls land in the
// vectors below, and the tests then trigger actions and read those vectors. The program state is
// global, so a value that a test changes and that neither SetUp nor TearDown resets has to be put
// back by the test.
class MainCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Built here and not as a plain member, because it needs the path of a temporary directory
        // that has just been checked as valid.
        caches_.emplace(dir_.path(), QStringLiteral(".cache"));
        resetModemState();
        CLEAR_GLO_TEMP_SMS();
        // The expected labels and messages are Indonesian. Setting the language for each test also
        // undoes the switch to English that the outbox switch test makes.
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // Each message box is recorded and answered from the queue in `answers_`. With the queue
        // empty the answer is -1, which is no button position, so an unexpected question is still
        // recorded but never confirmed. The handler holds `this`, so it has to be removed before
        // the fixture goes away.
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& message, const QString& buttons) {
            boxes_.push_back({caption, message, buttons});
            return answers_.empty() ? -1 : takeAnswer();
        });
    }
    void TearDown() override {
        // An empty handler drops the lambda that captured this fixture; left in place, a box
        // raised after this test would write into a destroyed object.
        setHeadlessMessageAnswerer({});
        caches_.reset();
        resetModemState();
        glom::MASKING_PROVIDER.set({});
        glom::MASKING_USER.set({});
        glom::MASKING_PASSWORD.set({});
        glom::STATUS_REQUEST_BALANCE = 0;
    }
    // Hands out the queued answers in the order they were listed. `front()` on an empty vector is
    // undefined, so the caller tests for empty first.
    int takeAnswer() {
        const int a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    }
    // The window with recorders in place of windows, addresses, popups and the balance wait.
    std::unique_ptr<MainWindow> window() {
        // The hooks capture `this`, so the returned window must not outlive the fixture. A local
        // in the test body meets that, since it is destroyed before TearDown runs.
        auto w = std::make_unique<MainWindow>(std::function<void()>{});
        MainWindowHooks h;
        h.openWindow = [this](const QString& name, const QStringList& args, const QString& caption) {
            opened_.push_back({name, args, caption});
            return true;
        };
        h.openUrl = [this](const QUrl& url) {
            urls_.push_back(url);
            return true;
        };
        // Stands for the user's choice in a popup menu: it returns the object name of the entry in
        // `popupChoice_`, and an empty string means the menu was closed without a choice.
        h.popup = [this](QMenu* menu) {
            menus_.push_back(menu->objectName());
            return popupChoice_;
        };
        // Plays a whole balance request in one call. It notes the waiting text, runs the callback
        // that raises the request and expects it to succeed, then writes state, code and credit
        // text into the globals as a finished request would leave them. The test picks that
        // outcome through `balanceState_`, `balanceCode_` and `balanceText_` before the click.
        h.balanceWait = [this](const QString& text, std::function<bool()> raise) {
            waits_.push_back(text);
            EXPECT_TRUE(raise());
            glom::STATUS_REQUEST_BALANCE = balanceState_;
            glom::ERRORCODE_REQUEST_BALANCE = balanceCode_;
            glom::MASKING_BALANCE_CREDIT.set(balanceText_);
            return true;
        };
        // The hooks go in before `openStep()`, so whatever the opening step does already meets the
        // recorders and not the real desktop.
        w->setHooks(h);
        w->openStep();
        return w;
    }
    // Appends one record to the cache file of its kind. The tests call it before `window()`, so
    // the rows are there when the lists are first filled. A failed ASSERT returns from this helper
    // only; the test goes on with the failure noted.
    template <class R>
    static void add(CacheKind kind, const R& r) {
        CacheFile c(kind);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.add(r));
    }
    static void reload(MainWindow& w) {
        for (ListKind k : ALL_LISTS) w.listPage(k)->load();
    }

    // Declared before `caches_`, so it is destroyed after it and the directory is still there
    // while the cache paths are released.
    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
    std::vector<Opened> opened_;
    std::vector<QUrl> urls_;
    std::vector<QString> menus_;
    std::vector<QString> waits_;
    std::vector<Box> boxes_;
    std::vector<int> answers_;
    QString popupChoice_;
    // State the recorded wait leaves behind: the balance test uses 4 for an answered request and 5
    // for a failed one.
    std::uint8_t balanceState_ = 4;
    long balanceCode_ = 0;
    QString balanceText_ = QStringLiteral("-1");
};

// --- Menus -----------------------------------------------------------------------------------

TEST_F(MainCommands, MenuBarHasTheItemsInOrderWithTheirLabelsAndStartVisibility) {
    // The test walks the real menu bar beside a table of what it should hold, so a moved, renamed,
    // added or hidden entry shows up at its own position.
    auto w = window();
    struct Item {
        const char* text;  // "-" separator
        // Object name of the action. This is the key that `action()` looks up in the other tests,
        // so renaming a label breaks callers even when the visible text stays the same.
        const char* label;
        bool visible;
    };
    struct Menu {
        const char* title;
        const char* label;
        bool visible;
        std::vector<Item> items;
    };
    // Order matters at both levels, because entries are compared by index. Separators count as
    // entries, and their object names are compared too: they are empty except for the one in the
    // Program menu, which has a name of its own.
    const std::vector<Menu> menus = {
        {"&File", "FILE", true,
         {{"Panduan Koneksi Modem", "FILEPANDUANKONEKSIMODEM", true}, {"Cek Pulsa, Daftar Promo SMS", "FILEUSSD", true},
          {"-", "", true}, {"Panduan Impor Kontak", "FILEPANDUANIMPORTKONTAK", true},
          {"Ekspor Data Kontak, SMS", "FILEEXPORTDATA", true}, {"Panduan Impor SMS", "FILEPANDUANIMPORSMS", true},
          {"-", "", true}, {"Konfigurasi Modem", "FILEKONFIGURASIMODEM", true},
          {"Konfigurasi Program", "FILEKONFIGURASI", true}, {"-", "", true},
          {"Seting Auto-Reply", "FILESETINGAUTOREPLY", true}, {"Seting Auto Forward", "FILESETINGAUTOFORWARD", true},
          {"Seting Auto-Respond", "FILESETINGAUTORESPOND", true}, {"Seting SMS SPAM", "FILESETINGSMSSPAM", true},
          {"Seting Pendaftaran Otomatis (REG)", "FILESETINGPENDAFTARANOTOMATISREG", true},
          {"Seting Prefix Nomor", "FILESETINGPREFIXNOMOR", true}, {"Seting SMS Masking", "FILESETINGSMSMASKING", true}}},
        {"&Program", "PROGRAM", true,
         {{"Backup Database", "PROGRAMBACKUPDATABASE", false}, {"Restore Database", "PROGRAMRESTOREDATABASE", false},
          {"Kunci Program (Lock)", "PROGRAMKUNCIPROGRAMLOCK", true}, {"Log Program", "PROGRAM_LOG_PROGRAM", true},
          {"-", "PROGRAM_SEPARATOR1", true}, {"Tentang Program", "PROGRAM_TENTANG_PROGRAM", true},
          {"Dokumentasi Penggunaan", "PROGRAM_DOKUMENTASI_PENGGUNAAN_OFFLINE", true},
          {"Website", "PROGRAM_WEBSITE", true}, {"Kritik Dan Saran", "PROGRAM_KRITIK_DAN_SARAN", true}}},
        {"Tailor-Made", "MENU_TAILOR_MADE", false,
         {{"Laporan Stok", "MENU_LAPORAN_STOK_JORB_SANEK", false},
          {"Seting Database Eksternal", "TAILOR_MADE_SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", false},
          {"Seting Auto Forward Server", "TAILOR_MADE_SETING_AUTO_FORWARD_SERVER", false}}},
        {"&Tool", "TOOL", true,
         {{"Device Manager", "TOOLDEVICEMANAGER", true}, {"Windows Task Manager", "TOOLWINDOWSTASKMANAGER", true},
          {"Phone And Modem", "TOOLPHONEANDMODEM", true}, {"Region And Language", "TOOLREGIONANDLANGUAGE", true},
          {"Notepad", "TOOLNOTEPAD", true}, {"Kalkulator", "TOOLKALKULATOR", true},
          {"Folder AppData", "TOOLFOLDERAPPDATA", true}}},
    };
    const QList<QAction*> bar = w->menuBar()->actions();
    // One more than the table, for the exit item that sits on the bar without a menu. The sizes
    // are asserted, not just expected, because the loops below index by them.
    ASSERT_EQ(bar.size(), int(menus.size()) + 1);
    for (size_t m = 0; m < menus.size(); ++m) {
        QAction* top = bar[int(m)];
        EXPECT_EQ(top->text(), menus[m].title);
        EXPECT_EQ(top->objectName(), menus[m].label);
        EXPECT_EQ(top->isVisible(), menus[m].visible) << menus[m].label;
        // Asserted because the next line dereferences the menu.
        ASSERT_NE(top->menu(), nullptr);
        const QList<QAction*> items = top->menu()->actions();
        ASSERT_EQ(items.size(), int(menus[m].items.size())) << menus[m].label;
        for (size_t i = 0; i < menus[m].items.size(); ++i) {
            const Item& want = menus[m].items[i];
            QAction* got = items[int(i)];
            if (QString(want.text) == "-") EXPECT_TRUE(got->isSeparator()) << want.label;
            else EXPECT_EQ(got->text(), want.text);
            EXPECT_EQ(got->objectName(), want.label);
            EXPECT_EQ(got->isVisible(), want.visible) << want.label;
        }
    }
    // "&Keluar" is an item on the bar itself.
    EXPECT_EQ(bar.last()->text(), "&Keluar");
    EXPECT_EQ(bar.last()->objectName(), "KELUAR");
    EXPECT_EQ(bar.last()->menu(), nullptr);

    // The outbox page's two popups.
    QStringList items;
    // The delete menu's entries come first and the solution menu's after them, so this one list
    // checks both menus and their inner order. The object names are the values a popup choice
    // returns.
    for (QAction* a : w->outboxDeleteMenu()->actions()) items << a->objectName() + "=" + a->text();
    for (QAction* a : w->outboxSolutionMenu()->actions()) items << a->objectName() + "=" + a->text();
    EXPECT_EQ(items, QStringList({"hapus_by_modem=Hapus SMS di modem tertentu", "hapus_all=Hapus semua SMS",
                                  "pindah_sms=Pindah SMS Ke Modem Lain", "kirim_ulang_sms=Kirim ulang SMS"}));
    // The sheet shows no tab captions; the two contact buttons hidden by definition are shown.
    EXPECT_FALSE(w->sheet()->tabBar()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->action("KONTAK_SEJARAH_SMS")->isVisible());
    EXPECT_TRUE(w->action("KONTAK_BROWSE_ULTAH")->isVisible());

    // The focused search field is marked, a list is not.
    w->show();
    QApplication::setActiveWindow(w.get());
    w->showPage("TAB_INBOX");
    FocusBox* box = w->findChild<FocusBox*>();
    ASSERT_NE(box, nullptr);
    ListPage* inbox = w->listPage(ListKind::Inbox);
    // The list is focused first, so that the empty marker is seen before a field takes the focus.
    // Events are processed after each change to let the marker follow.
    inbox->list()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->current(), nullptr);
    inbox->searchField(1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->current(), inbox->searchField(1));
}

// --- Task panel -------------------------------------------------------------------------------

TEST_F(MainCommands, TaskPanelGroupsTasksTooltipsAndVisibility) {
    // Groups and tasks are numbered from 1, and the task numbers run on across the groups: 8 in
    // the first, then 4, 6 and 4. Task 13 is therefore the first one of group 3. Other tests click
    // tasks by these numbers.
    auto w = window();
    TaskPanel* panel = w->taskPanel();
    ASSERT_EQ(panel->groupCount(), 4);
    const QStringList groups = {"Kategori SMS", "Kontak dan Grup", "SMS", "Lain-lain"};
    for (int g = 1; g <= 4; ++g) EXPECT_EQ(panel->groupButton(g)->text(), groups[g - 1]);
    struct Task {
        int group;
        const char* caption;
        const char* tip;
    };
    const Task tasks[] = {
        {1, "SMS Masuk(Inbox)", ""}, {1, "SMS Sementara(Draft)", ""}, {1, "SMS Terkirim(Sent)", ""},
        {1, "SMS Template", ""}, {1, "SMS Terjadwal", ""}, {1, "SMS Tertunda (Outbox)", ""}, {1, "SMS SPAM", ""},
        {1, "SMS Blacklist", ""}, {2, "Daftar Kontak", ""}, {2, "Kontak Baru", ""}, {2, "Daftar Grup", ""},
        {2, "Grup Baru", ""}, {3, "Kirim SMS Kontak", "Mengirim SMS dari data Kontak"},
        {3, "Kirim SMS Ke Grup", "Mengirim SMS ke Grup Kontak"},
        {3, "Kirim SMS Filter", "Mengirim SMS berdasarkan Agama, Kota, Propinsi, Sapaan dll"},
        {3, "Kirim SMS Dari File Excel, CSV", "Mengirim SMS dari File Microsoft Excel, CSV"},
        {3, "Pencarian SMS", "Mencari isi SMS dengan kata tertentu"},
        {3, "Sejarah SMS Kontak", "Menampilkan sejarah SMS untuk Kontak tertentu"}, {4, "Informasi", ""},
        {4, "Status Modem", "Menampilkan dialog status modem"},
        {4, "Cek Saldo Token Masking", "Mengecek saldo token SMS Masking di Provider"},
        {4, "Login Website Masking", "Membuka halaman website login SMS Masking"},
    };
    // 8 + 4 + 6 + 4 tasks. The count includes the hidden one, and it is asserted because the loop
    // reads the table by it.
    ASSERT_EQ(panel->taskCount(), 22);
    for (int t = 1; t <= 22; ++t) {
        const Task& want = tasks[t - 1];
        EXPECT_EQ(panel->groupOfTask(t), want.group) << t;
        EXPECT_EQ(panel->taskButton(t)->text(), want.caption);
        EXPECT_EQ(panel->taskButton(t)->accessibleName(), want.caption);
        EXPECT_EQ(panel->taskButton(t)->toolTip(), want.tip);
        // The blacklist task is the only hidden one. It keeps its number, so the tasks after it do
        // not move up.
        EXPECT_EQ(panel->isTaskVisible(t), QString(want.caption) != "SMS Blacklist") << want.caption;
        // Tests the tab bit alone, so policies that also accept clicks or the wheel pass; what
        // counts is that the keyboard can reach the task.
        EXPECT_NE(panel->taskButton(t)->focusPolicy() & Qt::TabFocus, 0) << want.caption;
    }
    // 134 dialog units, wider only where a caption would be cut.
    EXPECT_GE(panel->maximumWidth(), 134 * panel->fontMetrics().averageCharWidth() / 4);
    // Each caption has to fit with 16 pixels to spare, or it would be cut at the panel's greatest
    // width.
    for (int t = 1; t <= 22; ++t) EXPECT_LE(panel->taskButton(t)->sizeHint().width(), panel->maximumWidth() - 16);

    // A header click collapses its group, a second one expands it.
    panel->groupButton(3)->click();
    EXPECT_FALSE(panel->isExpanded(3));
    panel->groupButton(3)->click();
    EXPECT_TRUE(panel->isExpanded(3));
}

TEST_F(MainCommands, TasksShowPagesPressButtonsAndOpenComposeWindows) {
    auto w = window();
    TaskPanel* panel = w->taskPanel();
    // A page task shows its page and raises its list's refresh flag.
    glo::FLAG_INBOX_REFRESH = 0;
    panel->taskButton(1)->click();
    EXPECT_EQ(w->sheet()->currentWidget()->objectName(), "TAB_INBOX");
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
    EXPECT_EQ(w->tabKembali(), "TAB_INBOX");
    // Task 11 is the group list. It changes the page while the return page stays at the inbox.
    panel->taskButton(11)->click();
    EXPECT_EQ(w->sheet()->currentWidget()->objectName(), "TAB_GRUP");
    EXPECT_EQ(w->tabKembali(), "TAB_INBOX");  // only the three message tasks set it

    // Another kind of click on "SMS Terkirim(Sent)" sets the return page, not the page.
    w->taskClicked(1, 3, 2, true);
    EXPECT_EQ(w->tabKembali(), "TAB_SENT");
    EXPECT_EQ(w->sheet()->currentWidget()->objectName(), "TAB_GRUP");

    // Compose tasks open one window per click; the spreadsheet one after clearing the hand-over.
    panel->taskButton(13)->click();
    panel->taskButton(13)->click();
    // Leftovers are planted in the hand-over, so the empty text and the 0 afterwards show that the
    // spreadsheet task really cleared them.
    glo::TEMPSMS_PESAN.set("sisa");
    glo::TEMPSMS_FROM = 4;
    panel->taskButton(16)->click();
    EXPECT_EQ(glo::TEMPSMS_PESAN.get(), "");
    EXPECT_EQ(glo::TEMPSMS_FROM.load(), 0);
    panel->taskButton(17)->click();
    panel->taskButton(18)->click();
    // The search window gets no argument at all, while the history window gets one empty argument.
    // The two are different lists and compare as such.
    const std::vector<Opened> want = {{"KIRIM_SMS_KONTAK", {"1"}},
                                      {"KIRIM_SMS_KONTAK", {"1"}},
                                      {"KIRIM_SMS_EXCEL_FORMAT_BEBAS", {"1"}},
                                      {"PENCARIAN_SMS", {}},
                                      {"SEJARAH_SMS_KONTAK", {""}}};
    EXPECT_EQ(opened_, want);

    // Button tasks press their button once the click has ended.
    opened_.clear();
    panel->taskButton(19)->click();
    panel->taskButton(20)->click();
    panel->taskButton(10)->click();
    // Nothing has been opened yet, because the button press is queued until control is back in the
    // event loop. Pressing directly inside the click handler would fail here.
    EXPECT_TRUE(opened_.empty());
    QCoreApplication::processEvents();
    // Only two windows for three clicks: task 10 leads to the page for a new contact instead of a
    // window, which the check of the current page covers.
    const std::vector<Opened> pressed = {{"ABOUT_PROGRAM", {"1"}}, {"STATUS_MODEM_BROADCAST_16", {"1"}}};
    EXPECT_EQ(opened_, pressed);
    EXPECT_EQ(w->sheet()->currentWidget()->objectName(), "TAB_KONTAK_BARU_EDIT");
}

// --- Commands that open windows --------------------------------------------------------------

TEST_F(MainCommands, EveryItemAndButtonReachesItsWindowWithItsArguments) {
    // One row is stored per cache, each with its own id, so an argument such as 41 or 15 shows
    // which list a command took its row from. The rows are stored before the window is built.
    KONTAK_LIST_TPS k;
    k.ID_KONTAK = 41;
    k.NAMA_KONTAK = "Budi";
    k.NO_HANDPHONE = "+62811";
    add(CacheKind::Kontak, k);
    GRUP_LIST_TPS g;
    g.ID_GRUP = 7;
    g.NAMA_GRUP = "Guru";
    add(CacheKind::Grup, g);
    INBOX_LIST_TPS in;
    in.ID_INBOX = 15;
    in.NO_HANDPHONE = "+62812";
    add(CacheKind::Inbox, in);
    SENT_LIST_TPS s;
    s.ID_SENT = 16;
    add(CacheKind::Sent, s);
    SPAM_LIST_TPS sp;
    sp.ID = 17;
    add(CacheKind::Spam, sp);
    SENT_JADWAL_LIST_TPS j;
    j.ID_SENT_JADWAL = 18;
    add(CacheKind::SentJadwal, j);
    auto w = window();

    const QStringList one = {"1"};
    // Label of the action and the one window request it must make. Most windows take the single
    // argument "1"; row commands carry the id of the current row, and the delete-all commands
    // carry the title and the kind to delete. The test selects no row itself, so the lists have to
    // start with a current one.
    const std::vector<std::pair<const char*, Opened>> cases = {
        {"FILEPANDUANKONEKSIMODEM", {"WIZARD_KONEKSI_MODEM", one}},
        {"FILEUSSD", {"USSD", {""}}},
        {"FILEPANDUANIMPORTKONTAK", {"IMPORT_KONTAK_WIZARD", one}},
        {"FILEEXPORTDATA", {"EXPORT_WIZARD", one}},
        {"FILEPANDUANIMPORSMS", {"IMPORT_SMS_WIZARD", one}},
        {"FILEKONFIGURASIMODEM", {"KONFIGURASI_MODEM", one}},
        {"FILEKONFIGURASI", {"KONFIGURASI", one}},
        {"FILESETINGAUTOREPLY", {"SETING_AUTO_REPLY", one}},
        {"FILESETINGAUTOFORWARD", {"SETING_AUTO_FORWARD", one}},
        {"FILESETINGAUTORESPOND", {"SETING_AUTO_RESPOND", one}},
        {"FILESETINGSMSSPAM", {"SETING_SMS_SPAM", one}},
        {"FILESETINGPENDAFTARANOTOMATISREG", {"SETING_REG", one}},
        {"FILESETINGPREFIXNOMOR", {"SETING_PREFIX", one}},
        {"FILESETINGSMSMASKING", {"KONFIGURASI_AKUN_MASKING", one}},
        {"PROGRAMBACKUPDATABASE", {"BACKUP", one}},
        {"PROGRAMRESTOREDATABASE", {"RESTORE_BACKUP", one}},
        {"PROGRAM_TENTANG_PROGRAM", {"ABOUT_PROGRAM", one}},
        {"MENU_LAPORAN_STOK_JORB_SANEK", {"TM_JORB_SANEK_LAPORAN_STOK", one}},
        {"TAILOR_MADE_SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", {"SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", one}},
        {"TAILOR_MADE_SETING_AUTO_FORWARD_SERVER", {"SETING_TM_AF_SERVER", one}},
        {"CETAK_KONTAK", {"CETAK_KONTAK", one}},
        {"GRUP_CETAK", {"CETAK_KONTAK", one}},
        {"KONTAK_SEJARAH_SMS", {"SEJARAH_SMS_KONTAK", {"41"}}},
        {"KONTAK_BROWSE_ULTAH", {"BROWSE_ULTAH", {}}},
        {"GRUP_KONTAK", {"GRUP_KONTAK", {"7", "Guru"}}},
        {"GRUP_COPY", {"COPY_MOVE_GRUP_KONTAK", {}}},
        {"CETAK_INBOX", {"CETAK_INBOX", {"1", "15"}}},
        {"CETAK_SENT", {"CETAK_SENT", {"1", "16"}}},
        {"CETAK_SPAM", {"CETAK_SPAM", {"1", "17"}}},
        {"SAPAAN", {"UPDATE_SAPAAN", {}}},
        {"KOTA", {"UPDATE_KOTA", {}}},
        {"PROPINSI", {"UPDATE_PROPINSI", {}}},
        {"BUTTON_INFORMATION", {"ABOUT_PROGRAM", one}},
        {"BUTTON_STATUS_MODEM", {"STATUS_MODEM_BROADCAST_16", one}},
        {"TEMPLATE_BARU", {"UPDATE_DIALOG_TEMPLATE", {"0", "0"}}},
        {"SENT_JADWAL_BARU", {"UPDATE_SMS_TERJADWAL", {"0", ""}}},
        {"SENT_JADWAL_EDIT", {"UPDATE_SMS_TERJADWAL", {"1", "18"}}},
        {"KONTAK_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua Kontak", "kontak"}}},
        {"INBOX_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS Masuk(Inbox)", "inbox"}}},
        {"SENT_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS Terkirim(Sent)", "sent"}}},
        {"DRAFT_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS Sementara(Draft)", "draft"}}},
        {"TEMPLATE_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua isi Template", "template"}}},
        {"SENT_JADWAL_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS Terjadwal", "sentjadwal"}}},
        {"SPAM_HAPUS_SEMUA", {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS SPAM", "spam"}}},
    };
    // With "T" the delete-all commands open their confirmation without asking for the password;
    // "Y" would put the prompt in between.
    glo::FLAG_PASSWORD_HAPUS_SMS.set("T");
    for (const auto& [label, want] : cases) {
        opened_.clear();
        QAction* a = w->action(label);
        // Asserted with the label in the output, since a missing action would otherwise crash at
        // the trigger without naming the entry.
        ASSERT_NE(a, nullptr) << label;
        a->trigger();
        // Exactly one request per trigger, so a command wired twice fails as surely as one not
        // wired at all. The list is emptied at the top of each round for this count.
        ASSERT_EQ(opened_.size(), 1u) << label;
        EXPECT_EQ(opened_[0], want) << label;
    }

    // Without a selected row the row commands do nothing.
    for (ListKind kind : {ListKind::Kontak, ListKind::Grup, ListKind::SentJadwal})
        w->listPage(kind)->list()->setCurrentIndex({});
    opened_.clear();
    for (const char* label : {"KONTAK_SEJARAH_SMS", "GRUP_KONTAK", "SENT_JADWAL_EDIT", "TEMPLATE_EDIT", "KONTAK_SMS"})
        w->action(label)->trigger();
    EXPECT_TRUE(opened_.empty());

    // Every button of the list pages carries its command's action and a caption.
    for (QToolButton* b : w->findChildren<QToolButton*>()) {
        // Tool buttons without a default action are not command buttons, so they have no label to
        // compare.
        if (!b->defaultAction()) continue;
        EXPECT_EQ(b->defaultAction()->objectName(), b->objectName());
        EXPECT_FALSE(b->text().trimmed().isEmpty()) << b->objectName().toStdString();
    }
}

TEST_F(MainCommands, StandInsSayTheFeatureIsMissingAndARegisteredWindowIsRaisedOnTheSecondCall) {
    registerPendingWindows();
    // Every window is built now: a stand-in of the test's own (no library started here).
    registerPendingWindow(102, QStringLiteral("IMPORT_SMS_WIZARD"));
    int made = 0;
    // The number is the same one that `IS_RUNNING_WINDOW` is asked about below. The factory counts
    // its calls, which tells building a second window from raising the first.
    registerWindow(39, "KONFIGURASI_MODEM", [&](const QStringList& args) {
        EXPECT_EQ(args, QStringList({"1"}));
        ++made;
        return new QWidget;
    });
    // Built without hooks, unlike in the other tests, so a trigger goes through the real window
    // registry.
    auto w = std::make_unique<MainWindow>(std::function<void()>{});
    w->action("FILEKONFIGURASIMODEM")->trigger();
    w->action("FILEKONFIGURASIMODEM")->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_NE(IS_RUNNING_WINDOW(39), 0);
    // Closes the window opened above but leaves the main window and the menus alone.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w.get() && top->isVisible() && !top->inherits("QMenu")) top->close();
    // Qt holds back deferred deletes until an event loop handles them, and none runs here, so they
    // are sent by hand before the next window is tried.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w->action("FILEPANDUANIMPORSMS")->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Tavo-SMS");
    EXPECT_EQ(boxes_[0].message, "Panduan Impor SMS\r\nFitur ini belum tersedia.");
    EXPECT_EQ(IS_RUNNING_WINDOW(102), 0);
}

TEST_F(MainCommands, ToolMenuLogAndWebItemsOpenTheirProgramsAndAddresses) {
    std::vector<QString> programs;
    // Both starters write into the same vector, so the folder item may use either the program or
    // the address route and still count once.
    setDesktopToolStarters(
        [&](const QString& program, const QStringList&) {
            programs.push_back(program);
            return true;
        },
        [&](const QUrl& url) {
            programs.push_back(url.toString());
            return true;
        });
    // Points the folder item at a directory that exists for the length of the test.
    glo::ROOT_USER_APPDATA.set(dir_.path());
    auto w = window();
    w->action("TOOLFOLDERAPPDATA")->trigger();
    EXPECT_EQ(programs.size(), 1u);
    // Takes the starters out again while `programs` is still alive, because both lambdas hold a
    // reference to this local.
    setDesktopToolStarters({}, {});

    // The two trailing blanks must be trimmed before the path becomes an address: the expected one
    // ends in ".txt". The name alone matters, since the log file is never created.
    glo::LOG.set(dir_.filePath("2024-01-01.txt") + "  ");
    w->action("PROGRAM_LOG_PROGRAM")->trigger();
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_EQ(urls_[0], QUrl::fromLocalFile(dir_.filePath("2024-01-01.txt")));

    // Addresses of the installation's INI; none set says so.
    QFile::remove(programIniPath());
    w->action("PROGRAM_WEBSITE")->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].message.startsWith("Website\r\nAlamat web belum diatur")) << qPrintable(boxes_[0].message);
    // The folder of the INI may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(programIniPath()).path());
    {
        // The inner block closes the file, and so flushes it, before any action reads the
        // addresses.
        QFile ini(programIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[installation]\nurl_manual=https://manual.example/\nurl_website=https://web.example/\n"
                  "url_feedback=https://web.example/saran\nurl_masking_login=https://login.example/\n");
    }
    urls_.clear();
    // The button and the menu item for the website share one INI key, so four triggers give three
    // different addresses with the website listed twice.
    for (const char* label : {"PROGRAM_DOKUMENTASI_PENGGUNAAN_OFFLINE", "PROGRAM_WEBSITE", "PROGRAM_KRITIK_DAN_SARAN",
                              "BUTTON_GOTO_WEBSITE"})
        w->action(label)->trigger();
    const std::vector<QUrl> want = {QUrl("https://manual.example/"), QUrl("https://web.example/"),
                                    QUrl("https://web.example/saran"), QUrl("https://web.example/")};
    EXPECT_EQ(urls_, want);

    // The masking web login by the provider label.
    urls_.clear();
    boxes_.clear();
    // The blanks around the name must not prevent the match. This provider uses the login address
    // from the INI, while the next one gets its address from the gateway; the third is unknown and
    // leads to the message.
    glom::MASKING_PROVIDER.set(" Skomira ");
    w->action("BUTTON_LOGIN_WEBSITE_MASKING")->trigger();
    glom::MASKING_PROVIDER.set("Web2SMS");
    w->action("BUTTON_LOGIN_WEBSITE_MASKING")->trigger();
    glom::MASKING_PROVIDER.set("Lain");
    w->action("BUTTON_LOGIN_WEBSITE_MASKING")->trigger();
    // Three clicks, two addresses and one box: the unknown provider opens nothing.
    ASSERT_EQ(urls_.size(), 2u);
    EXPECT_EQ(urls_[0], QUrl("https://login.example/"));
    EXPECT_EQ(urls_[1].toString(), mask::gatewayAddress(mask::Gateway::Web2Sms) + "/web2sms/");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].message,
              "Anda belum memiliki akun SMS Masking.\r\nSeting akun terdapat pada menu File / Seting SMS Masking.");
    // Removed again, because the INI path is not tied to this test and a later one would find
    // these addresses.
    QFile::remove(programIniPath());
}

// --- Deletes behind the password ----------------------------------------------------------------

TEST_F(MainCommands, DeletesNeedingThePasswordNeverRunWithoutItsPrompt) {
    // At this point no real password prompt is registered under its number. A prompt that cannot
    // be shown has to count as a refusal, so neither of the two deletes may open its confirmation.
    registerPendingWindows();
    glo::FLAG_PASSWORD_HAPUS_SMS.set("Y");
    auto w = window();
    for (const char* label : {"INBOX_HAPUS_SEMUA", "SPAM_HAPUS_SEMUA"}) w->action(label)->trigger();
    EXPECT_TRUE(opened_.empty());
    // The contacts and schedules ask no password.
    w->action("KONTAK_HAPUS_SEMUA")->trigger();
    w->action("SENT_JADWAL_HAPUS_SEMUA")->trigger();
    EXPECT_EQ(opened_.size(), 2u);

    // With a prompt: its answer decides, and it is asked even with the window already open.
    int asked = 0;
    // Captured by reference, so changing it later changes what the already registered prompt
    // returns: 0 refuses, 1 accepts.
    long answer = 0;
    registerModalWindow(88, "PASSWORD_HAPUS_SMS", [&](const QStringList&) {
        ++asked;
        return answer;
    });
    opened_.clear();
    // Refused first and accepted second. The prompt must be asked both times, so an earlier answer
    // is not remembered in either direction.
    w->action("DRAFT_HAPUS_SEMUA")->trigger();
    EXPECT_TRUE(opened_.empty());
    answer = 1;
    w->action("DRAFT_HAPUS_SEMUA")->trigger();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(opened_.size(), 1u);
    // The third argument names what is to be deleted. `value()` gives an empty string when the
    // list is too short, so a missing argument fails the comparison instead of the index.
    EXPECT_EQ(opened_[0].args.value(2), "draft");
    // This flag is global and neither SetUp nor TearDown touches it, so the test switches the
    // password off again itself.
    glo::FLAG_PASSWORD_HAPUS_SMS.set("T");
}

// --- Outbox ------------------------------------------------------------------------------------

TEST_F(MainCommands, OutboxSwitchStopsAndRunsSendingAndTidakChangesNothing) {
    // The sending flags are set before the window is built, so the button has to pick up the
    // running state and start as " Stop".
    glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 1;
    for (int m = 1; m <= glo::MAX_MODEM; ++m) glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m] = 1;
    // Puts one id each into the buffers of modems 1 and 3. The first free slot is slot 1, which is
    // where 501 is read back below; stopping must later empty both.
    ASSERT_EQ(SET_ID_OUTBOX_TO_MODEM(1, 501, 0, "51010"), 1);
    ASSERT_EQ(SET_ID_OUTBOX_TO_MODEM(3, 502, 0, "51011"), 1);
    auto w = window();
    QToolButton* b = w->outboxEngineButton();
    QAction* a = w->action("OUTBOX_ENGINE");
    EXPECT_EQ(a->text(), " Stop");
    EXPECT_EQ(b->toolTip(), "Outbox Aktif. Siap untuk mengirim SMS.\r\nTekan untuk menghentikan pengiriman(STOP).");

    // Answers count from 1 in the order of the button string, so in "&Ya|&Tidak" 1 confirms and 2
    // declines.
    answers_ = {2};  // "Tidak"
    b->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].buttons, "&Ya|&Tidak");
    EXPECT_TRUE(boxes_[0].message.startsWith("Saat ini status Outbox sedang aktif untuk mengirim SMS."));
    EXPECT_EQ(a->text(), " Stop");
    // After declining, the buffered id is still in its slot. Clearing the buffers before asking
    // would lose it.
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 501);
    EXPECT_EQ(glo::FLAG_TOMBOL_OUTBOX_ENGINE.load(), 1);

    answers_ = {1};
    // Lowered first, so the 1 read after the click shows that stopping asked for a new status bar.
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 0;
    b->click();
    EXPECT_EQ(a->text(), " Run");
    EXPECT_EQ(b->toolTip(), "Outbox tidak aktif. SMS tidak dikirim.\r\nTekan RUN untuk mengaktifkan.");
    EXPECT_EQ(glo::FLAG_TOMBOL_OUTBOX_ENGINE.load(), 0);
    EXPECT_EQ(glom::FLAG_AUTO_SEND_OUTBOX_MASKING.load(), 0);
    EXPECT_EQ(glo::FLAG_LEFT_STATUSBAR_REFRESH.load(), 1);
    // Modems and slots both count from 1. All modems are checked, not just the two that were
    // filled, because stopping must leave each one switched off, marked as empty and without a
    // leftover id or network code.
    for (int m = 1; m <= glo::MAX_MODEM; ++m) {
        EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m].load(), 0) << m;
        EXPECT_EQ(glo::FLAG_BUFFER_ID_OUTBOX_KOSONG[m].load(), 1) << m;
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(ARR_MODEM_OUTBOX(m, slot), 0);
            EXPECT_EQ(ARR_MODEM_OUTBOX_MCC(m, slot), "");
        }
    }

    // Run asks nothing; in English the tooltip is the English one.
    boxes_.clear();
    // Changed while the window is open: the next click must choose the tooltip by the language at
    // that moment, not by the one at start.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    // No answer is queued, so a question at this point would be recorded and break the check for
    // no boxes.
    b->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(a->text(), " Stop");
    EXPECT_EQ(b->toolTip(), "Outbox is active. If you want to stop sending SMS, press this button.");
    EXPECT_EQ(glo::FLAG_TOMBOL_OUTBOX_ENGINE.load(), 1);
    EXPECT_EQ(glom::FLAG_AUTO_SEND_OUTBOX_MASKING.load(), 1);
    for (int m = 1; m <= glo::MAX_MODEM; ++m) EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m].load(), 1) << m;
    // Stopping asks in English too, and the first button is again the confirming one.
    answers_ = {1};
    b->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].buttons, "&Yes|&No");
    EXPECT_EQ(b->toolTip(), "Outbox is not active. If you want to send SMS, press this button.");
}

TEST_F(MainCommands, OutboxPopupsOpenTheModemWindowsAndTheDeleteAllIsIgnoredDuringOne) {
    auto w = window();
    // The choice is read when the popup is called, so it is set before each trigger and stays in
    // force until changed.
    popupChoice_ = "pindah_sms";
    w->action("OUTBOX_SOLUSI")->trigger();
    popupChoice_ = "hapus_by_modem";
    w->action("OUTBOX_HAPUS_SEMUA")->trigger();
    popupChoice_ = "hapus_all";
    // Acts as a delete that is still under way. The same choice is ignored while the flag is 1 and
    // opens the confirmation once it is back at 0, so the expected list holds it only once.
    glo::FLAG_HAPUS_OUTBOX_ALL = 1;
    w->action("OUTBOX_HAPUS_SEMUA")->trigger();
    glo::FLAG_HAPUS_OUTBOX_ALL = 0;
    w->action("OUTBOX_HAPUS_SEMUA")->trigger();
    // An empty choice means the popup was closed, and neither menu may open anything then.
    popupChoice_ = "";
    w->action("OUTBOX_HAPUS_SEMUA")->trigger();
    w->action("OUTBOX_SOLUSI")->trigger();
    const std::vector<Opened> want = {
        {"MOVE_SMS_OUTBOX_MODEM", {"1"}},
        {"DELETE_SMS_OUTBOX_MODEM", {"1"}},
        {"MSG_DELETE_ALL", {"1", "Konfirmasi Hapus Semua SMS Tertunda(Outbox)", "outbox"}}};
    EXPECT_EQ(opened_, want);
    // Six triggers show six popups, although only three windows were opened: the running delete
    // and the closed menus take effect after the popup, not before it.
    EXPECT_EQ(menus_.size(), 6u);
    EXPECT_TRUE(boxes_.empty());
}

// --- Masking balance ---------------------------------------------------------------------------

TEST_F(MainCommands, MaskingBalanceNoAccountABalanceATransportFailureAndAProviderError) {
    auto w = window();
    glom::MASKING_PROVIDER.set("Web2SMS");
    // A user name of blanks counts as no account even with provider and password filled in. The
    // command must stop before the wait, so no request goes out.
    glom::MASKING_USER.set("  ");
    glom::MASKING_PASSWORD.set("rahasia");
    w->action("BUTTON_CEK_SALDO_TOKEN")->trigger();
    EXPECT_TRUE(waits_.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].message, "Maaf, anda tidak memiliki akun SMS masking.\r\nSeting akun dapat anda lihat pada menu "
                                 "File / Seting SMS Masking.");

    glom::MASKING_USER.set("toko");
    struct Case {
        std::uint8_t state;
        long code;
        QString message;
    };
    // State 4 is an answered request and shows the credit. State 5 is a failed one, and the code
    // decides the text: a code built on the transport base gives the connection message, another
    // one gives the provider message with the error text looked up for it.
    const Case cases[] = {
        {4, 0,
         "Saldo token SMS Masking yang anda miliki sejumlah 12500.\r\n\r\nJika anda mengubah konfigurasi akun masking "
         "saat ini, jangan lupa untuk menekan tombol Simpan."},
        {5, mask::TRANSPORT_BASE + mask::NETERR_CONNECT,
         "Tavo-SMS tidak dapat terhubung dengan provider atau komputer belum terhubung ke internet."},
        {5, mask::CODE_MASKING_SALDO_HABIS,
         "Tavo-SMS mengalami kendala dengan provider dalam mendapatkan saldo token.\r\n\r\n" +
             GET_STRING_ERROR_MASKING(mask::CODE_MASKING_SALDO_HABIS, "Web2SMS")},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        waits_.clear();
        balanceState_ = c.state;
        balanceCode_ = c.code;
        // The blanks must be trimmed, since the message reads "sejumlah 12500." with none before
        // the full stop. The failing cases get the same text, which must not appear in their
        // messages.
        balanceText_ = " 12500 ";
        w->action("BUTTON_CEK_SALDO_TOKEN")->trigger();
        ASSERT_EQ(waits_.size(), 1u);
        EXPECT_TRUE(waits_[0].startsWith("Tavo-SMS sedang mengecek koneksi internet"));
        // The click has to copy the account into the temporary globals that go with the request.
        EXPECT_EQ(glom::MASKING_USER_TMP.get(), "toko");
        EXPECT_EQ(glom::MASKING_PROVIDER_TMP.get(), "Web2SMS");
        ASSERT_EQ(boxes_.size(), 1u) << c.code;
        EXPECT_EQ(boxes_[0].message, c.message);
        // The recorded wait left 4 or 5 here; the next case must start from the same 0 that
        // TearDown leaves for the next test.
        glom::STATUS_REQUEST_BALANCE = 0;
    }
}

// --- Hand-over ---------------------------------------------------------------------------------

TEST_F(MainCommands, HandOverStartsFromEmptyGlobalsAndFillsTheFieldsOfItsRow) {
    // Each row gets its own id, number and text, so a field left over from the command before, or
    // taken from the wrong list, shows as a wrong value. The commands run one after the other
    // without a reset between them, which is what tests the clearing.
    KONTAK_LIST_TPS k;
    k.ID_KONTAK = 3;
    k.NO_HANDPHONE = "+62811111";
    add(CacheKind::Kontak, k);
    SENT_LIST_TPS s;
    s.ID_SENT = 9;
    s.NO_HANDPHONE = "+62822222";
    s.PESAN_SMS = "Terkirim";
    s.ID_HARDWARE = 2;
    add(CacheKind::Sent, s);
    INBOX_LIST_TPS in;
    in.ID_INBOX = 5;
    in.NO_HANDPHONE = "+62833333";
    in.PESAN_SMS = "Masuk";
    in.ID_HARDWARE = 4;
    add(CacheKind::Inbox, in);
    DRAFT_LIST_TPS d;
    d.ID_DRAFT = 6;
    d.NO_HANDPHONE = "+62844444";
    d.PESAN_SMS = "Draf kilat";
    d.FLAG_FLASH_SMS = 1;
    d.ID_HARDWARE = 9903;
    add(CacheKind::Draft, d);
    SPAM_LIST_TPS sp;
    sp.ID = 8;
    sp.NO_HANDPHONE = "+62855555";
    sp.PESAN_SMS = "Promo";
    add(CacheKind::Spam, sp);
    SENT_JADWAL_LIST_TPS j;
    j.ID_SENT_JADWAL = 12;
    // This is the kind of schedule for which the last step of the test expects no window and no
    // change to the hand-over.
    j.FLAG_KIRIM = "massal";
    add(CacheKind::SentJadwal, j);
    auto w = window();

    w->action("KONTAK_SMS")->trigger();
    // The snapshot is a copy, so it is taken again after each command; an old one would still show
    // the values of the command before.
    ComposeHandover h = composeHandoverSnapshot();
    EXPECT_EQ(h.NO_HANDPHONE, "+62811111");
    EXPECT_EQ(h.FROM, 6);

    w->action("SENT_FORWARD")->trigger();
    h = composeHandoverSnapshot();
    EXPECT_EQ(h.NO_HANDPHONE, "+62822222");
    // `FROM` tells the compose window which command filled the hand-over: here 6 for a contact, 2
    // for sent, 4 for a draft and 8 for spam, with 0 where none is given.
    EXPECT_EQ(h.FROM, 2);
    EXPECT_EQ(h.ID, 9);
    EXPECT_EQ(h.PESAN, "Terkirim");
    EXPECT_EQ(h.ID_HARDWARE, 2);
    EXPECT_EQ(h.REFERENSI, "S");

    // An inbox forward carries no number (not the sent row's one) and no "from".
    w->action("INBOX_FORWARD")->trigger();
    h = composeHandoverSnapshot();
    EXPECT_EQ(h.NO_HANDPHONE, "");
    EXPECT_EQ(h.FROM, 0);
    EXPECT_EQ(h.ID, 5);
    EXPECT_EQ(h.PESAN, "Masuk");
    EXPECT_EQ(h.ID_HARDWARE, 4);
    EXPECT_EQ(h.REFERENSI, "I");

    // Sending a draft keeps its number and flash flag but carries no reference letter, and it
    // opens the plain compose window, not the forward one.
    w->action("DRAFT_KIRIM")->trigger();
    h = composeHandoverSnapshot();
    EXPECT_EQ(h.FLAG_FLASH, 1);
    EXPECT_EQ(h.FROM, 4);
    EXPECT_EQ(h.NO_HANDPHONE, "+62844444");
    // The hardware id is passed on just as the row holds it, even far above the small numbers of
    // the other rows.
    EXPECT_EQ(h.ID_HARDWARE, 9903);
    EXPECT_EQ(h.REFERENSI, "");

    w->action("SPAM_FORWARD")->trigger();
    h = composeHandoverSnapshot();
    // Both values are 8 for different reasons: `FROM` is fixed for this command, `ID` is the id of
    // the stored row. Changing the row above changes only the second.
    EXPECT_EQ(h.FROM, 8);
    EXPECT_EQ(h.ID, 8);
    EXPECT_EQ(h.PESAN, "Promo");
    // The draft before left this at 1, so the 0 shows that the hand-over was emptied first.
    EXPECT_EQ(h.FLAG_FLASH, 0);
    EXPECT_EQ(h.REFERENSI, "M");

    // No group was stored, so this command works without a current row and hands over nothing but
    // cleared fields.
    w->action("GRUP_SMS")->trigger();
    h = composeHandoverSnapshot();
    EXPECT_EQ(h.PESAN, "");
    EXPECT_EQ(h.FROM, 0);

    const std::vector<Opened> want = {{"KIRIM_SMS_KONTAK", {"1"}},         {"KIRIM_SMS_KONTAK_FORWARD", {"1"}},
                                      {"KIRIM_SMS_KONTAK_FORWARD", {"1"}}, {"KIRIM_SMS_KONTAK", {"1"}},
                                      {"KIRIM_SMS_KONTAK_FORWARD", {"1"}}, {"KIRIM_SMS_GRUP", {"1"}}};
    EXPECT_EQ(opened_, want);

    // "Kirim sekarang" on a number-range schedule does nothing.
    opened_.clear();
    // Planted so that a command which empties the hand-over before looking at the kind of schedule
    // would be caught.
    glo::TEMPSMS_PESAN.set("tetap");
    w->action("SENT_JADWAL_KIRIM")->trigger();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(glo::TEMPSMS_PESAN.get(), "tetap");
}

}  // namespace
}  // namespace tavo

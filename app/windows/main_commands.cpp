// The main window's commands: menu items, list buttons, hidden buttons and the task panel.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QRandomGenerator>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/windows/list_page.h"
#include "app/windows/list_refresh.h"
#include "app/windows/main_window.h"
#include "app/windows/task_panel.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "common/glo_compose.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_scheduler.h"
#include "common/glo_settings.h"
#include "common/ini_file.h"
#include "database/cache_store.h"
#include "database/lookup_kontak.h"
#include "database/rows_draft.h"
#include "database/rows_message.h"
#include "masking/mask.h"
#include "services/desktop_tools.h"
#include "services/ulk.h"
#include "utility/report_layout.h"
#include "utility/windows/print_window.h"
#include "utility/small_services.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Turns each click in the main window into a call looked up by the control's name. buildCommands
// fills the table commands_, and runCommand finds the label there and runs what it holds, so
// menus, buttons and the task panel share one path. Most row commands read the current row of a
// list page, stop when there is none, and then open a window or call a row operation. Composing
// goes through global hand-over values, which must be cleared and filled before the compose window
// opens. Hooks, where set, take the place of real windows, menus, links and the balance wait.
const QString CAPTION = QStringLiteral("Tavo-SMS");
const QString ONE = QStringLiteral("1");

QString idText(qint64 id) { return QString::number(id); }

void clearHandover() { clearComposeHandover(); }

// One row per button that empties a list. The control is the command label, the key tells the
// confirmation window which list is meant, and the caption serves both as window title and as
// argument.
struct DeleteAll {
    const char* control;
    const char* key;
    const char* caption;
    bool password;
};
// Contacts and schedules go straight to the confirmation. The others first pass deletePasswordOk,
// which asks only when the password setting is on. Emptying the outbox is not a row here, because
// outboxDelete offers it through a menu.
const DeleteAll DELETE_ALL[] = {
    {"KONTAK_HAPUS_SEMUA", "kontak", "Konfirmasi Hapus Semua Kontak", false},
    {"INBOX_HAPUS_SEMUA", "inbox", "Konfirmasi Hapus Semua SMS Masuk(Inbox)", true},
    {"SENT_HAPUS_SEMUA", "sent", "Konfirmasi Hapus Semua SMS Terkirim(Sent)", true},
    {"DRAFT_HAPUS_SEMUA", "draft", "Konfirmasi Hapus Semua SMS Sementara(Draft)", true},
    {"TEMPLATE_HAPUS_SEMUA", "template", "Konfirmasi Hapus Semua isi Template", true},
    {"SENT_JADWAL_HAPUS_SEMUA", "sentjadwal", "Konfirmasi Hapus Semua SMS Terjadwal", false},
    {"SPAM_HAPUS_SEMUA", "spam", "Konfirmasi Hapus Semua SMS SPAM", true},
};

// Controls that open a window with fixed arguments.
struct OpenRow {
    // Used twice: as the key in commands_ and as the name under which action() finds the caption.
    const char* control;
    const char* window;
    // The count matters as well as the content: {} passes no argument, {QString()} passes one
    // empty argument.
    QStringList args;
};
const std::vector<OpenRow>& openRows() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Two controls may open the same window, as CETAK_KONTAK and GRUP_CETAK do, but a
    // control name must occur once, since a later entry replaces an earlier one in commands_.
    static const std::vector<OpenRow> rows = {
        {"FILEPANDUANKONEKSIMODEM", "WIZARD_KONEKSI_MODEM", {ONE}},
        {"FILEUSSD", "USSD", {QString()}},
        {"FILEPANDUANIMPORTKONTAK", "IMPORT_KONTAK_WIZARD", {ONE}},
        {"FILEEXPORTDATA", "EXPORT_WIZARD", {ONE}},
        {"FILEPANDUANIMPORSMS", "IMPORT_SMS_WIZARD", {ONE}},
        {"FILEKONFIGURASIMODEM", "KONFIGURASI_MODEM", {ONE}},
        {"FILEKONFIGURASI", "KONFIGURASI", {ONE}},
        {"FILESETINGAUTOREPLY", "SETING_AUTO_REPLY", {ONE}},
        {"FILESETINGAUTOFORWARD", "SETING_AUTO_FORWARD", {ONE}},
        {"FILESETINGAUTORESPOND", "SETING_AUTO_RESPOND", {ONE}},
        {"FILESETINGSMSSPAM", "SETING_SMS_SPAM", {ONE}},
        {"FILESETINGPENDAFTARANOTOMATISREG", "SETING_REG", {ONE}},
        {"FILESETINGPREFIXNOMOR", "SETING_PREFIX", {ONE}},
        {"FILESETINGSMSMASKING", "KONFIGURASI_AKUN_MASKING", {ONE}},
        {"PROGRAMBACKUPDATABASE", "BACKUP", {ONE}},
        {"PROGRAMRESTOREDATABASE", "RESTORE_BACKUP", {ONE}},
        {"PROGRAM_TENTANG_PROGRAM", "ABOUT_PROGRAM", {ONE}},
        {"MENU_LAPORAN_STOK_JORB_SANEK", "TM_JORB_SANEK_LAPORAN_STOK", {ONE}},
        {"TAILOR_MADE_SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", "SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN", {ONE}},
        {"TAILOR_MADE_SETING_AUTO_FORWARD_SERVER", "SETING_TM_AF_SERVER", {ONE}},
        {"CETAK_KONTAK", "CETAK_KONTAK", {ONE}},
        {"GRUP_CETAK", "CETAK_KONTAK", {ONE}},
        {"KONTAK_BROWSE_ULTAH", "BROWSE_ULTAH", {}},
        {"GRUP_COPY", "COPY_MOVE_GRUP_KONTAK", {}},
        {"SAPAAN", "UPDATE_SAPAAN", {}},
        {"KOTA", "UPDATE_KOTA", {}},
        {"PROPINSI", "UPDATE_PROPINSI", {}},
        {"BUTTON_INFORMATION", "ABOUT_PROGRAM", {ONE}},
        {"BUTTON_STATUS_MODEM", "STATUS_MODEM_BROADCAST_16", {ONE}},
        {"SENT_JADWAL_BARU", "UPDATE_SMS_TERJADWAL", {QStringLiteral("0"), QString()}},
    };
    return rows;
}

// The names follow the state of the outbox, not the caption of the button: the RUN texts show
// while it is sending and the button reads Stop. They go through QLatin1String, so they must stay
// within Latin-1.
const char* const TOOLTIP_RUN_ID = "Outbox Aktif. Siap untuk mengirim SMS.\r\nTekan untuk menghentikan pengiriman(STOP).";
const char* const TOOLTIP_RUN_EN = "Outbox is active. If you want to stop sending SMS, press this button.";
const char* const TOOLTIP_STOP_ID = "Outbox tidak aktif. SMS tidak dikirim.\r\nTekan RUN untuk mengaktifkan.";
const char* const TOOLTIP_STOP_EN = "Outbox is not active. If you want to send SMS, press this button.";

}  // namespace

// Resets the values set one by one here in addition to what CLEAR_GLO_TEMP_SMS covers. A new
// hand-over global needs its reset in one of the two places, or a later compose window would see
// the value of an earlier one.
void clearComposeHandover() {
    CLEAR_GLO_TEMP_SMS();
    glo::TEMPSMS_ID_HARDWARE.set(QString());
    glo::TEMPSMS_REFERENSI.set(QString());
    glo::TEMPSMS_FLAG_INTERVAL_SENT_JADWAL = 0;
}

// Replaces the whole set at once. A hook left empty falls back to the real behaviour, so a caller
// can override a single one.
void MainWindow::setHooks(MainWindowHooks hooks) { hooks_ = std::move(hooks); }

// Every window opened by these commands passes through here, except the password prompt, which
// needs an answer and calls runModalWindow itself.
bool MainWindow::open(const QString& name, const QStringList& args, const QString& caption) {
    if (hooks_.openWindow) return hooks_.openWindow(name, args, caption);
    return openWindow(name, args, caption);
}

bool MainWindow::openUrl(const QUrl& url) {
    if (hooks_.openUrl) return hooks_.openUrl(url);
    return QDesktopServices::openUrl(url);
}

// Returns the object name of the chosen entry, or an empty string when the menu is dismissed.
// Entries therefore need object names that match the callers' comparisons, such as "hapus_all";
// the visible text plays no part.
QString MainWindow::choose(QMenu* menu) {
    if (hooks_.popup) return hooks_.popup(menu);
    QWidget* anchor = QApplication::focusWidget();
    // Opens the menu at the lower left corner of the focused widget, normally the button just
    // pressed, or at the mouse pointer when nothing has the focus.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    QAction* chosen = menu->exec(at);
    return chosen ? chosen->objectName() : QString();
}

// Must run before the first runCommand, which finds nothing in an empty table. Labels are unique
// keys: registering one again silently replaces the earlier command.
void MainWindow::buildCommands() {
    for (const OpenRow& r : openRows()) {
        const QString window = QLatin1String(r.window);
        const QString label = QLatin1String(r.control);
        const QStringList args = r.args;
        // Name, arguments and label are captured by value because the command runs long after the
        // loop has ended. The caption is read from the action at click time, so it follows a
        // changed menu text, and its mnemonic mark is dropped: "&Backup" becomes "Backup".
        commands_[label] = [this, window, args, label] {
            QAction* a = action(label);
            QString caption = a ? a->text() : label;
            caption.remove(QLatin1Char('&'));
            open(window, args, caption);
        };
    }
    for (const DeleteAll& d : DELETE_ALL) {
        const QString label = QLatin1String(d.control);
        // The row is copied into the command; its pointers refer to string literals, which live as
        // long as the program.
        commands_[label] = [this, d] {
            deleteAll(QString::fromUtf8(d.caption), QLatin1String(d.key), d.password, QString::fromUtf8(d.caption));
        };
    }
    auto cmd = [this](const char* label, std::function<void()> f) { commands_[QLatin1String(label)] = std::move(f); };

    cmd("KELUAR", [this] { close(); });
    cmd("PROGRAMKUNCIPROGRAMLOCK", [this] { lockProgram(); });
    cmd("PROGRAM_LOG_PROGRAM", [this] {
        const QString log = glo::LOG.get().trimmed();
        if (!log.isEmpty()) openUrl(QUrl::fromLocalFile(log));
    });
    cmd("PROGRAM_DOKUMENTASI_PENGGUNAAN_OFFLINE",
        [this] { openInstallationUrl(QStringLiteral("url_manual"), QStringLiteral("Dokumentasi Penggunaan")); });
    cmd("PROGRAM_WEBSITE", [this] { openInstallationUrl(QStringLiteral("url_website"), QStringLiteral("Website")); });
    cmd("BUTTON_GOTO_WEBSITE", [this] { openInstallationUrl(QStringLiteral("url_website"), QStringLiteral("Website")); });
    cmd("PROGRAM_KRITIK_DAN_SARAN",
        [this] { openInstallationUrl(QStringLiteral("url_feedback"), QStringLiteral("Kritik Dan Saran")); });
    cmd("TOOLDEVICEMANAGER", [] { RUN_DEVICE_MANAGER(); });
    cmd("TOOLWINDOWSTASKMANAGER", [] { RUN_TASKMANAGER(); });
    cmd("TOOLPHONEANDMODEM", [] { RUN_PHONE_AND_MODEM(); });
    cmd("TOOLREGIONANDLANGUAGE", [] { RUN_REGION_AND_LANGUAGE(); });
    cmd("TOOLNOTEPAD", [] { RUN_NOTEPAD(); });
    cmd("TOOLKALKULATOR", [] { RUN_KALKULATOR(); });
    cmd("TOOLFOLDERAPPDATA", [] { RUN_FOLDER_APPDATA(); });
    cmd("BUTTON_KIRIM_SMS_INTERVAL", [] {});

    // Rows of the lists.
    cmd("KONTAK_SEJARAH_SMS", [this] {
        // An id of 0 stands for no current row, here and in the commands below.
        const qint64 id = listPage(ListKind::Kontak)->currentId();
        if (id != 0) open(QStringLiteral("SEJARAH_SMS_KONTAK"), {idText(id)}, QStringLiteral("Sejarah SMS"));
    });
    cmd("GRUP_KONTAK", [this] {
        GRUP_LIST_TPS g;
        if (!listPage(ListKind::Grup)->currentRecord(&g) || g.ID_GRUP == 0) return;
        open(QStringLiteral("GRUP_KONTAK"), {idText(g.ID_GRUP), g.NAMA_GRUP}, QStringLiteral("Anggota"));
    });
    // The three list prints pass the id without testing it, so with no current row the window
    // still opens and gets "0" as its second argument.
    cmd("CETAK_INBOX", [this] {
        open(QStringLiteral("CETAK_INBOX"), {ONE, idText(listPage(ListKind::Inbox)->currentId())}, QStringLiteral("Cetak"));
    });
    cmd("CETAK_SENT", [this] {
        open(QStringLiteral("CETAK_SENT"), {ONE, idText(listPage(ListKind::Sent)->currentId())}, QStringLiteral("Cetak"));
    });
    cmd("CETAK_SPAM", [this] {
        open(QStringLiteral("CETAK_SPAM"), {ONE, idText(listPage(ListKind::Spam)->currentId())}, QStringLiteral("Cetak"));
    });

    // Single deletes: a selected row, the delete password, one row operation.
    auto single = [this](ListKind kind, std::function<void(qint64)> del, bool focus) {
        return [this, kind, del, focus] {
            ListPage* p = listPage(kind);
            const qint64 id = p->currentId();
            if (id == 0 || !deletePasswordOk(QStringLiteral("Hapus"))) return;
            del(id);
            if (focus) focusList(kind);
        };
    };
    cmd("INBOX_HAPUS", single(ListKind::Inbox, [](qint64 id) { DELETE_INBOX(long(id)); }, false));
    cmd("SENT_HAPUS", single(ListKind::Sent, [](qint64 id) { DELETE_SENT_ITEM(long(id)); }, false));
    cmd("SPAM_HAPUS", single(ListKind::Spam, [](qint64 id) { DELETE_SPAM(long(id)); }, true));
    cmd("DRAFT_HAPUS", [this] {
        DRAFT_LIST_TPS d;
        // A draft counts as selected only when its record holds a phone number; a number of blanks
        // alone is treated as none.
        if (!listPage(ListKind::Draft)->currentRecord(&d) || d.NO_HANDPHONE.trimmed().isEmpty()) return;
        if (!deletePasswordOk(QStringLiteral("Hapus"))) return;
        DELETE_DRAFT(long(d.ID_DRAFT));
    });
    cmd("OUTBOX_HAPUS", [this] {
        // While the flag for emptying the whole outbox is set, a single delete is ignored without
        // a message. The test comes first, so no password is asked for in vain.
        if (glo::FLAG_HAPUS_OUTBOX_ALL.load() != 0) return;
        const qint64 id = listPage(ListKind::Outbox)->currentId();
        if (id == 0 || !deletePasswordOk(QStringLiteral("Hapus"))) return;
        DELETE_OUTBOX(long(id));
    });
    cmd("TEMPLATE_HAPUS", [this] { deleteTemplate(); });
    cmd("SENT_JADWAL_HAPUS", [this] { deleteSchedule(); });

    // Editors of templates and schedules: a new one each time.
    cmd("TEMPLATE_BARU", [this] {
        open(QStringLiteral("UPDATE_DIALOG_TEMPLATE"), {QStringLiteral("0"), QStringLiteral("0")}, QStringLiteral("Baru"));
        focusList(ListKind::Template);
    });
    // The first argument tells the editor its mode: "0" with id "0" for a new template, "1" with
    // the row's id for an existing one. The schedule editor follows the same pattern, with an
    // empty second argument for a new one.
    cmd("TEMPLATE_EDIT", [this] {
        const qint64 id = listPage(ListKind::Template)->currentId();
        if (id == 0) return;
        open(QStringLiteral("UPDATE_DIALOG_TEMPLATE"), {ONE, idText(id)}, QStringLiteral("Ubah"));
        focusList(ListKind::Template);
    });
    cmd("SENT_JADWAL_EDIT", [this] {
        const qint64 id = listPage(ListKind::SentJadwal)->currentId();
        if (id != 0) open(QStringLiteral("UPDATE_SMS_TERJADWAL"), {ONE, idText(id)}, QStringLiteral("Ubah"));
    });

    cmd("SPAM_COPY", [this] { spamToInbox(false); });
    cmd("SPAM_MOVE", [this] { spamToInbox(true); });
    cmd("OUTBOX_ENGINE", [this] { outboxEngine(); });
    cmd("OUTBOX_SOLUSI", [this] { outboxSolution(); });
    cmd("OUTBOX_HAPUS_SEMUA", [this] { outboxDelete(); });
    cmd("BUTTON_CEK_SALDO_TOKEN", [this] { maskingBalance(); });
    cmd("BUTTON_LOGIN_WEBSITE_MASKING", [this] { maskingWebLogin(); });
    cmd("CETAK_PENJADWALAN", [this] {
        // Asks only that some row is current; the print itself covers every schedule in the cache,
        // not just this one.
        if (listPage(ListKind::SentJadwal)->currentId() == 0) return;
        // The print runs as a command of its own once this one has ended.
        QTimer::singleShot(0, this, [this] { runCommand(QStringLiteral("BUTTON_CETAK_SMS_TERJADWAL")); });
    });
    cmd("BUTTON_CETAK_SMS_TERJADWAL", [this] { printSchedules(); });

    // These labels share handOver, which tells them apart by name. A new one needs both an entry
    // here and a branch there; without the branch the click does nothing.
    for (const char* label : {"KONTAK_SMS", "GRUP_SMS", "INBOX_REPLY", "INBOX_FORWARD", "SENT_FORWARD", "SPAM_FORWARD",
                              "DRAFT_KIRIM", "TEMPLATE_KIRIM", "SENT_JADWAL_KIRIM"}) {
        const QString l = QLatin1String(label);
        commands_[l] = [this, l] { handOver(l); };
    }
}

void MainWindow::runCommand(const QString& label) {
    // While locked only the window's close is reachable (menus, panel and pages are not).
    if (glo::FLAG_PROGRAM_LOCK.load() != 0 && label != QLatin1String("KELUAR")) return;
    // An unknown label is dropped without a message, so a misspelt control name shows up only as a
    // click with no effect.
    const auto it = commands_.find(label);
    if (it != commands_.end()) it->second();
}

// The address is looked up at each call. An empty value leads to a message naming the key to set,
// and nothing is opened.
void MainWindow::openInstallationUrl(const QString& key, const QString& caption) {
    const QString address = IniFile(programIniPath()).value(QStringLiteral("installation"), key);
    if (address.isEmpty()) {
        MESSAGEEX(caption + QStringLiteral("\r\n") +
                      tr2(QStringLiteral("Alamat web belum diatur (%1 pada bagian [installation] di tavo-sms.INI).").arg(key),
                          QStringLiteral("No web address is set (%1 in section [installation] of tavo-sms.INI).").arg(key)),
                  CAPTION, MSG_INFORMATION);
        return;
    }
    // fromUserInput adds a scheme when the address was entered without one, which a plain QUrl
    // would not do.
    openUrl(QUrl::fromUserInput(address));
}

void MainWindow::focusList(ListKind kind) { listPage(kind)->list()->setFocus(); }

// Only the exact setting "Y" asks for a password; with any other value the delete goes ahead. Once
// asked, only the answer 1 permits it, so closing the prompt without an answer refuses.
bool MainWindow::deletePasswordOk(const QString& caption) {
    if (glo::FLAG_PASSWORD_HAPUS_SMS.get() != QLatin1String("Y")) return true;
    const std::optional<long> answer = runModalWindow(QStringLiteral("PASSWORD_HAPUS_SMS"), {}, caption);
    return answer && *answer == 1;
}

// Deletes nothing itself: after the optional password it opens the confirmation window, which gets
// the key of the list. The password prompt is titled with callerCaption, while caption is the text
// handed to the confirmation.
void MainWindow::deleteAll(const QString& caption, const QString& key, bool password, const QString& callerCaption) {
    if (password && !deletePasswordOk(callerCaption)) return;
    open(QStringLiteral("MSG_DELETE_ALL"), {ONE, caption, key}, callerCaption);
}

void MainWindow::deleteTemplate() {
    const qint64 id = listPage(ListKind::Template)->currentId();
    if (id == 0 || !deletePasswordOk(QStringLiteral("Hapus"))) return;
    const QString sql = QStringLiteral("delete from template where id_template = ?");
    QString error;
    if (!dbExec(sql, {id}, &error)) {
        WRITE_LOG(QStringLiteral("Delete SMS Template Error. ") + error);
        WRITE_LOG(QStringLiteral("SQL : ") + sql);
    }
    // Set after a failed delete too, so the list is asked to reload either way; the failure itself
    // appears only in the log.
    glo::FLAG_TEMPLATE_REFRESH = 1;
    focusList(ListKind::Template);
}

void MainWindow::deleteSchedule() {
    const qint64 id = listPage(ListKind::SentJadwal)->currentId();
    if (id == 0) return;
    // Tested before the password, so the user does not type it only to be turned away because a
    // synchronisation is running.
    if (glo::FLAG_SENT_JADWAL_SINKRON_INPROSES.load() != 0) {
        MESSAGEEX(QStringLiteral("Data SMS terjadwal sedang di-sinkron. Coba sekali lagi."), CAPTION, MSG_INFORMATION);
        return;
    }
    if (!deletePasswordOk(QStringLiteral("Hapus"))) return;
    DELETE_SENT_JADWAL(long(id));
    focusList(ListKind::SentJadwal);
}

// Copy and move share all steps up to the insert; move then also removes the spam row.
void MainWindow::spamToInbox(bool move) {
    SPAM_LIST_TPS s;
    if (!listPage(ListKind::Spam)->currentRecord(&s) || s.NO_HANDPHONE.trimmed().isEmpty()) return;
    if (glo::FLAG_INBOXINPROSES.load() != 0) {
        MESSAGEEX(QStringLiteral("Proses sinkron SMS Inbox sedang berjalan. Coba lagi."), CAPTION, MSG_INFORMATION);
        return;
    }
    // The SMS goes to the inbox as received by modem 1, without modem 1's own slot.
    const long idInbox = INSERT_INBOX(InboxSms{s.NO_HANDPHONE, s.PESAN_SMS, QString(), QString()}, 1);
    // The spam row goes only when the insert gave a non-zero id. After a failed insert the SMS
    // stays in the spam list instead of being lost from both.
    if (move && idInbox != 0) DELETE_SPAM(long(s.ID));
    focusList(ListKind::Spam);
}

void MainWindow::outboxEngine() {
    const bool english = glo::isEnglish();
    // The state is read from the button's caption: " Stop" trimmed and lower-cased gives "stop",
    // and any other text counts as not running. Changing or translating the captions set below
    // would therefore also change which branch runs.
    const bool running = outboxEngine_->text().trimmed().toLower() == QLatin1String("stop");
    QAction* a = action(QStringLiteral("OUTBOX_ENGINE"));
    if (running) {
        const QString question =
            english ? QStringLiteral("Outbox is active.\r\nare you sure to disable this feature ?\r\n\r\nif you choose yes, "
                                     "outbox is not sending SMS.")
                    : QStringLiteral("Saat ini status Outbox sedang aktif untuk mengirim SMS.\r\nApakah anda hendak "
                                     "mematikan fitur ini ?\r\n\r\nJika anda memilih Ya, maka Outbox tidak akan mengirim SMS.");
        // Only stopping asks for confirmation; starting does not. Answer 1 is the yes button, and
        // any other result leaves the flags as they are.
        if (MESSAGEEX(question, CAPTION, MSG_QUESTION, english ? QStringLiteral("&Yes|&No") : QStringLiteral("&Ya|&Tidak"),
                      2) != 1) {
            focusList(ListKind::Outbox);
            return;
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // Modems are numbered from 1 to MAX_MODEM inclusive. For each, the send flag is cleared
        // before its array is emptied, with a yield in between that gives other threads a chance
        // to run; the start branch has no array to empty.
        for (int m = 1; m <= glo::MAX_MODEM; ++m) {
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m] = 0;
            QThread::yieldCurrentThread();
            KOSONGKAN_ARRAY_MODEM(m);
        }
        // Masking has a send flag of its own beside those of the modems. Both branches must set
        // it, or masking SMS would keep the former state.
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 0;
        QApplication::restoreOverrideCursor();
        glo::FLAG_TOMBOL_OUTBOX_ENGINE = 0;
        a->setText(QStringLiteral(" Run"));
        a->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        a->setToolTip(QLatin1String(english ? TOOLTIP_STOP_EN : TOOLTIP_STOP_ID));
    } else {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        for (int m = 1; m <= glo::MAX_MODEM; ++m) {
            glo::FLAG_AUTO_SEND_OUTBOX_MODEM[m] = 1;
            QThread::yieldCurrentThread();
        }
        glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 1;
        QApplication::restoreOverrideCursor();
        glo::FLAG_TOMBOL_OUTBOX_ENGINE = 1;
        a->setText(QStringLiteral(" Stop"));
        a->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
        a->setToolTip(QLatin1String(english ? TOOLTIP_RUN_EN : TOOLTIP_RUN_ID));
    }
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    focusList(ListKind::Outbox);
}

// Sends nothing itself: on answer 1, Kirim, it resets the send counters, and any other answer
// changes nothing.
void MainWindow::resendFailed() {
    const QString text = QStringLiteral(
        "Tavo-SMS akan mengirimkan kembali SMS yang gagal terkirim(baris berwarna merah).\r\nJika anda yakin, tekan "
        "tombol Kirim.\r\n\r\nInformasi :\r\nSMS yang gagal terkirim sampai 3x baris akan berwarna merah.");
    if (MESSAGEEX(text, CAPTION, MSG_QUESTION, QStringLiteral("Kirim|Keluar"), 2) == 1) RESET_COUNTER_KIRIM();
}

void MainWindow::outboxSolution() {
    // A dismissed menu gives an empty name, which matches neither entry, so nothing happens.
    const QString chosen = choose(outboxSolutionMenu_);
    if (chosen == QLatin1String("pindah_sms"))
        open(QStringLiteral("MOVE_SMS_OUTBOX_MODEM"), {ONE}, QStringLiteral("Pindah SMS Ke Modem Lain"));
    else if (chosen == QLatin1String("kirim_ulang_sms"))
        resendFailed();
}

void MainWindow::outboxDelete() {
    const QString chosen = choose(outboxDeleteMenu_);
    if (chosen == QLatin1String("hapus_by_modem")) {
        open(QStringLiteral("DELETE_SMS_OUTBOX_MODEM"), {ONE}, QStringLiteral("Hapus SMS di modem tertentu"));
    } else if (chosen == QLatin1String("hapus_all")) {
        // Tested only for this entry, so deleting by modem stays available while the flag is set.
        if (glo::FLAG_HAPUS_OUTBOX_ALL.load() != 0) return;
        deleteAll(QStringLiteral("Konfirmasi Hapus Semua SMS Tertunda(Outbox)"), QStringLiteral("outbox"), true,
                  QStringLiteral("Hapus semua SMS"));
    }
}

void MainWindow::maskingBalance() {
    mask::Account account = mask::savedAccount();
    account.label = account.label.trimmed();
    account.user = account.user.trimmed();
    account.password = account.password.trimmed();
    // All three parts are needed. They were trimmed above, so a field of blanks counts as missing.
    if (account.label.isEmpty() || account.user.isEmpty() || account.password.isEmpty()) {
        MESSAGEEX(QStringLiteral("Maaf, anda tidak memiliki akun SMS masking.\r\nSeting akun dapat anda lihat pada menu "
                                 "File / Seting SMS Masking."),
                  CAPTION, MSG_INFORMATION);
        return;
    }
    const QString text = QStringLiteral(
        "Tavo-SMS sedang mengecek koneksi internet dan mendapatkan saldo token di Provider SMS Masking.\r\n\r\nMohon "
        "ditunggu.....");
    // Captures the account by value, so the request works on its own copy whatever happens to this
    // method's variable.
    auto raise = [account] { return mask::raiseBalanceRequest(account); };
    // The hook receives the same text and request as the real progress window. When the wait
    // returns false the method ends without a message.
    const bool ended = hooks_.balanceWait ? hooks_.balanceWait(text, raise) : DLG_PROGRESS_MASKING(text, 1, raise);
    if (!ended) return;
    // State and code are each read once, so the tests and the message below use the same values
    // even if another thread changes the globals meanwhile.
    const std::uint8_t state = glom::STATUS_REQUEST_BALANCE.load();
    const long code = glom::ERRORCODE_REQUEST_BALANCE.load();
    // State 4 reports the balance and state 5 an error; any other state shows nothing. Within
    // state 5 the transport codes must be tested first, because the last branch accepts every
    // code.
    if (state == 4) {
        MESSAGEEX(QStringLiteral("Saldo token SMS Masking yang anda miliki sejumlah ") +
                      glom::MASKING_BALANCE_CREDIT.get().trimmed() + QStringLiteral(".\r\n\r\n") +
                      QStringLiteral("Jika anda mengubah konfigurasi akun masking saat ini, jangan lupa untuk menekan "
                                     "tombol Simpan."),
                  CAPTION, MSG_INFORMATION);
    } else if (state == 5 && mask::isTransportCode(code)) {
        MESSAGEEX(QStringLiteral("Tavo-SMS tidak dapat terhubung dengan provider atau komputer belum terhubung ke internet."),
                  CAPTION, MSG_EXCLAMATION);
    } else if (state == 5) {
        MESSAGEEX(QStringLiteral("Tavo-SMS mengalami kendala dengan provider dalam mendapatkan saldo token.\r\n\r\n") +
                      GET_STRING_ERROR_MASKING(code, glom::MASKING_PROVIDER_TMP.get()),
                  CAPTION, MSG_EXCLAMATION);
    }
}

void MainWindow::maskingWebLogin() {
    // The saved provider label decides the page. One provider takes its address from the INI file,
    // the other derives it from its gateway address, and any other label, including an empty one,
    // leads to the hint about setting up an account.
    const QString label = glom::MASKING_PROVIDER.get().trimmed();
    if (label == QLatin1String("Skomira")) {
        openInstallationUrl(QStringLiteral("url_masking_login"), QStringLiteral("Login Website Masking"));
    } else if (label == QLatin1String("Web2SMS")) {
        QString base = mask::gatewayAddress(mask::Gateway::Web2Sms);
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        openUrl(QUrl(base + QStringLiteral("/web2sms/")));
    } else {
        MESSAGEEX(QStringLiteral("Anda belum memiliki akun SMS Masking.\r\nSeting akun terdapat pada menu File / Seting "
                                 "SMS Masking."),
                  CAPTION, MSG_INFORMATION);
    }
}

void MainWindow::printSchedules() {
    QAction* button = action(QStringLiteral("CETAK_PENJADWALAN"));
    // Keeps the print button disabled while the rows are collected; it is enabled again before
    // CETAK is called.
    button->setEnabled(false);
    // Every schedule of the list's cache in id order.
    auto rows = std::make_shared<ReportData>(scheduleReportFields());
    CacheFile cache(CacheKind::SentJadwal);
    // If the cache does not open, the report is still printed, with no rows.
    if (cache.open()) {
        for (const QVariantList& row : cache.allRows()) {
            // Declared inside the loop so each row starts from a fresh record and no field carries
            // over from the previous schedule.
            SENT_JADWAL_LIST_TPS j;
            fromCacheRow(row, &j);
            const std::size_t r = rows->addRow();
            rows->set(r, QStringLiteral("TGL_MULAI"), j.TGL_MULAI);
            rows->set(r, QStringLiteral("FLAG_KIRIM"), j.FLAG_KIRIM);
            rows->set(r, QStringLiteral("KETERANGAN"), j.KETERANGAN_FLAG_KIRIM);
            rows->set(r, QStringLiteral("PERINTAH"), j.STR_COMMAND);
            rows->set(r, QStringLiteral("ID_HARDWARE"), QString::number(j.ID_HARDWARE));
            // The length is that of the whole trimmed message, while KET2 holds at most 2000
            // characters of it. A message of 2500 characters prints as length 2500 with only its
            // first 2000 shown.
            rows->set(r, QStringLiteral("PANJANG"), QString::number(j.PESAN_SMS.trimmed().size()));
            rows->set(r, QStringLiteral("KET2"), j.PESAN_SMS.left(2000));
        }
    }
    button->setEnabled(true);
    CETAK(QStringLiteral("lap\\sent_jadwal"), rows);
}

// Each branch checks its row first and clears the globals only afterwards, so a click without a
// usable row leaves them untouched. Filling comes before compose, since the window gets only "1"
// as argument and the SMS itself travels in the globals.
void MainWindow::handOver(const QString& label) {
    const auto compose = [this](const char* window) { open(QLatin1String(window), {ONE}, QStringLiteral("Kirim SMS")); };
    // Every hand-over starts from empty globals, so none carries a value of the one before.
    if (label == QLatin1String("KONTAK_SMS")) {
        KONTAK_LIST_TPS k;
        if (!listPage(ListKind::Kontak)->currentRecord(&k) || k.ID_KONTAK == 0) return;
        clearHandover();
        glo::TEMPSMS_NO_HANDPHONE[1].set(k.NO_HANDPHONE);
        // TEMPSMS_FROM marks the list the SMS came from. The branches here use 6 for contacts, 2
        // for sent, 8 for spam, 4 for drafts, 5 for templates and 3 for schedules, so a new source
        // needs a number of its own.
        glo::TEMPSMS_FROM = 6;
        compose("KIRIM_SMS_KONTAK");
    } else if (label == QLatin1String("GRUP_SMS")) {
        // Needs no current row: the group window opens with empty values.
        clearHandover();
        compose("KIRIM_SMS_GRUP");
    } else if (label == QLatin1String("INBOX_REPLY")) {
        const qint64 id = listPage(ListKind::Inbox)->currentId();
        if (id == 0) return;
        // Opening a reply marks the SMS as read. The reply window gets the id as an argument and
        // does not use the hand-over globals.
        UPDATE_FLAG_READ_INBOX(long(id), 1);
        const bool big = glo::DETIL_SMS_MASUK_FONT_BESAR.get() == QLatin1String("Y");
        open(big ? QStringLiteral("SMS_DETIL_INBOX_FONT_BESAR") : QStringLiteral("SMS_DETIL_INBOX"),
             {ONE, idText(id), QString()}, QStringLiteral("Balas"));
    } else if (label == QLatin1String("INBOX_FORWARD")) {
        INBOX_LIST_TPS r;
        if (!listPage(ListKind::Inbox)->currentRecord(&r) || r.NO_HANDPHONE.trimmed().isEmpty()) return;
        UPDATE_FLAG_READ_INBOX(long(r.ID_INBOX), 1);
        clearHandover();
        glo::TEMPSMS_ID = long(r.ID_INBOX);
        glo::TEMPSMS_PESAN.set(r.PESAN_SMS);
        glo::TEMPSMS_ID_HARDWARE.set(QString::number(r.ID_HARDWARE));
        glo::TEMPSMS_REFERENSI.set(QStringLiteral("I"));
        compose("KIRIM_SMS_KONTAK_FORWARD");
    } else if (label == QLatin1String("SENT_FORWARD")) {
        SENT_LIST_TPS r;
        if (!listPage(ListKind::Sent)->currentRecord(&r) || r.ID_SENT == 0) return;
        clearHandover();
        glo::TEMPSMS_ID = long(r.ID_SENT);
        // Forwarding a sent SMS also hands over its number; the inbox and spam forwards pass only
        // the message.
        glo::TEMPSMS_NO_HANDPHONE[1].set(r.NO_HANDPHONE);
        glo::TEMPSMS_PESAN.set(r.PESAN_SMS);
        glo::TEMPSMS_ID_HARDWARE.set(QString::number(r.ID_HARDWARE));
        glo::TEMPSMS_FROM = 2;
        glo::TEMPSMS_REFERENSI.set(QStringLiteral("S"));
        compose("KIRIM_SMS_KONTAK_FORWARD");
    } else if (label == QLatin1String("SPAM_FORWARD")) {
        SPAM_LIST_TPS r;
        if (!listPage(ListKind::Spam)->currentRecord(&r) || r.NO_HANDPHONE.trimmed().isEmpty()) return;
        clearHandover();
        glo::TEMPSMS_PESAN.set(r.PESAN_SMS);
        glo::TEMPSMS_ID = long(r.ID);
        glo::TEMPSMS_REFERENSI.set(QStringLiteral("M"));
        glo::TEMPSMS_FROM = 8;
        compose("KIRIM_SMS_KONTAK_FORWARD");
    } else if (label == QLatin1String("DRAFT_KIRIM")) {
        DRAFT_LIST_TPS r;
        if (!listPage(ListKind::Draft)->currentRecord(&r) || r.NO_HANDPHONE.trimmed().isEmpty()) return;
        clearHandover();
        glo::TEMPSMS_PESAN.set(r.PESAN_SMS);
        glo::TEMPSMS_ID = long(r.ID_DRAFT);
        glo::TEMPSMS_ID_HARDWARE.set(QString::number(r.ID_HARDWARE));
        glo::TEMPSMS_NO_HANDPHONE[1].set(r.NO_HANDPHONE);
        glo::TEMPSMS_FLAG_FLASH = std::uint8_t(r.FLAG_FLASH_SMS);
        glo::TEMPSMS_FROM = 4;
        compose("KIRIM_SMS_KONTAK");
    } else if (label == QLatin1String("TEMPLATE_KIRIM")) {
        // Templates come from their table and not from a cache, so the row is read as plain
        // values: id in field 0, message in field 2. The size test guards those two accesses.
        const QVariantList row = listPage(ListKind::Template)->currentRecord();
        if (row.size() < 3 || row[0].toLongLong() == 0) return;
        clearHandover();
        glo::TEMPSMS_PESAN.set(row[2].toString());
        glo::TEMPSMS_ID = long(row[0].toLongLong());
        glo::TEMPSMS_FROM = 5;
        compose("KIRIM_SMS_KONTAK");
    } else if (label == QLatin1String("SENT_JADWAL_KIRIM")) {
        SENT_JADWAL_LIST_TPS j;
        if (!listPage(ListKind::SentJadwal)->currentRecord(&j) || j.ID_SENT_JADWAL == 0) return;
        const QString kind = j.FLAG_KIRIM.trimmed();
        // Only schedules for one contact or one group can be sent by hand; other kinds end here,
        // before anything is cleared.
        if (kind != QLatin1String("kontak") && kind != QLatin1String("grup")) return;
        // Read from the table and not from the list's row. A missing record gives an empty text,
        // which becomes 0 below.
        const QString interval =
            dbScalar(QStringLiteral("select flag_interval from sent_jadwal where id_sent_jadwal = ?"), {j.ID_SENT_JADWAL})
                .toString()
                .trimmed();
        clearHandover();
        // The number is looked up by the contact's id at this moment, so it is the contact's
        // present one. For a group only its id is handed over.
        if (kind == QLatin1String("kontak")) glo::TEMPSMS_NO_HANDPHONE[1].set(GET_NO_HANDPHONE_KONTAK(long(j.ID_KONTAK)));
        else glo::TEMPSMS_ID_GRUP = long(j.ID_GRUP);
        glo::TEMPSMS_FLAG_FLASH = std::uint8_t(j.FLAG_FLASH_SMS.trimmed().toInt());
        glo::TEMPSMS_PESAN.set(j.PESAN_SMS);
        glo::TEMPSMS_ID = long(j.ID_SENT_JADWAL);
        glo::TEMPSMS_ID_HARDWARE.set(QString::number(j.ID_HARDWARE));
        glo::TEMPSMS_FROM = 3;
        // Stores the character code, not the numeric value: the text "1" becomes 49, and an empty
        // text becomes 0.
        glo::TEMPSMS_FLAG_INTERVAL_SENT_JADWAL = interval.isEmpty() ? std::uint8_t(0) : std::uint8_t(interval.at(0).toLatin1());
        compose(kind == QLatin1String("kontak") ? "KIRIM_SMS_KONTAK" : "KIRIM_SMS_GRUP");
    }
}

void MainWindow::showPage(const QString& name) {
    QWidget* p = page(name);
    if (!p) return;
    const int index = sheet_->indexOf(p);
    // QTabWidget emits no change signal when the page is already current, so the refresh is told
    // directly. Its page numbers start at 1 and the widget's at 0: index 2 is reported as 3.
    if (sheet_->currentIndex() == index) refresh_->tabShown(index + 1);
    else sheet_->setCurrentIndex(index);
}

// A click arrives as group, task and kind; task 0 means the group's header. The return page is
// noted for any kind of click, but only kind 1 goes on to act.
void MainWindow::taskClicked(int group, int task, int kind, bool expanded) {
    // The size of the list serves as "not found". The position found in taskIds_ is used to index
    // taskSpecs(), so both must keep the same order.
    size_t row = taskIds_.size();
    for (size_t i = 0; i < taskIds_.size(); ++i)
        if (taskIds_[i] == task) row = i;
    const TaskSpec* spec = task != 0 && row < taskIds_.size() ? &taskSpecs()[row] : nullptr;
    // The three message pages become the forms' return page on any click.
    if (spec && spec->page) {
        const QString page = QLatin1String(spec->page);
        if (page == QLatin1String("TAB_INBOX") || page == QLatin1String("TAB_DRAFT") || page == QLatin1String("TAB_SENT"))
            tabKembali_ = page;
    }
    if (kind != 1) return;
    if (task == 0) {
        // The state is that before the click, so passing its opposite folds an open group and
        // unfolds a closed one.
        taskPanel_->setExpanded(group, !expanded);
        return;
    }
    if (!spec) return;
    // The first target that is set wins, in the order page, button, window; a task with a page
    // never reaches the other two.
    if (spec->page) {
        showPage(QLatin1String(spec->page));
    } else if (spec->press) {
        // As an accepted event posted to the button: the command runs once this click has ended.
        const QString label = QLatin1String(spec->press);
        QTimer::singleShot(0, this, [this, label] { runCommand(label); });
    } else if (spec->window) {
        const QString window = QLatin1String(spec->window);
        // This window is opened without handOver, so the globals of an earlier hand-over must be
        // cleared here.
        if (window == QLatin1String("KIRIM_SMS_EXCEL_FORMAT_BEBAS")) clearHandover();
        QStringList args;
        // The contact history gets one empty argument, as no contact is chosen from the panel; the
        // search window gets none, and the rest get "1".
        if (window == QLatin1String("SEJARAH_SMS_KONTAK")) args = {QString()};
        else if (window != QLatin1String("PENCARIAN_SMS")) args = {ONE};
        open(window, args, QString::fromUtf8(spec->caption));
    }
}

}  // namespace tavo

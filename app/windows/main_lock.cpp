// The program lock and its page, and the tray icon with its menu.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/windows/contact_page.h"
#include "app/windows/main_window.h"
#include "app/windows/task_panel.h"
#include "common/glo.h"
#include "common/glo_cache.h"
#include "common/glo_settings.h"
#include "utility/lock_password.h"
#include "utility/small_services.h"
#include "utility/vum.h"

namespace tavo {
namespace {

const QString CAPTION = QStringLiteral("Tavo-SMS");

std::function<bool()>& trayProbe() {
    static std::function<bool()> probe;
    return probe;
}
int trayRetryMs = 5000;

bool trayAvailableNow() {
    if (trayProbe()) return trayProbe()();
    const QString p = QGuiApplication::platformName();
    if (p == QLatin1String("offscreen") || p == QLatin1String("minimal")) return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool isQvx() { return glo::ID_TAILORMADE.get().trimmed() == QLatin1String("qvx"); }

// The program's own tray picture: an envelope drawn on the window's colours.
QIcon trayIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 2));
    p.setBrush(QColor(0xe8, 0xf0, 0xfc));
    p.drawRoundedRect(QRectF(3, 7, 26, 18), 2, 2);
    p.drawLine(QPointF(4, 8), QPointF(16, 18));
    p.drawLine(QPointF(28, 8), QPointF(16, 18));
    return QIcon(pm);
}

}  // namespace

void setTrayProbe(std::function<bool()> probe) { trayProbe() = std::move(probe); }
void setTrayRetryMs(int ms) { trayRetryMs = ms; }

void MainWindow::buildLockPage() {
    QWidget* lockPage = page(QStringLiteral("TAB_LOCK"));
    auto* v = static_cast<QVBoxLayout*>(lockPage->layout());
    v->addStretch(1);
    auto* picture = new QLabel(lockPage);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignCenter);
    v->addWidget(picture);
    auto* locked = new QLabel(QStringLiteral("Program dalam keadaan terkunci."), lockPage);
    QFont f = locked->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    locked->setFont(f);
    locked->setAlignment(Qt::AlignCenter);
    v->addWidget(locked);
    auto* prompt = new QLabel(QStringLiteral("Masukkan password untuk membuka kunci."), lockPage);
    prompt->setAlignment(Qt::AlignCenter);
    v->addWidget(prompt);
    auto* row = new QHBoxLayout;
    lockPassword_ = new QLineEdit(lockPage);
    lockPassword_->setObjectName(QStringLiteral("LOC:PASSWORD_BUKA"));
    lockPassword_->setEchoMode(QLineEdit::Password);
    lockPassword_->setMaxLength(30);
    lockPassword_->setAccessibleName(QStringLiteral("Password"));
    lockPassword_->setMaximumWidth(lockPassword_->fontMetrics().averageCharWidth() * 34);
    prompt->setBuddy(lockPassword_);
    unlockButton_ = new QPushButton(QStringLiteral("Buka"), lockPage);
    unlockButton_->setObjectName(QStringLiteral("BUKA"));
    unlockButton_->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(lockPassword_);
    row->addWidget(unlockButton_);
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(2);
    connect(unlockButton_, &QPushButton::clicked, this, [this] { unlockPressed(); });
    connect(lockPassword_, &QLineEdit::returnPressed, unlockButton_, &QPushButton::click);
}

void MainWindow::lockProgram() {
    lockPassword_->clear();
    if (glo::PASSWORD_UNLOCK.get().trimmed().isEmpty()) {
        switch (mainLanguage()) {
            case MainLanguage::Indonesian:
                MESSAGEEX(QStringLiteral("Password belum diaktifkan.\r\nLihat di menu File/Konfigurasi dibagian `Kunci "
                                         "Program`."),
                          CAPTION, MSG_INFORMATION);
                break;
            case MainLanguage::English:
                MESSAGEEX(QStringLiteral("Password not enabled.\r\nLook at the menu File / Preferences at Protection Tab."),
                          CAPTION, MSG_INFORMATION);
                break;
            case MainLanguage::Other: break;
        }
        return;
    }
    if (isQvx()) findChild<QMenu*>(QStringLiteral("MENU_TAILOR_MADE"))->menuAction()->setEnabled(false);
    taskPanel_->setEnabled(false);
    for (const char* menu : {"FILE", "PROGRAM", "TOOL"}) findChild<QMenu*>(QLatin1String(menu))->menuAction()->setEnabled(false);
    sheet_->setCurrentWidget(page(QStringLiteral("TAB_LOCK")));
    glo::FLAG_PROGRAM_LOCK = 1;
    // The rows as they are now; a window closed meanwhile is skipped.
    for (const QTHREAD_ROW& row : threadRecords()) {
        if (row.WINDOW) row.WINDOW->hide();
        QThread::yieldCurrentThread();
    }
    lockPassword_->setFocus();
    update();
}

void MainWindow::unlockProgram() {
    if (isQvx()) findChild<QMenu*>(QStringLiteral("MENU_TAILOR_MADE"))->menuAction()->setEnabled(true);
    taskPanel_->setEnabled(true);
    for (const char* menu : {"FILE", "PROGRAM", "TOOL"}) findChild<QMenu*>(QLatin1String(menu))->menuAction()->setEnabled(true);
    glo::FLAG_INBOX_REFRESH = 1;
    showPage(QStringLiteral("TAB_INBOX"));
    glo::FLAG_PROGRAM_LOCK = 0;
    for (const QTHREAD_ROW& row : threadRecords()) {
        if (row.WINDOW) row.WINDOW->show();
        QThread::yieldCurrentThread();
    }
    update();
}

void MainWindow::unlockPressed() {
    if (lockPasswordMatches(lockPassword_->text(), LockPasswordBlanks::Trailing)) {
        unlockProgram();
        return;
    }
    switch (mainLanguage()) {
        case MainLanguage::Indonesian: MESSAGEEX(QStringLiteral("Password Salah."), CAPTION, MSG_INFORMATION); break;
        case MainLanguage::English: MESSAGEEX(QStringLiteral("Wrong Password."), CAPTION, MSG_INFORMATION); break;
        case MainLanguage::Other: break;
    }
    lockPassword_->setFocus();
}

void MainWindow::placeTray() {
    if (!trayMenu_) {
        trayMenu_ = new QMenu(this);
        trayMenu_->setObjectName(QStringLiteral("TRAY_MENU"));
        const struct {
            const char* name;
            const char* text;
        } items[] = {{"ShowSelected", "Tampilkan Dialog"},   {"HideSelected", "Sembunyikan Dialog"},
                     {nullptr, nullptr},                     {"kirim_sms_kontak", "Kirim SMS Kontak"},
                     {"kirim_sms_grup", "Kirim SMS Grup"},   {"kirim_sms_excel", "Kirim SMS Excel"},
                     {nullptr, nullptr},                     {"konfigurasi_modem", "Konfigurasi Modem"},
                     {"status_modem", "Status Modem"},       {"konfigurasi_program", "Konfigurasi Program"},
                     {nullptr, nullptr},                     {"CloseSelected", "Keluar"}};
        for (const auto& item : items) {
            if (!item.name) {
                trayMenu_->addSeparator();
                continue;
            }
            QAction* a = trayMenu_->addAction(QString::fromUtf8(item.text));
            const QString name = QLatin1String(item.name);
            a->setObjectName(name);
            // Picked after the menu has closed, as the menu's answer.
            connect(a, &QAction::triggered, this, [this, name] {
                QTimer::singleShot(0, this, [this, name] { trayPicked(name); });
            });
        }
        trayRetry_ = new QTimer(this);
        trayRetry_->setSingleShot(true);
        connect(trayRetry_, &QTimer::timeout, this, [this] { placeTray(); });
    }
    if (!trayAvailableNow()) {
        // No tray yet: try again a little later, until one is there.
        trayRetry_->start(trayRetryMs);
        return;
    }
    if (!tray_) {
        tray_ = new QSystemTrayIcon(trayIcon(), this);
        tray_->setToolTip(QStringLiteral("Tavo-SMS"));
        tray_->setContextMenu(trayMenu_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) trayPicked(QStringLiteral("ShowSelected"));
        });
    }
    tray_->show();
    trayRetry_->stop();
}

bool MainWindow::trayShown() const { return tray_ && tray_->isVisible(); }

bool MainWindow::trayItemAllowed() {
    if (glo::PASSWORD_UNLOCK.get().trimmed().isEmpty() || glo::FLAG_PROGRAM_LOCK.load() == 0) return true;
    const std::optional<long> answer = runModalWindow(QStringLiteral("GET_PASSWORD"), {QStringLiteral("1")});
    return answer && *answer == 1;
}

void MainWindow::trayPicked(const QString& item) {
    const QString one = QStringLiteral("1");
    if (item == QLatin1String("ShowSelected")) {
        showNormal();
        raise();
        activateWindow();
        return;
    }
    if (item == QLatin1String("HideSelected")) {
        hide();
        return;
    }
    if (item == QLatin1String("CloseSelected")) {
        showNormal();
        if (shutdownRequest_) shutdownRequest_();
        return;
    }
    static const struct {
        const char* item;
        const char* window;
        bool clear;
    } windows[] = {{"kirim_sms_kontak", "KIRIM_SMS_KONTAK", true},
                   {"kirim_sms_grup", "KIRIM_SMS_GRUP", false},
                   {"kirim_sms_excel", "KIRIM_SMS_EXCEL_FORMAT_BEBAS", true},
                   {"konfigurasi_modem", "KONFIGURASI_MODEM", false},
                   {"status_modem", "STATUS_MODEM_BROADCAST_16", false},
                   {"konfigurasi_program", "KONFIGURASI", false}};
    for (const auto& w : windows) {
        if (item != QLatin1String(w.item)) continue;
        if (!trayItemAllowed()) return;
        if (w.clear) clearComposeHandover();
        QString caption;
        if (QAction* a = trayMenu_->findChild<QAction*>(item)) caption = a->text();
        open(QLatin1String(w.window), {one}, caption);
        return;
    }
}

}  // namespace tavo

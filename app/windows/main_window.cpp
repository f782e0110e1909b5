#include "app/windows/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <deque>

#include "common/glo.h"
#include "common/glo_engine.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Balloon {
    QString title;
    QString text;
};
Guarded<std::deque<Balloon>> balloons;

struct PageDef {
    const char* name;
    const char* title;
    std::vector<const char*> columns;
};

// The pages of the sheet with their list columns.
const std::vector<PageDef>& pages() {
    static const std::vector<PageDef> p = {
        {"TAB_KONTAK", "KONTAK", {"Nama Kontak", "No. Handphone", "Alamat", "Kota", "Propinsi", "Tgl. Lahir"}},
        {"TAB_GRUP", "GRUP", {"Nama Grup", "Jumlah Kontak", "Keterangan"}},
        {"TAB_INBOX", "SMS MASUK", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS", "Modem"}},
        {"TAB_SENT", "SMS TERKIRIM", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS", "Modem"}},
        {"TAB_DRAFT", "SMS SEMENTARA", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS"}},
        {"TAB_TEMPLATE", "SMS TEMPLATE", {"Nama Template", "Pesan SMS"}},
        {"TAB_SENT_JADWAL", "SMS TERJADWAL", {"Tanggal", "Jam", "Kirim ke", "Pesan SMS", "Modem"}},
        {"TAB_OUTBOX", "SMS TERTUNDA", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS", "Prioritas"}},
        {"TAB_SPAM", "SMS SPAM", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS"}},
        {"TAB_BLACKLIST", "BLACKLIST", {"Tanggal", "Jam", "No. Handphone", "Nama Kontak", "Pesan SMS"}},
    };
    return p;
}

bool trayPossible() {
    const QString p = QGuiApplication::platformName();
    if (p == QLatin1String("offscreen") || p == QLatin1String("minimal")) return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

QString modemStatusText() {
    QStringList parts;
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        if (glo::FILTER_MODEM[n].get() == QLatin1String("0")) continue;
        QString word = glo::FLAG_STATUSBAR_MODEM[n].get();
        if (word.isEmpty()) word = QStringLiteral("-");
        parts << QStringLiteral("M%1: %2").arg(n).arg(word);
    }
    return parts.isEmpty() ? QStringLiteral("Modem: OFF") : parts.join(QStringLiteral("  "));
}

MainWindow::MainWindow(std::function<void()> shutdownRequest, QWidget* parent)
    : QMainWindow(parent), shutdownRequest_(std::move(shutdownRequest)) {
    setWindowTitle(QStringLiteral("Tavo-SMS"));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    resize(1024, 700);
    buildPages();
    auto* product = new QLabel(QStringLiteral("Tavo-SMS"), this);
    product->setMinimumWidth(100);
    statusBar()->addWidget(product);
    statusBar()->addWidget(new QLabel(QStringLiteral("Tavo-SMS versi 2.7.0.2700"), this), 1);
    modemStatus_ = new QLabel(this);
    statusBar()->addPermanentWidget(modemStatus_);
    refreshStatusBar();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    buildTray();
}

MainWindow::~MainWindow() {
    if (tray_) tray_->hide();
}

void MainWindow::buildPages() {
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("SHEET"));
    for (const PageDef& p : pages()) {
        auto* page = new QWidget(sheet_);
        page->setObjectName(QLatin1String(p.name));
        auto* layout = new QVBoxLayout(page);
        auto* heading = new QLabel(QLatin1String(p.title), page);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        auto* list = new QTreeWidget(page);
        list->setObjectName(QString::fromLatin1(p.name).replace(QLatin1String("TAB_"), QLatin1String("LIST_")));
        list->setRootIsDecorated(false);
        list->setAlternatingRowColors(true);
        QStringList headers;
        for (const char* c : p.columns) headers << QLatin1String(c);
        list->setHeaderLabels(headers);
        layout->addWidget(heading);
        layout->addWidget(list);
        sheet_->addTab(page, QLatin1String(p.title));
    }
    setCentralWidget(sheet_);
}

void MainWindow::buildTray() {
    if (!trayPossible()) return;
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(QStringLiteral("Tavo-SMS"));
    trayMenu_ = new QMenu(this);
    trayMenu_->addAction(QStringLiteral("Tampilkan / Sembunyikan"), this, [this] {
        if (isVisible() && !isMinimized()) hide();
        else {
            showNormal();
            raise();
            activateWindow();
        }
    });
    trayMenu_->addSeparator();
    trayMenu_->addAction(QStringLiteral("Keluar dari Tavo-SMS"), this, [this] {
        showNormal();
        if (shutdownRequest_) shutdownRequest_();
    });
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    tray_->show();
}

bool MainWindow::trayShown() const { return tray_ && tray_->isVisible(); }

void MainWindow::openStep() {
    timer_->start(1000);
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 1;
    QThread::yieldCurrentThread();
    glo::MAIN_WINDOW_OPEN_AND_READY = 1;
}

void MainWindow::requestBalloon(const QString& title, const QString& text) {
    balloons.with([&](std::deque<Balloon>& q) { q.push_back({title, text}); });
}

void MainWindow::showBalloons() {
    std::deque<Balloon> due;
    balloons.with([&](std::deque<Balloon>& q) { due.swap(q); });
    for (const Balloon& b : due) {
        if (tray_) tray_->showMessage(b.title, b.text, QSystemTrayIcon::Information, 3500);
        else WRITE_LOG(QStringLiteral("Balloon: ") + b.title + QStringLiteral(" - ") + b.text);
    }
}

void MainWindow::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load() != 0) {
        // The shut-down has run its course; close half a second later.
        if (!closing_) {
            closing_ = true;
            QTimer::singleShot(500, this, [this] { permitClose(); });
        }
        return;
    }
    glo::FLAG_SMS_BARUSAN_MASUK = 0;
    if (glo::FLAG_LEFT_STATUSBAR_REFRESH.exchange(0) != 0) refreshStatusBar();
    showBalloons();
    timer_->start(1500);
}

int MainWindow::timerInterval() const { return timer_->isActive() ? timer_->interval() : 0; }

void MainWindow::refreshStatusBar() { modemStatus_->setText(modemStatusText()); }

QString MainWindow::statusText() const { return modemStatus_->text(); }

void MainWindow::permitClose() {
    closePermitted_ = true;
    if (tray_) tray_->hide();
    close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (closePermitted_) {
        e->accept();
        return;
    }
    e->ignore();
    // With a tray the window only hides; without one, closing it ends the program in order.
    if (trayShown()) hide();
    else if (shutdownRequest_) shutdownRequest_();
}

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Tavo-SMS"), this);
    QFont f = title->font();
    f.setPointSize(24);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* version = new QLabel(QStringLiteral("versi 2.7.0.2700"), this);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    resize(360, 180);
    QTimer::singleShot(3000, this, [this] { close(); });
}

void SplashWindow::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace tavo

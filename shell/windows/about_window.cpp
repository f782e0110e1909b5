/*
 * The information dialog shows a snapshot: the constructor collects the facts once,
 * aboutSystemText turns them into info_, and both the text box and the clipboard copy come from
 * that string. Later changes of memory or modems appear only in a newly opened window. A
 * one-second timer watches the program's exit flag and closes the dialog during a shut-down.
 * registerAboutWindow supplies the factory under the name that ABOUT_PROGRAM passes to openWindow.
 */
#include "shell/windows/about_window.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <unistd.h>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_paths.h"
#include "common/glo_settings.h"
#include "database/windows/focus_box.h"
#include "services/ulk.h"
#include "shell/key_nav.h"
#include "shell/windows/pictures.h"
#include "shell/zarn.h"
#include "utility/vum.h"
#include "utility/window_open.h"

namespace tavo {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Padding to 21 characters lines up the colons in the fixed-width font: "RAM" gets 18 blanks. A
// longer label would not be cut, only push its colon to the right.
QString label(const char* text) { return QString::fromLatin1(text).leftJustified(21) + QStringLiteral(": "); }

// One GB is 1024 * 1024 = 1048576 kB here, so 8388608 kB gives "8.0".
QString gigabytes(double kb) { return QString::number(kb / 1048576.0, 'f', 1); }

}  // namespace

MemoryFigures memoryFromMeminfo(const QString& meminfo) {
    // available starts at -1 so that a missing line can be told from a real value of 0.
    double total = 0, available = -1, free = 0;
    for (const QString& line : meminfo.split(u'\n')) {
        // simplified() reduces the column padding to single blanks, so "MemTotal:    16384 kB"
        // splits into the name, the number and the unit.
        const QStringList parts = line.simplified().split(u' ');
        if (parts.size() < 2) continue;
        const double kb = parts[1].toDouble();
        if (parts[0] == QLatin1String("MemTotal:")) total = kb;
        else if (parts[0] == QLatin1String("MemAvailable:")) available = kb;
        else if (parts[0] == QLatin1String("MemFree:")) free = kb;
    }
    MemoryFigures m;
    m.totalKb = total;
    // MemAvailable includes cache the kernel can give back, so it is preferred; MemFree serves
    // when that line is absent. With 1000 total, 600 available and 200 free, free becomes 600 and
    // used 400.
    m.freeKb = available >= 0 ? available : free;
    // Used memory stays at 0 when the total is missing or smaller than the free figure.
    m.usedKb = total > m.freeKb ? total - m.freeKb : 0;
    return m;
}

AboutFacts currentAboutFacts() {
    AboutFacts f;
    f.operatingSystem = glo::WINDOWS_NAME.get();
    f.userName = glo::USER_NAME_WINDOWS.get();
    f.databasePath = databaseLocation();
    const QString cache = glo::KONTAK_LIST_TPS.get();
    // The buffer folder is the one that holds the contact cache file; without a cache path the
    // public root folder is shown.
    f.bufferPath = cache.isEmpty() ? glo::ROOT_USER_PUBLIC.get() : QFileInfo(cache).absolutePath();
    f.appPath = programFolder();
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // When the file cannot be opened, the RAM figures keep their initial values and the rest of
    // the text is still built.
    if (meminfo.open(QIODevice::ReadOnly)) {
        const MemoryFigures m = memoryFromMeminfo(QString::fromLatin1(meminfo.readAll()));
        f.ramTotalKb = m.totalKb;
        f.ramUsedKb = m.usedKb;
        f.ramFreeKb = m.freeKb;
    }
    f.administrator = ::geteuid() == 0;
    // Modems count from 1 but the list from 0, so f.modems[0] is modem 1. A filter of "0", which
    // SHUTDOWN_PROGRAM also sets, is listed as OFF.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        if (glo::FILTER_MODEM[n].get() == QLatin1String("0")) f.modems.push_back(QStringLiteral("OFF"));
        else
            f.modems.push_back(glo::MODEM_MANUFACTURER[n].get().trimmed() + u' ' +
                               glo::MODEM_MODEL[n].get().trimmed());
    }
    return f;
}

QString aboutSystemText(const AboutFacts& f) {
    QString t;
    t += label("Operating System") + f.operatingSystem + kCrLf;
    t += label("User Name") + f.userName + kCrLf;
    t += label("Database Path") + f.databasePath + kCrLf;
    t += label("Buffer Path") + f.bufferPath + kCrLf;
    t += label("APP Path") + f.appPath + kCrLf;
    t += label("APP Version") + QStringLiteral("2.7.0.2700") + kCrLf;
    t += label("RAM") + gigabytes(f.ramTotalKb) + QStringLiteral("GB(total), ") + gigabytes(f.ramUsedKb) +
         QStringLiteral("GB(used), ") + gigabytes(f.ramFreeKb) + QStringLiteral("GB(free)") + kCrLf;
    t += label("isAdministrator") + (f.administrator ? QStringLiteral("Yes") : QStringLiteral("No")) + kCrLf;
    // "Modem n" and 14 blanks: from modem 10 on the label is one wider.
    for (std::size_t i = 0; i < f.modems.size(); ++i)
        t += QStringLiteral("Modem %1").arg(i + 1) + QString(14, u' ') + QStringLiteral(": ") + f.modems[i] + kCrLf;
    return t;
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ABOUT_PROGRAM"));
    setWindowTitle(QStringLiteral("Informasi"));
    setAccessibleName(QStringLiteral("Informasi"));
    auto* outer = new QVBoxLayout(this);

    picture_ = new QLabel(this);
    picture_->setFixedSize(500, 150);
    // A picture of any size is stretched to the fixed 500 by 150 area, so a custom logo cannot
    // change the layout.
    picture_->setScaledContents(true);
    picture_->setAccessibleName(QStringLiteral("Logo"));
    outer->addWidget(picture_, 0, Qt::AlignHCenter);

    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("Informasi"));
    auto* system = new QWidget(tabs_);
    auto* systemLayout = new QVBoxLayout(system);
    systemBox_ = new QPlainTextEdit(system);
    systemBox_->setReadOnly(true);
    // Without wrapping, each fact stays on one line and the padded columns stay aligned; long
    // paths scroll sideways.
    systemBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    systemBox_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    systemBox_->setAccessibleName(QStringLiteral("Sistem"));
    systemBox_->setMinimumHeight(systemBox_->fontMetrics().lineSpacing() * 16);
    systemLayout->addWidget(systemBox_);
    copy_ = new QPushButton(QStringLiteral(" &Copy"), system);
    copy_->setToolTip(QStringLiteral("Copy ke Clipboard"));
    copy_->setAccessibleName(QStringLiteral("Copy"));
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copy_);
    copyRow->addStretch();
    systemLayout->addLayout(copyRow);
    tabs_->addTab(system, QStringLiteral(" Sistem "));

    auto* developer = new QWidget(tabs_);
    auto* developerLayout = new QHBoxLayout(developer);
    auto* developerPicture = new QLabel(developer);
    developerPicture->setPixmap(QPixmap(QStringLiteral(":/zarn/developer.gif")));
    developerPicture->setAlignment(Qt::AlignTop);
    developerLayout->addWidget(developerPicture);
    auto* lines = new QVBoxLayout;
    for (const char* line : {"Tim Pengembang Tavo-SMS", "Website : https://tavo-sms.example",
                             "E-mail  : dukungan@tavo-sms.example",
                             "Untuk alamat dan nomor kontak, lihat pada website."}) {
        auto* l = new QLabel(QString::fromUtf8(line), developer);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(l);
    }
    lines->addStretch();
    developerLayout->addLayout(lines, 1);
    tabs_->addTab(developer, QStringLiteral(" Pengembang Software "));
    outer->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout;
    pictures_ = new QPushButton(this);
    pictures_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    pictures_->setToolTip(QStringLiteral("Mengubah logo (gambar)"));
    pictures_->setAccessibleName(QStringLiteral("Mengubah logo (gambar)"));
    // The button exists in every build and is only hidden for other ids, so the layout and the
    // connection below need no special case.
    pictures_->setVisible(glo::ID_TAILORMADE.get() == QLatin1String("dovra"));
    close_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    close_->setAccessibleName(QStringLiteral("Keluar"));
    buttons->addWidget(pictures_);
    buttons->addStretch();
    buttons->addWidget(close_);
    outer->addLayout(buttons);

    connect(copy_, &QPushButton::clicked, this, &AboutWindow::copy);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(pictures_, &QPushButton::clicked, this, &AboutWindow::changePictures);

    showPicture();
    // Kept as a member because copy() needs the text with its CR LF line ends, which the text box
    // does not give back.
    info_ = aboutSystemText(currentAboutFacts());
    // Shown with the system's own line ends; the clipboard gets the text as built.
    systemBox_->setPlainText(QString(info_).replace(kCrLf, QStringLiteral("\n")));

    new FocusBox(this);
    keyNav_ = new KeyNavClass(this);
    // Runs after all controls are created, since Init takes keys only from those that exist at
    // that moment.
    keyNav_->Init(0);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &AboutWindow::tick);
    timer_->start(1000);
}

// Used at construction and after a logo change; it reads the setting again each time.
void AboutWindow::showPicture() { picture_->setPixmap(loadPicture(glo::IMAGE_ABOUT.get(), BUILTIN_ABOUT_PICTURE)); }

void AboutWindow::copy() {
    QGuiApplication::clipboard()->setText(info_);
    MESSAGEEX(QStringLiteral("Informasi telah di-copy ke Clipboard."), QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
}

void AboutWindow::changePictures() {
    // The picture is loaded again after this call, so a newly chosen logo shows without reopening
    // the window.
    GANTI_LOGO_GAMBAR(this);
    showPicture();
}

void AboutWindow::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load() == 0) return;
    // Stopping the timer first means the close is scheduled only once. With up to a second until
    // the next tick and the half second below, the window closes about 1.5 seconds after the flag
    // at the latest.
    timer_->stop();
    // With this as the context object, the pending close is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(500, this, &QDialog::close);
}

void registerAboutWindow() {
    // Each call of the factory builds a new window without a parent, and the arguments, including
    // the flag from ABOUT_PROGRAM, are ignored.
    registerWindow(98, QStringLiteral("ABOUT_PROGRAM"), [](const QStringList&) -> QWidget* { return new AboutWindow; });
}

}  // namespace tavo

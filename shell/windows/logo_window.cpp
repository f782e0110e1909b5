/*
 * Lets the user pick replacement JPEG files for two pictures and stores the choice. The
 * constructor copies the two settings into about_ and splash_ and shows what they lead to; choose
 * changes these copies, and save writes both in one transaction. The globals change after the
 * commit, so cancelling or a failed save leaves the running program with its old pictures. A
 * one-second timer closes the window when the program is shutting down.
 */
#include "shell/windows/logo_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "database/windows/focus_box.h"
#include "shell/key_nav.h"
#include "shell/windows/pictures.h"
#include "shell/zarn.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// The label has a fixed size and scales its contents, so a picture of other dimensions is
// stretched to fit without keeping its proportions.
QLabel* pictureLabel(int width, int height, const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(width, height);
    l->setScaledContents(true);
    l->setFrameShape(QFrame::Box);
    l->setAccessibleName(name);
    return l;
}

// Shows value's picture on label by the rule of the settings and says where it came from.
void showPicture(QLabel* label, const QString& value, const QString& builtIn, QString& shown) {
    shown = pictureToShow(value, builtIn);
    QPixmap p(shown);
    // Covers a file that exists but cannot be decoded. The assignment inside the call also
    // corrects shown, so it names the built-in picture really on screen and not the failed file.
    if (p.isNull()) p.load(shown = builtInPicturePath(builtIn));
    label->setPixmap(p);
}

void reportDbFailure(const QString& driverMessage) {
    WRITE_LOG(QStringLiteral("Ganti_Logo_Gambar Error"));
    WRITE_LOG(driverMessage);
    MESSAGEEX(driverMessage, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
}

}  // namespace

LogoWindow::LogoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GANTI_LOGO_GAMBAR"));
    setWindowTitle(QStringLiteral("Mengganti Logo (gambar)"));
    setAccessibleName(QStringLiteral("Mengganti Logo (gambar)"));
    auto* outer = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    close_ = new QPushButton(QStringLiteral(" &Keluar"), this);
    close_->setAccessibleName(QStringLiteral("Keluar"));
    save_ = new QPushButton(QStringLiteral(" &Simpan"), this);
    save_->setAccessibleName(QStringLiteral("Simpan"));
    buttons->addWidget(close_);
    buttons->addWidget(save_);
    buttons->addStretch();
    outer->addLayout(buttons);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    // Adds a caption, the picture and its change button to the panel and returns the button for
    // the caller to connect. The lambda captures locals by reference, so it must not outlive the
    // constructor.
    auto addPicture = [&](const QString& caption, QLabel* picture, const QString& buttonName) {
        auto* text = new QLabel(caption, panel);
        panelLayout->addWidget(text);
        auto* row = new QHBoxLayout;
        row->addWidget(picture);
        auto* change = new QPushButton(QStringLiteral(" &Ubah"), panel);
        change->setAccessibleName(buttonName);
        row->addWidget(change, 0, Qt::AlignBottom);
        row->addStretch();
        panelLayout->addLayout(row);
        return change;
    };
    aboutPicture_ = pictureLabel(500, 150, QStringLiteral("Gambar pada dialog informasi"), panel);
    splashPicture_ = pictureLabel(630, 300, QStringLiteral("Gambar pada dialog awal program berjalan"), panel);
    changeAbout_ = addPicture(QStringLiteral("Gambar pada dialog informasi (500x150 pixel) :"), aboutPicture_,
                              QStringLiteral("Ubah gambar dialog informasi"));
    changeSplash_ =
        addPicture(QStringLiteral("Gambar pada dialog awal program berjalan (splash screen, 630 x 300 pixel) :"),
                   splashPicture_, QStringLiteral("Ubah gambar splash screen"));
    outer->addWidget(panel);

    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(changeAbout_, &QPushButton::clicked, this, [this] { choose(true); });
    connect(changeSplash_, &QPushButton::clicked, this, [this] { choose(false); });

    // The raw settings are kept even when a fallback picture is shown for them. Saving without a
    // new choice therefore writes back the same values.
    about_ = glo::IMAGE_ABOUT.get();
    splash_ = glo::IMAGE_SPLASH.get();
    showPicture(aboutPicture_, about_, BUILTIN_ABOUT_PICTURE, aboutShown_);
    showPicture(splashPicture_, splash_, BUILTIN_SPLASH_PICTURE, splashShown_);

    new FocusBox(this);
    keyNav_ = new KeyNavClass(this);
    keyNav_->Init(0);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &LogoWindow::tick);
    timer_->start(1000);
}

// The reference makes one routine serve both settings: true works on about_, false on splash_.
// Nothing is stored until save.
void LogoWindow::choose(bool aboutPicture) {
    QString& value = aboutPicture ? about_ : splash_;
    // A value starting with '~' names a built-in picture and is no path, so the file dialog gets
    // no starting place from it.
    const QString start = value.trimmed().startsWith(u'~') ? QString() : value.trimmed();
    const QString path = QFileDialog::getOpenFileName(
        this,
        aboutPicture ? QStringLiteral("Lokasi File Gambar 500 x 150 pixel")
                     : QStringLiteral("Lokasi File Gambar 630 x 300 pixel"),
        start, QStringLiteral("JPEG (*.JPG *.jpg)"));
    // An empty path means the user cancelled; the earlier value stays.
    if (path.isEmpty()) return;
    value = path;
    if (!QFileInfo(path).isFile()) {
        // The old picture stays on screen; the chosen path is still what a save stores.
        MESSAGEEX(QStringLiteral("File gambar tidak ditemukan."), QStringLiteral("Program"), MSG_INFORMATION);
        return;
    }
    QPixmap p(path);
    if (aboutPicture) {
        aboutShown_ = path;
        aboutPicture_->setPixmap(p);
    } else {
        splashShown_ = path;
        splashPicture_->setPixmap(p);
    }
}

// Each early return leaves the block before a commit, with the globals untouched and the dialog
// open, so the user can try again.
bool LogoWindow::save() {
    {
        // Both keys or neither: the first failed write (the store shows it) rolls back.
        DbTransaction tx;
        if (!tx.started()) {
            reportDbFailure(tx.error());
            return false;
        }
        if (!UPDATE_KONFIGURASI_TAVO(QStringLiteral("IMGABOUT"), about_)) return false;
        if (!UPDATE_KONFIGURASI_TAVO(QStringLiteral("IMGSPLASH"), splash_)) return false;
        if (!tx.commit()) {
            reportDbFailure(tx.error());
            return false;
        }
    }
    // Reached after the commit, so the running program does not show a choice the database
    // refused. The globals take at most the first 254 characters.
    glo::IMAGE_ABOUT.set(about_.left(254));
    glo::IMAGE_SPLASH.set(splash_.left(254));
    accept();
    return true;
}

void LogoWindow::tick() {
    if (glo::FLAG_EXIT_PROGRAM.load() == 0) return;
    // The timer stops first; otherwise a further tick could queue a second close.
    timer_->stop();
    // Passing the dialog as context drops the pending close if the dialog is destroyed within the
    // half second.
    QTimer::singleShot(500, this, &QDialog::reject);
}

void GANTI_LOGO_GAMBAR(QWidget* parent) {
    LogoWindow w(parent);
    w.exec();
}

}  // namespace tavo

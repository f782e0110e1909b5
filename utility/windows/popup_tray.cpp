/*
 * Shows short notices in the lower right corner of the primary screen, stacked upwards, and closes
 * them after a set time. The public functions choose title, icon, wrapping and duration and pass
 * them to show(), which writes to the log when there is no display and otherwise creates the
 * window on the GUI thread. Each window finds its own place among the open notices, then runs a
 * timer until its time is over, the program exits or it is clicked.
 */
#include "utility/windows/popup_tray.h"

#include <QApplication>
#include <algorithm>
#include <QGuiApplication>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "common/glo.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// An unknown name gives a null icon, and the window then leaves out the picture and its space.
QIcon iconFor(const QString& icon) {
    if (!qApp) return {};
    QStyle* s = QApplication::style();
    if (icon == QLatin1String("inbox")) return s->standardIcon(QStyle::SP_MessageBoxInformation);
    if (icon == QLatin1String("sent")) return s->standardIcon(QStyle::SP_DialogApplyButton);
    if (icon == QLatin1String("not-connected")) return s->standardIcon(QStyle::SP_MessageBoxWarning);
    if (icon == QLatin1String("error")) return s->standardIcon(QStyle::SP_MessageBoxCritical);
    return {};
}

// Translates the callers' numeric kinds into the names iconFor() knows; another kind gives an
// empty name and so no icon.
QString kindIcon(const QString& kind) {
    if (kind == QLatin1String("1")) return QStringLiteral("inbox");
    if (kind == QLatin1String("2")) return QStringLiteral("sent");
    if (kind == QLatin1String("3")) return QStringLiteral("not-connected");
    if (kind == QLatin1String("4")) return QStringLiteral("error");
    return {};
}

// Notices on screen, oldest first (GUI thread only): a new one goes above the others.
std::vector<QPointer<PopupTrayWindow>>& openNotices() {
    // The windows delete themselves on closing, which turns their QPointer null. Such entries stay
    // in the list until the next notice is placed.
    static std::vector<QPointer<PopupTrayWindow>> list;
    return list;
}

bool noDisplay() {
    // Widgets need a full QApplication, so a program with only a core or GUI application object
    // counts as having no display.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

void show(const QString& title, const QString& text, const QString& icon, bool wrap, int showMs) {
    // Once the exit flag is set a notice is dropped altogether, without a log line.
    if (glo::FLAG_EXIT_PROGRAM.load() != 0) return;
    if (noDisplay()) {
        WRITE_LOG(QStringLiteral("Pop-up: ") + title.trimmed() + QStringLiteral(" - ") + text.trimmed());
        return;
    }
    // Callers may be on other threads, while widgets must be created on the GUI thread, so the
    // work is queued there. The lambda holds copies because it runs after the caller may have
    // returned.
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            auto* w = new PopupTrayWindow(title, text, icon, wrap, showMs);
            w->show();
        },
        Qt::QueuedConnection);
}

}  // namespace

PopupTrayWindow::PopupTrayWindow(const QString& title, const QString& text, const QString& icon, bool wrap,
                                 int showMs)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), showMs_(showMs) {
    // Nothing else owns the window created in show(), so closing it has to free it.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Keeps a notice from taking the keyboard focus away from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    QFont f(QStringLiteral("Tahoma"), 9);
    setFont(f);
    auto* row = new QHBoxLayout(this);
    const QIcon ic = iconFor(icon);
    if (!ic.isNull()) {
        auto* pic = new QLabel(this);
        pic->setPixmap(ic.pixmap(32, 32));
        row->addWidget(pic, 0, Qt::AlignTop);
    }
    auto* col = new QVBoxLayout;
    title_ = new QLabel(title.trimmed(), this);
    QFont bold = f;
    bold.setBold(true);
    title_->setFont(bold);
    body_ = new QLabel(text.trimmed(), this);
    body_->setWordWrap(wrap);
    col->addWidget(title_);
    col->addWidget(body_);
    row->addLayout(col);
    // Needed before the placing below, which relies on the final width and height.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        auto& open = openNotices();
        // Drops closed notices first, since the loop below uses each pointer without a null check.
        open.erase(std::remove_if(open.begin(), open.end(), [](const auto& w) { return w.isNull(); }),
                   open.end());
        // The lowest place in the corner's column that no notice on screen covers; the
        // corner itself when the column is full.
        QRect place(r.right() - width() - 8, r.bottom() - 8 - height(), width(), height());
        // Each hit moves the place above the notice it touches, and passes repeat until one moves
        // nothing, because a move may run into a notice already checked. A notice with its top at
        // 900 puts the new bottom at 895, leaving four free rows. Moves only go up, so the loop
        // ends.
        for (bool moved = true; moved && place.top() >= r.top();) {
            moved = false;
            for (const auto& w : open) {
                if (!w->geometry().adjusted(0, -4, 0, 4).intersects(place)) continue;
                place.moveBottom(w->geometry().top() - 4 - 1);
                moved = true;
            }
        }
        if (place.top() < r.top()) place.moveBottom(r.bottom() - 8);
        move(place.topLeft());
        open.emplace_back(this);
    }
    // Checks the exit flag every second and closes after the show time.
    auto* timer = new QTimer(this);
    // A show time below one second shortens the interval too, so such a notice closes at its first
    // tick.
    timer->setInterval(std::min(1000, showMs_));
    connect(timer, &QTimer::timeout, this, [this] { tick(); });
    timer->start();
}

QString PopupTrayWindow::titleText() const { return title_->text(); }
QString PopupTrayWindow::bodyText() const { return body_->text(); }

void PopupTrayWindow::tick() {
    // Adds the nominal interval, not measured time. With 2500 ms the sum goes 1000, 2000, 3000 and
    // the notice closes at the third tick, so the time is rounded up to full intervals.
    elapsed_ += std::min(1000, showMs_);
    if (glo::FLAG_EXIT_PROGRAM.load() != 0 || elapsed_ >= showMs_) close();
}

void PopupTrayWindow::mousePressEvent(QMouseEvent*) { close(); }

void POPUP_TRAY(const QString& title, const QString& text, const QString& kind) {
    show(title, text, kindIcon(kind), false, POPUP_SHOW_MS);
}

void POPUP_TRAY_ERROR_MODEM(const QString& modem, const QString& text) {
    // The title is cut to 20 characters; the prefix takes 7, which leaves 13 for the modem name.
    show((QStringLiteral("MODEM #") + modem).left(20), text, QStringLiteral("not-connected"), true,
         POPUP_ERROR_MODEM_SHOW_MS);
}

void POPUP_TRAY_QUOTA(const QString& title, const QString& text) {
    show(title, text, QStringLiteral("sent"), true, POPUP_QUOTA_SHOW_MS);
}

// The modem argument is ignored: notices of this sort share one fixed title.
void POPUP_TRAY_ERROR_MODEM_MASKING(const QString&, const QString& text) {
    show(QStringLiteral("# SMS MASKING #"), text, QStringLiteral("error"), true, POPUP_MASKING_SHOW_MS);
}

}  // namespace tavo

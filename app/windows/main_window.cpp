/*
 * Builds the main window and carries it from start-up to closing. The constructor makes the sheet
 * of pages and the list refresher, then the rest of the controls; openStep loads the lists and
 * starts a timer. From then on each tick reads the global flags, shows queued balloons, runs the
 * list refresh and arms the timer again. Once the exit flag is up, the tick schedules permitClose
 * instead, which sets the flag that closeEvent needs before it lets the window go.
 */
#include "app/windows/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <deque>
#include <optional>

#include "app/windows/contact_page.h"
#include "app/windows/list_page.h"
#include "app/windows/list_refresh.h"
#include "app/windows/list_source.h"
#include "app/windows/list_specs.h"
#include "app/windows/task_panel.h"
#include "database/windows/focus_box.h"
#include "shell/key_nav.h"
#include "shell/windows/pictures.h"

#include "common/glo.h"
#include "common/glo_engine.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_list_filter.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Balloon {
    QString title;
    QString text;
};
// Filled by requestBalloon and emptied by showBalloons; both reach it only through with(), as
// requests may come from other threads.
Guarded<std::deque<Balloon>> balloons;

// The sheet's fourteen pages in order; the lists' pages are made from their specs.
struct SheetPage {
    // Becomes the object name only of a page without a list; buildPages does not apply it to a
    // list page.
    const char* name;
    // An empty title also keeps the page's tab invisible.
    const char* title;
    // nullopt gives an empty page that has just a vertical layout.
    std::optional<ListKind> list;
};
// The order counts: the refresher gets a page as tab index plus 1, so TAB_INBOX at index 2 is page
// 3, and a row put in between shifts the numbers after it.
const SheetPage SHEET_PAGES[] = {
    {"TAB_KONTAK", "KONTAK", ListKind::Kontak},
    {"TAB_GRUP", "GRUP", ListKind::Grup},
    {"TAB_INBOX", "SMS MASUK", ListKind::Inbox},
    {"TAB_SENT", "SMS TERKIRIM", ListKind::Sent},
    {"TAB_DRAFT", "SMS SEMENTARA", ListKind::Draft},
    {"TAB_TEMPLATE", "SMS TEMPLATE", ListKind::Template},
    {"TAB_KONTAK_BARU_EDIT", "KONTAK BARU", std::nullopt},
    {"TAB_GRUP_BARU_EDIT", "GRUP BARU", std::nullopt},
    {"TAB_SENT_JADWAL", "SMS TERJADWAL", ListKind::SentJadwal},
    {"TAB_OUTBOX", "SMS TERTUNDA", ListKind::Outbox},
    {"TAB_SPAM", "SMS SPAM", ListKind::Spam},
    {"TAB_BLACKLIST", "BLACKLIST", ListKind::Blacklist},
    {"TAB_LOCK", "", std::nullopt},
    {"TAB_PROGRAMMING", "", std::nullopt},
};

}  // namespace

// The modem number indexes the array unchecked, so the caller must keep it in range.
QString modemSignalText(int modem) {
    const long signal = glo::MODEM_SIGNAL[modem].load();
    return signal == 0 ? QStringLiteral("??") : QString::number(signal).left(3);
}

qint64 dayFilterMinId(const QString& filter) {
    // The first ">=" followed by digits decides: "a >= 120 and b >= 5" gives 120. Digits too large
    // for 64 bits give 0, the same as no filter.
    static const QRegularExpression re(QStringLiteral(">=\\s*(\\d+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QString modemStatusText() {
    QStringList parts;
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        // Only the exact text "0" leaves a modem out; an empty filter value still lists it.
        if (glo::FILTER_MODEM[n].get() == QLatin1String("0")) continue;
        QString word = glo::FLAG_STATUSBAR_MODEM[n].get();
        if (word.isEmpty()) word = QStringLiteral("-");
        if (n <= 8) word += u' ' + modemSignalText(n);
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
    buildMenus();
    buildTaskPanel();
    buildButtons();
    buildCommands();
    buildForms();
    buildLockPage();
    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(taskPanel_);
    // The stretch gives all spare width to the sheet, since the task panel fixes its own width.
    row->addWidget(sheet_, 1);
    setCentralWidget(centre);
    // Shown at start as the window's definition has them hidden.
    for (const char* label : {"KONTAK_SEJARAH_SMS", "KONTAK_BROWSE_ULTAH"})
        if (QAction* a = action(QLatin1String(label))) a->setVisible(true);
    // The focused entry field is marked; lists and message panes keep their look.
    auto* focusBox = new FocusBox(this);
    focusBox->addExcludedType<QAbstractItemView>();
    focusBox->addExcludedType<QPlainTextEdit>();
    auto* product = new QLabel(QStringLiteral("Tavo-SMS"), this);
    product->setMinimumWidth(100);
    statusBar()->addWidget(product);
    statusBar()->addWidget(new QLabel(QStringLiteral("Tavo-SMS versi 2.7.0.2700"), this), 1);
    modemStatus_ = new QLabel(this);
    statusBar()->addPermanentWidget(modemStatus_);
    // Writes to modemStatus_ without a null test, so the label has to exist by now.
    refreshStatusBar();
    timer_ = new QTimer(this);
    // Single shot, because tick arms it again at its own end; a slow tick is therefore never
    // followed at once by a waiting one.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    // The lock key; Esc does nothing.
    auto* lockKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), this);
    connect(lockKey, &QShortcut::activated, this, [this] { lockProgram(); });
    placeTray();
    // Enter and the arrow keys move through the window's controls; Enter in the lock
    // page's password field presses "Buka".
    keyNav_ = new KeyNavClass(this);
    keyNav_->exclude(lockPassword_);
    keyNav_->Init(0);
}

MainWindow::~MainWindow() {
    if (tray_) tray_->hide();
}

void MainWindow::buildPages() {
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("SHEET"));
    for (const SheetPage& p : SHEET_PAGES) {
        QWidget* page = nullptr;
        if (p.list) {
            const ListSpec& spec = listSpec(*p.list);
            auto* lp = new ListPage(spec, spec.cache ? makeCacheSource(*spec.cache) : makeTemplateSource(), sheet_);
            // Indexed by the enum value, as listPage reads it. A kind without a row in SHEET_PAGES
            // would leave a null pointer here, which openStep would dereference.
            lists_[static_cast<size_t>(*p.list)] = lp;
            page = lp;
        } else {
            page = new QWidget(sheet_);
            page->setObjectName(QLatin1String(p.name));
            new QVBoxLayout(page);
        }
        const int index = sheet_->addTab(page, QLatin1String(p.title));
        // The lock and programming pages are shown only by the program.
        if (*p.title == 0) sheet_->setTabVisible(index, false);
    }
    // Pages change only under the program's control: no tab captions, no frame.
    sheet_->tabBar()->hide();
    sheet_->setDocumentMode(true);
    RefreshHooks hooks;
    hooks.reread = [this](ListKind k) { rereadList(k); };
    hooks.count = [this](ListKind k) { return listPage(k)->model()->total(); };
    hooks.setCaption = [this](ListKind k, const QString& text) {
        QLabel* caption = listPage(k)->caption();
        caption->setText(text);
        // Draws the caption at once instead of waiting for the event loop, which gets no turn
        // while the refresh is still running.
        caption->repaint();
    };
    hooks.refillDropList = [this](int row) {
        // Tested at each call, so the refill function may be set after the window is built, or not
        // at all.
        if (dropListRefill_) dropListRefill_(row);
    };
    refresh_ = std::make_unique<ListRefresh>(std::move(hooks));
    // Connected after the pages are added, so the page change that the first addTab causes is not
    // heard; openStep reports the opening page itself.
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) { refresh_->tabShown(index + 1); });
}

// Searches all descendants of the sheet and gives null when none has the name.
QWidget* MainWindow::page(const QString& name) const { return sheet_->findChild<QWidget*>(name); }

void MainWindow::rereadList(ListKind kind) {
    ListPage* p = listPage(kind);
    // The filter text is read again at each reread, so a changed day filter takes effect here; the
    // lowest id must be set before the rows are fetched.
    if (kind == ListKind::Inbox) p->setMinId(dayFilterMinId(glo::FILTER_BROWSE_INBOX.get()));
    if (kind == ListKind::Sent) p->setMinId(dayFilterMinId(glo::FILTER_BROWSE_SENT.get()));
    p->reread();
}

void MainWindow::refreshLists() { refresh_->run(); }

int MainWindow::visibleTab() const { return refresh_->visibleTab(); }

void MainWindow::labelContactFields() {
    if (contactForm_) contactForm_->labelFields();
    glo::Text* captions[] = {&glo::CAPTION_FIELD1, &glo::CAPTION_FIELD2, &glo::CAPTION_FIELD3, &glo::CAPTION_FIELD4,
                             &glo::CAPTION_FIELD5, &glo::CAPTION_FIELD6, &glo::CAPTION_FIELD7, &glo::CAPTION_FIELD8,
                             &glo::CAPTION_FIELD9, &glo::CAPTION_FIELD10};
    // The ten captions go to columns 10 to 19, so CAPTION_FIELD1 heads column 10; each is cut to
    // 15 characters.
    for (int i = 0; i < 10; ++i) listPage(ListKind::Kontak)->setHeader(10 + i, captions[i]->get().left(15));
}

void MainWindow::openStep() {
    labelContactFields();
    for (ListPage* p : lists_) {
        if (p->spec().kind == ListKind::Inbox) p->setMinId(dayFilterMinId(glo::FILTER_BROWSE_INBOX.get()));
        if (p->spec().kind == ListKind::Sent) p->setMinId(dayFilterMinId(glo::FILTER_BROWSE_SENT.get()));
        p->load();
    }
    // The page shown at open counts as switched to, so the first tick shows its count.
    refresh_->tabShown(sheet_->currentIndex() + 1);
    timer_->start(1000);
    // Makes the first tick rewrite the modem status, which may have changed since the constructor
    // filled it.
    glo::FLAG_LEFT_STATUSBAR_REFRESH = 1;
    glom::FLAG_AUTO_SEND_OUTBOX_MASKING = 1;
    QThread::yieldCurrentThread();
    // Raised only after the lists are loaded and the timer is started, so code waiting for it does
    // not meet a half-filled window.
    glo::MAIN_WINDOW_OPEN_AND_READY = 1;
    // With a lock password the program always starts locked.
    if (!glo::PASSWORD_UNLOCK.get().trimmed().isEmpty()) lockProgram();
}

void MainWindow::requestBalloon(const QString& title, const QString& text) {
    // Only queues the text and touches no widget, as widgets belong to the GUI thread.
    balloons.with([&](std::deque<Balloon>& q) { q.push_back({title, text}); });
}

void MainWindow::showBalloons() {
    std::deque<Balloon> due;
    // Takes the whole queue in one swap, so the notices are shown without holding it; one added
    // meanwhile waits for the next tick.
    balloons.with([&](std::deque<Balloon>& q) { due.swap(q); });
    for (const Balloon& b : due) {
        if (tray_) tray_->showMessage(b.title, b.text, QSystemTrayIcon::Information, 3500);
        else WRITE_LOG(QStringLiteral("Balloon: ") + b.title + QStringLiteral(" - ") + b.text);
    }
}

void MainWindow::tick() {
    timer_->stop();
    QThread::yieldCurrentThread();
    // Evaluated afresh before each stage, because the exit flag can go up while a tick is working.
    const auto exiting = [this] { return glo::FLAG_EXIT_PROGRAM.load() != 0 || closing_; };
    if (!exiting()) {
        glo::FLAG_SMS_BARUSAN_MASUK = 0;
        // Reads and clears in one step; with a separate clear, a request raised between the two
        // would be lost.
        if (glo::FLAG_LEFT_STATUSBAR_REFRESH.exchange(0) != 0) refreshStatusBar();
        showBalloons();
    }
    QThread::yieldCurrentThread();
    if (!exiting()) refresh_->run();
    if (exiting()) {
        // Close half a second later; no further tick.
        closePermitted_ = true;
        QThread::yieldCurrentThread();
        // closePermitted_ is already true during this half second, so a click on the close box is
        // accepted rather than hiding the window.
        QTimer::singleShot(500, this, [this] { permitClose(); });
        return;
    }
    QThread::yieldCurrentThread();
    // The pause counts from the end of the work: a tick that takes 400 ms starts about 1900 ms
    // before the next.
    timer_->start(1500);
}

int MainWindow::timerInterval() const { return timer_->isActive() ? timer_->interval() : 0; }

void MainWindow::refreshStatusBar() { modemStatus_->setText(modemStatusText()); }

QString MainWindow::statusText() const { return modemStatus_->text(); }

void MainWindow::permitClose() {
    closePermitted_ = true;
    if (tray_) tray_->hide();
    // close() calls closeEvent before it returns, so the permission has to be set first or the
    // event would be ignored.
    close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (closePermitted_) {
        // Also turns any later tick to its exit branch, even if the global exit flag is not set.
        closing_ = true;
        e->accept();
        return;
    }
    e->ignore();
    // With a tray the window only hides; without one, closing it ends the program in order.
    if (trayShown()) hide();
    else if (shutdownRequest_) shutdownRequest_();
}

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The window deletes itself on closing, so it must be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("Tavo-SMS"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setFixedSize(630, 300);
    picture->setScaledContents(true);
    picture->setPixmap(loadPicture(glo::IMAGE_SPLASH.get(), BUILTIN_SPLASH_PICTURE));
    picture->setAccessibleName(QStringLiteral("Tavo-SMS versi 2.7.0.2700"));
    layout->addWidget(picture);
    // The size must be final before the move below, which subtracts half of it to centre the
    // splash.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Bound to this object, so a click that closes and deletes the splash earlier also drops the
    // timer.
    QTimer::singleShot(3000, this, [this] { close(); });
}

void SplashWindow::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace tavo

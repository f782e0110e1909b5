// The program lock, the tray icon and its menu, and the main window's own events, on
// small caches with the windows replaced by recorders.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/program.h"
#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "app/windows/task_panel.h"
#include "common/glo_cache.h"
#include "common/glo_settings.h"
#include "database/cache_store.h"
#include "tests/support/cache_paths.h"
#include "utility/lock_password.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// Runs a real MainWindow over caches in a temporary directory and checks what the program lock,
// the tray and resizing do to it. Recorders in the fixture collect message texts, opened windows,
// password prompts and shutdown calls, and the tests compare those lists with the page, menu and
// lock state. The lock flag, the stored password, the language and the customer id are
// process-wide glo:: values, so they are put back around each test. Caches must exist before
// window() is called, and a test that wants to open locked sets the password before that call.
class LockTray : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Built here and not in a constructor, because the path is usable only once the directory
        // has been checked. TearDown resets it while dir_ still exists.
        caches_.emplace(dir_.path(), QStringLiteral(".cache"));
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::PASSWORD_UNLOCK.set({});
        glo::ID_TAILORMADE.set({});
        glo::FLAG_PROGRAM_LOCK = 0;
        // Only the message text is kept; title and buttons are ignored, so the tests can compare
        // boxes_ with plain strings.
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString&) {
            boxes_ << message;
            return -1;
        });
        // password_ is read when the prompt is called, not when it is registered, so a test may
        // change the answer between two prompts.
        registerModalWindow(44, "GET_PASSWORD", [this](const QStringList& args) {
            asked_ << args.join(',');
            return password_;
        });
    }
    void TearDown() override {
        // The answerer captures this fixture, and a probe may capture a test's local variable, so
        // both are dropped before those objects are out of reach.
        setHeadlessMessageAnswerer({});
        setTrayProbe({});
        // One test shortens the retry to 30 ms; setting it here keeps that from carrying over into
        // the next test.
        setTrayRetryMs(5000);
        glo::PASSWORD_UNLOCK.set({});
        glo::ID_TAILORMADE.set({});
        glo::FLAG_PROGRAM_LOCK = 0;
        caches_.reset();
    }
    // The caller owns the window. Hooks go in before openStep(), so openings made during that step
    // are recorded too. With recordWindows false no hook is set, and openings reach the functions
    // given to registerWindow.
    std::unique_ptr<MainWindow> window(bool recordWindows = true) {
        auto w = std::make_unique<MainWindow>([this] { ++shutdowns_; });
        if (recordWindows) {
            MainWindowHooks h;
            h.openWindow = [this](const QString& name, const QStringList& args, const QString&) {
                // An opening is noted as name(arguments), for example KONFIGURASI(1), so a single
                // string comparison covers both.
                opened_ << name + "(" + args.join(',') + ")";
                return true;
            };
            w->setHooks(h);
        }
        w->openStep();
        return w;
    }
    static QString page(MainWindow& w) { return w.sheet()->currentWidget()->objectName(); }
    // The label must be the objectName of a menu inside the window, as the result of findChild is
    // dereferenced directly.
    static bool menuEnabled(MainWindow& w, const char* label) {
        return w.findChild<QMenu*>(label)->menuAction()->isEnabled();
    }

    // Declared before caches_, so it is destroyed after it and the directory outlives the cache
    // paths.
    QTemporaryDir dir_;
    std::optional<test::CachePaths> caches_;
    QStringList boxes_, opened_, asked_;
    long password_ = 0;
    int shutdowns_ = 0;
};

// A stored password of blanks counts as none, and an empty language setting gives the Indonesian
// text. With a language that is neither of the two, no message appears, but the lock is still
// refused.
TEST_F(LockTray, LockWithoutAPasswordOnlySaysSo) {
    const struct {
        const char* password;
        const char* bahasa;
        const char* message;  // nullptr: none
    } cases[] = {
        {"", "Bahasa Indonesia",
         "Password belum diaktifkan.\r\nLihat di menu File/Konfigurasi dibagian `Kunci Program`."},
        {"   ", "", "Password belum diaktifkan.\r\nLihat di menu File/Konfigurasi dibagian `Kunci Program`."},
        {"", "Inggris(English)", "Password not enabled.\r\nLook at the menu File / Preferences at Protection Tab."},
        {"", "Jawa", nullptr},
    };
    auto w = window();
    // The sent page serves as a marker: a switch to the lock page or to the inbox would show up in
    // the checks below.
    w->showPage("TAB_SENT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bahasa);
        glo::PASSWORD_UNLOCK.set(c.password);
        glo::BAHASA.set(c.bahasa);
        boxes_.clear();
        w->action("PROGRAMKUNCIPROGRAMLOCK")->trigger();
        EXPECT_EQ(boxes_, c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 0);
        EXPECT_EQ(page(*w), "TAB_SENT");
        EXPECT_TRUE(menuEnabled(*w, "FILE"));
        EXPECT_TRUE(w->taskPanel()->isEnabled());
    }
}

// Follows one window through a whole cycle: locked at opening, refused commands, two wrong
// attempts, the unlock, and a second lock by keyboard.
TEST_F(LockTray, OpensLockedAndTheRightPasswordUnlocksToTheInbox) {
    glo::PASSWORD_UNLOCK.set(" rahasia ");
    QWidget other;
    // Registers the extra window in the thread records, which is how the lock comes to hide it and
    // the unlock to show it again.
    ADD_THREAD_RECORD(200, &other);
    other.show();
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 1);
    EXPECT_EQ(page(*w), "TAB_LOCK");
    for (const char* menu : {"FILE", "PROGRAM", "TOOL"}) EXPECT_FALSE(menuEnabled(*w, menu)) << menu;
    EXPECT_FALSE(w->taskPanel()->isEnabled());
    EXPECT_FALSE(other.isVisible());

    // Commands are out of reach: by their shortcut keys and by a task or menu item.
    QTest::keyClick(w.get(), Qt::Key_B, Qt::AltModifier);
    // runCommand does not go through the disabled menus, so these calls show that the command path
    // itself refuses while locked.
    w->runCommand("KONTAK_BARU");
    w->runCommand("FILEKONFIGURASI");
    // Lets queued work run first, so that a command that was merely postponed would be noticed by
    // the next two checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(page(*w), "TAB_LOCK");
    EXPECT_TRUE(opened_.isEmpty());

    // A wrong password: the message, the text stays, still locked. Enter presses "Buka".
    QLineEdit* field = w->lockPasswordField();
    QTest::keyClicks(field, "salah");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(boxes_, QStringList{"Password Salah."});
    EXPECT_EQ(field->text(), "salah");
    EXPECT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 1);
    // The language is changed while the window stays locked, which shows that the message is
    // chosen at the moment of the attempt.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    w->unlockButton()->click();
    EXPECT_EQ(boxes_.last(), "Wrong Password.");

    // The right one (leading blank as stored, trailing blanks do not count).
    glo::FLAG_INBOX_REFRESH = 0;
    // Stored is one blank, rahasia, one blank; typed is one blank, rahasia, three blanks. Without
    // their trailing blanks both are the same text, while the leading blank has to be typed.
    field->setText(" rahasia   ");
    w->unlockButton()->click();
    EXPECT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 0);
    EXPECT_EQ(page(*w), "TAB_INBOX");
    EXPECT_EQ(glo::FLAG_INBOX_REFRESH.load(), 1);
    for (const char* menu : {"FILE", "PROGRAM", "TOOL"}) EXPECT_TRUE(menuEnabled(*w, menu)) << menu;
    EXPECT_TRUE(w->taskPanel()->isEnabled());
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(field->text(), " rahasia   ") << "emptied by the next lock";

    // Ctrl+Alt+L locks again and empties the field.
    w->activateWindow();
    // Qt delivers a shortcut only to the active window, so the key press must wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 1);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(other.isVisible());
}

// With the id qvx the lock disables this menu; with pxu it stays enabled. Each round ends with an
// unlock, so the second one starts from an enabled menu.
TEST_F(LockTray, TheCustomerMenuFollowsTheLockOnlyForQvx) {
    glo::PASSWORD_UNLOCK.set("kunci");
    auto w = window();
    QAction* tailor = w->findChild<QMenu*>("MENU_TAILOR_MADE")->menuAction();
    tailor->setVisible(true);
    for (const char* id : {"qvx", "pxu"}) {
        SCOPED_TRACE(id);
        glo::ID_TAILORMADE.set(id);
        w->lockProgram();
        EXPECT_EQ(tailor->isEnabled(), QString(id) != "qvx");
        w->lockPasswordField()->setText("kunci");
        w->unlockPressed();
        EXPECT_TRUE(tailor->isEnabled());
    }
}

// The Trailing rule cuts blanks at the end only, so a typed leading blank makes abc fail; the Both
// rule cuts it and accepts. Stored text is cut as well, which is why three stored blanks match an
// empty entry. Case counts under both rules.
TEST_F(LockTray, TheLockPageAndThePromptCheckThePasswordWithTheirBlankRules) {
    const struct {
        const char* stored;
        const char* typed;
        bool trailing;  // the lock page
        bool both;      // the prompt
    } cases[] = {
        {"abc", "abc", true, true},     {"abc", "abc  ", true, true},   {"abc", " abc", false, true},
        {" abc", " abc", true, true},   {"abc", "ABC", false, false},   {"   ", "", true, true},
        {"", "x", false, false},
    };
    for (const auto& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("[") + c.stored + "] [" + c.typed + "]");
        glo::PASSWORD_UNLOCK.set(c.stored);
        EXPECT_EQ(lockPasswordMatches(c.typed, LockPasswordBlanks::Trailing), c.trailing);
        EXPECT_EQ(lockPasswordMatches(c.typed, LockPasswordBlanks::Both), c.both);
    }
}

TEST_F(LockTray, NoDetailWindowWhileLocked) {
    int opened = 0;
    // Returns no widget, as only the number of calls matters here.
    registerWindow(0, "SMS_DETIL_INBOX", [&](const QStringList&) {
        ++opened;
        return nullptr;
    });
    // The flag alone is enough to block the opening; no main window is needed. The same call goes
    // through once the flag is 0.
    glo::FLAG_PROGRAM_LOCK = 1;
    openInboxDetailWindow(5, false);
    EXPECT_EQ(opened, 0);
    glo::FLAG_PROGRAM_LOCK = 0;
    openInboxDetailWindow(5, false);
    EXPECT_EQ(opened, 1);
}

TEST_F(LockTray, TrayMenuItemsInOrder) {
    auto w = window();
    QStringList got;
    // A separator becomes a dash and an item becomes objectName=text. The object names are the
    // same keys that trayPicked() takes, so the comparison pins each key to its caption and
    // position.
    for (QAction* a : w->trayMenu()->actions()) got << (a->isSeparator() ? "-" : a->objectName() + "=" + a->text());
    EXPECT_EQ(got, QStringList({"ShowSelected=Tampilkan Dialog", "HideSelected=Sembunyikan Dialog", "-",
                                "kirim_sms_kontak=Kirim SMS Kontak", "kirim_sms_grup=Kirim SMS Grup",
                                "kirim_sms_excel=Kirim SMS Excel", "-", "konfigurasi_modem=Konfigurasi Modem",
                                "status_modem=Status Modem", "konfigurasi_program=Konfigurasi Program", "-",
                                "CloseSelected=Keluar"}));
}

// Starts without a tray, lets one appear later, and then checks that closing hides the window
// where it would otherwise shut down.
TEST_F(LockTray, TrayIsPlacedOnceATrayExistsAndTheWindowThenOnlyHides) {
    bool available = false;
    setTrayProbe([&] { return available; });
    setTrayRetryMs(30);
    auto w = window();
    w->show();
    EXPECT_FALSE(w->trayShown());
    // At 30 ms per retry this wait leaves room for about three probes, which must all leave the
    // tray unplaced.
    QTest::qWait(100);
    EXPECT_FALSE(w->trayShown());
    available = true;
    QTRY_VERIFY_WITH_TIMEOUT(w->trayShown(), 5000);

    // The close box hides the window; the program goes on.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(shutdowns_, 0);
    w->trayPicked("ShowSelected");
    EXPECT_TRUE(w->isVisible());
    w->trayPicked("HideSelected");
    EXPECT_FALSE(w->isVisible());
    // "Keluar" shows the window and takes the orderly shut-down.
    w->trayPicked("CloseSelected");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shutdowns_, 1);
}

// The counterpart of the previous test: the same close() gives one shutdown call here, and none
// there.
TEST_F(LockTray, WithoutATrayTheCloseBoxEndsTheProgram) {
    setTrayProbe([] { return false; });
    auto w = window();
    w->show();
    w->close();
    EXPECT_EQ(shutdowns_, 1);
}

TEST_F(LockTray, TrayItemsAskForThePasswordOnlyWhileLocked) {
    auto w = window();
    const QStringList items = {"kirim_sms_kontak", "kirim_sms_grup", "kirim_sms_excel",
                               "konfigurasi_modem", "status_modem", "konfigurasi_program"};
    // Paired with items by position, so the first key must open the first window, and so on.
    const QStringList windows = {"KIRIM_SMS_KONTAK(1)", "KIRIM_SMS_GRUP(1)",          "KIRIM_SMS_EXCEL_FORMAT_BEBAS(1)",
                                 "KONFIGURASI_MODEM(1)", "STATUS_MODEM_BROADCAST_16(1)", "KONFIGURASI(1)"};
    // No password: every item at once, even on the lock page.
    for (const QString& item : items) w->trayPicked(item);
    EXPECT_EQ(opened_, windows);
    EXPECT_TRUE(asked_.isEmpty());

    glo::PASSWORD_UNLOCK.set("kunci");
    // Locking needs a stored password, so it is set first; the assertion stops the test if the
    // prompts below could not occur.
    w->lockProgram();
    ASSERT_EQ(glo::FLAG_PROGRAM_LOCK.load(), 1);
    for (const long answer : {0L, 1L}) {
        SCOPED_TRACE(answer);
        password_ = answer;
        opened_.clear();
        asked_.clear();
        for (const QString& item : items) w->trayPicked(item);
        // One prompt for each of the six items, each with the argument 1, whether or not the
        // answer lets the window open.
        EXPECT_EQ(asked_, QStringList(items.size(), "1"));
        EXPECT_EQ(opened_, answer == 1 ? windows : QStringList{});
    }
    // Show, hide and exit never ask.
    asked_.clear();
    w->trayPicked("ShowSelected");
    w->trayPicked("HideSelected");
    EXPECT_TRUE(asked_.isEmpty());
}

// Uses window(false), since the recording hook would answer the opening itself and the counting
// factory would not run.
TEST_F(LockTray, StatusModemOpensOnceAndIsRaisedTheSecondTime) {
    int made = 0;
    registerWindow(97, "STATUS_MODEM_BROADCAST_16", [&](const QStringList& args) {
        EXPECT_EQ(args, QStringList({"1"}));
        ++made;
        return new QWidget;
    });
    auto w = window(false);
    w->trayPicked("status_modem");
    w->trayPicked("status_modem");
    EXPECT_EQ(made, 1);
    // A non-zero id means window 97 is on record as running; the same id finds its widget for
    // closing.
    const long id = IS_RUNNING_WINDOW(97);
    EXPECT_NE(id, 0);
    for (const QTHREAD_ROW& r : threadRecords())
        if (r.ID == id && r.WINDOW) r.WINDOW->close();
    // Delivers any deleteLater() posted by the close now, as no event loop follows the test body.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(LockTray, AWiderWindowWidensTheListsNotThePanel) {
    auto w = window();
    w->resize(700, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(50);  // kept inside the screen
    // Measured after the window has settled, because the screen may not grant the 700 pixels asked
    // for.
    const int width = w->width();
    const int panel = w->taskPanel()->width();
    std::vector<int> before;
    for (ListKind k : ALL_LISTS) {
        // Each list is measured while its page is the current one, since the layout of a hidden
        // page need not be up to date.
        w->showPage(w->listPage(k)->objectName());
        QCoreApplication::processEvents();
        before.push_back(w->listPage(k)->list()->width());
    }
    w->resize(width + 100, w->height());
    QCoreApplication::processEvents();
    // If the screen refused the extra 100 pixels, the comparisons below would mean nothing, so the
    // test stops here.
    ASSERT_EQ(w->width(), width + 100);
    EXPECT_EQ(w->taskPanel()->width(), panel);
    size_t i = 0;
    for (ListKind k : ALL_LISTS) {
        w->showPage(w->listPage(k)->objectName());
        QCoreApplication::processEvents();
        // Both loops walk ALL_LISTS in the same order, so before[i] belongs to the same list: one
        // that was 400 wide must now be 500.
        EXPECT_EQ(w->listPage(k)->list()->width(), before[i++] + 100) << w->listPage(k)->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tavo

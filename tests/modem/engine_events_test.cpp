// The engine's events reach the GUI thread as queued signals.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include "modem/notifier.h"
#include "tests/modem/engine_fixture.h"
#include "utility/vum.h"
#include "utility/window_open.h"

using namespace tavo;
using namespace tavo::test;
using namespace std::chrono_literals;

namespace {

// Polls cond while the GUI thread's queued calls run.
bool waitWithEvents(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 30s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Queued signals are delivered only while events are processed, so this has to come before
        // the condition is tested.
        QApplication::processEvents();
        if (cond()) return true;
        std::this_thread::sleep_for(20ms);
    }
    // One last round, so that a signal queued during the final sleep still counts.
    QApplication::processEvents();
    return cond();
}

// Connects the engine's event object to the GUI side as the program does, then lets a simulated
// modem run on its own thread. A test registers its window or signal handlers, starts the modem
// and waits with waitWithEvents, since nothing reaches the GUI thread unless events are pumped.
class engine_events : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        events_ = kiz::engineEvents();
        // As the program connects it: the detail window opens by its name.
        QObject::connect(events_.get(), &kiz::EngineEvents::inboxDetailRequested, qApp, [](qlonglong id, bool big) {
            openWindow(kiz::inboxDetailWindowName(big), {QStringLiteral("1"), QString::number(id), QString()});
        });
        // Installed after the connection is made, so no event can arrive before its handler
        // exists.
        kiz::setEngineNotifier(events_);
        glo::DIALOG_DETIL_SMS_MASUK.set(QStringLiteral("Y"));
        glo::DETIL_SMS_MASUK_FONT_BESAR.set(QStringLiteral("T"));
        glo::FLAG_PROGRAM_LOCK = 0;
    }
    void TearDown() override {
        // The engine lets go of the event object before its signals are disconnected. The tests'
        // handlers hold references to local variables that no longer exist at this point, so none
        // may run any more. events_ is null if SetUp stopped early.
        kiz::setEngineNotifier(nullptr);
        if (events_) events_->disconnect();
        glo::FLAG_PROGRAM_LOCK = 0;
        EngineTest::TearDown();
    }
    long isRead(const char* number) {
        // count() returns the number in the first column, so here it yields the isread flag
        // itself.
        return count(QStringLiteral("select isread from inbox where no_handphone = ?"), {QString::fromLatin1(number)});
    }
    std::shared_ptr<kiz::EngineEvents> events_;
};

}  // namespace

TEST_F(engine_events, IncomingSmsOpensItsDetailWindowOnTheGuiThreadUnlessLocked) {
    struct Opened {
        QStringList args;
        bool onGui = false;
    };
    std::vector<Opened> opened;
    registerWindow(0, QStringLiteral("SMS_DETIL_INBOX"), [&](const QStringList& args) {
        // The thread is noted inside the factory, since that is where the widget is created, and
        // Qt allows widgets only on the GUI thread.
        opened.push_back({args, QThread::currentThread() == qApp->thread()});
        return new QWidget;
    });
    QList<int> refreshed;
    QObject::connect(events_.get(), &kiz::EngineEvents::listRefreshRequested, qApp,
                     [&](int list) { refreshed << list; });

    auto& sim = addModem(1, QStringLiteral("1"));
    sim.receiveSms("+628555", "Halo detail");
    startModem(1);
    ASSERT_TRUE(waitWithEvents([&] { return opened.size() == 1; }));
    const long id = count(QStringLiteral("select id_inbox from inbox where no_handphone = '+628555'"));
    EXPECT_EQ(opened[0].args, QStringList({QStringLiteral("1"), QString::number(id), QString()}));
    EXPECT_TRUE(opened[0].onGui);
    // Marked read by the modem thread once the window is open.
    EXPECT_TRUE(waitWithEvents([&] { return isRead("+628555") == 1; }));
    EXPECT_TRUE(waitWithEvents([&] { return refreshed.contains(int(kiz::EngineList::StatusBar)); }));

    // Locked: the SMS is stored, no window, left unread.
    glo::FLAG_PROGRAM_LOCK = 1;
    sim.receiveSms("+628556", "Saat terkunci");
    ASSERT_TRUE(waitWithEvents([&] { return count(QStringLiteral("select count(*) from inbox")) == 2; }));
    // A window that must not open gives nothing to wait for. The row is already stored, so the
    // test allows 300 ms for a late request and then delivers whatever is queued.
    std::this_thread::sleep_for(300ms);
    QApplication::processEvents();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(isRead("+628556"), 0);
}

TEST_F(engine_events, StandInDetailWindowIsNotOpenedAndTheSmsStaysUnread) {
    registerPendingWindow(0, QStringLiteral("SMS_DETIL_INBOX"));
    int boxes = 0;
    setHeadlessMessageAnswerer([&](const QString&, const QString&, const QString&) {
        ++boxes;
        return -1;
    });
    auto& sim = addModem(1, QStringLiteral("1"));
    sim.receiveSms("+628557", "Belum ada jendela");
    startModem(1);
    ASSERT_TRUE(waitWithEvents([&] { return count(QStringLiteral("select count(*) from inbox")) == 1; }));
    std::this_thread::sleep_for(300ms);
    QApplication::processEvents();
    // The answerer refers to the local counter, so it must be removed before the test returns.
    setHeadlessMessageAnswerer({});
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(isRead("+628557"), 0);
}

TEST_F(engine_events, FinishedRequestIsSignalledWithItsModemAndResult) {
    auto& sim = addModem(1);
    sim.setUssdReply("*888#", "Sisa pulsa Rp 5.000");
    QList<QPair<int, int>> finished;
    QObject::connect(events_.get(), &kiz::EngineEvents::requestCompleted, qApp, [&](int modem, int result) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        finished << qMakePair(modem, result);
    });
    startModem(1);
    ASSERT_TRUE(connected(1));
    // The text and the cleared result come before NEXT_REQUEST, because the modem thread may pick
    // up the request as soon as that is set. Clearing the result later could wipe out the answer.
    glo::USSD_STRING[1].set(QStringLiteral("*888#"));
    glo::REQUESTCOMPLETED[1] = 0;
    glo::NEXT_REQUEST[1] = glo::REQ_USSD;
    // Looks for the pair anywhere in the list, so other requests the modem finishes do not disturb
    // the test.
    ASSERT_TRUE(waitWithEvents([&] { return finished.contains(qMakePair(1, int(glo::RES_USSD_DONE))); }));
    EXPECT_EQ(glo::REQUESTCOMPLETED[1].load(), glo::RES_USSD_DONE);
}

/*
 * Drives the window registry end to end: a test registers an opener under a code and a name, calls
 * openWindow and reads the outcome from IS_RUNNING_WINDOW and threadRecords. The fixture collects
 * message boxes in a list, so a test can tell a silent open from one that had something to say.
 * TearDown removes windows and thread records but no registrations, which is why each test uses
 * codes and names of its own. The last test stands outside the fixture and checks the scripted
 * message answers on which the fixture itself relies.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <thread>

#include "common/glo.h"
#include "tests/support/qt_print.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct Box {
    QString caption;
    QString message;
    QString buttons;
};

class WindowOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Returning -1 leaves the box to its default button, so the boxes are recorded without
        // steering the code under test. The lambda holds this and has to be removed before the
        // fixture object goes.
        setHeadlessMessageAnswerer([this](const QString& c, const QString& m, const QString& b) {
            boxes.push_back({c, m, b});
            return -1;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        glo::BAHASA.set({});
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        for (const auto& r : threadRecords()) HAPUS_THREAD_RECORD(r.ID);
    }
    std::vector<Box> boxes;
};

TEST_F(WindowOpenTest, WindowWithCodeOpensOnceAndTheSecondOpenRaisesIt) {
    int built = 0;
    QStringList gotArgs;
    registerWindow(201, QStringLiteral("TEST_ONCE"), [&](const QStringList& args) {
        ++built;
        gotArgs = args;
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("once"));
        return w;
    });
    ASSERT_TRUE(openWindow(QStringLiteral("TEST_ONCE"), {QStringLiteral("1")}));
    const long id = IS_RUNNING_WINDOW(201);
    ASSERT_NE(id, 0);
    // The newest record is the last one, so back() is the window just opened.
    QWidget* first = threadRecords().back().WINDOW;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Minimised on purpose: raising the window must then have an effect that isMinimized() can
    // show.
    first->showMinimized();

    EXPECT_TRUE(openWindow(std::uint8_t(201)));  // by code, the same window
    QApplication::processEvents();
    EXPECT_EQ(built, 1);
    // The second open passes no arguments. Had the opener run again, gotArgs would now be empty
    // instead of holding "1".
    EXPECT_EQ(gotArgs, QStringList{QStringLiteral("1")});
    EXPECT_EQ(IS_RUNNING_WINDOW(201), id);
    EXPECT_FALSE(first->isMinimized());

    // Closed (deleted on close), the next open builds a new one.
    first->close();
    QApplication::processEvents();
    // processEvents() called outside a running event loop leaves deferred deletes pending. Without
    // this call the closed window would still exist and count as running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IS_RUNNING_WINDOW(201), 0);
    EXPECT_TRUE(openWindow(QStringLiteral("TEST_ONCE")));
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowOpenTest, WindowWithoutCodeOpensANewCopyEachTime) {
    int built = 0;
    registerWindow(0, QStringLiteral("TEST_MANY"), [&](const QStringList&) {
        ++built;
        return new QWidget;
    });
    EXPECT_TRUE(openWindow(QStringLiteral("TEST_MANY")));
    EXPECT_TRUE(openWindow(QStringLiteral("TEST_MANY")));
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(openWindow(std::uint8_t(0)));  // code 0 names no window
}

TEST_F(WindowOpenTest, StandInShowsTheCallersCaptionAndOpensNothing) {
    registerPendingWindow(202, QStringLiteral("TEST_PENDING"));
    EXPECT_TRUE(isPendingWindow(QStringLiteral("TEST_PENDING")));
    const struct {
        QString language;
        QString caller;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("Backup Database"), QStringLiteral("Backup Database\r\nFitur ini belum tersedia.")},
        {glo::BAHASA_INGGRIS, QStringLiteral("Backup Database"),
         QStringLiteral("Backup Database\r\nThis feature is not available yet.")},
        {QString(), QString(), QStringLiteral("TEST_PENDING\r\nFitur ini belum tersedia.")},
    };
    for (const auto& c : cases) {
        boxes.clear();
        glo::BAHASA.set(c.language);
        EXPECT_FALSE(openWindow(std::uint8_t(202), {}, c.caller));
        // Stops the test here on a wrong count, because the next lines index boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Tavo-SMS"));
        EXPECT_EQ(boxes[0].message, c.message);
        EXPECT_EQ(IS_RUNNING_WINDOW(202), 0);
    }
}

TEST_F(WindowOpenTest, RealWindowWinsOverItsStandInWhateverTheOrder) {
    int built = 0;
    auto opener = [&](const QStringList&) {
        ++built;
        return new QWidget;
    };
    registerPendingWindow(203, QStringLiteral("TEST_REAL_FIRST_STANDIN"));
    registerWindow(203, QStringLiteral("TEST_REAL_FIRST_STANDIN"), opener);
    registerWindow(204, QStringLiteral("TEST_REAL_THEN_STANDIN"), opener);
    registerPendingWindow(204, QStringLiteral("TEST_REAL_THEN_STANDIN"));
    EXPECT_TRUE(openWindow(std::uint8_t(203)));
    EXPECT_TRUE(openWindow(std::uint8_t(204)));
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(isPendingWindow(QStringLiteral("TEST_REAL_THEN_STANDIN")));
    EXPECT_EQ(windowCode(QStringLiteral("TEST_REAL_THEN_STANDIN")), 204);
    EXPECT_EQ(windowName(204), QStringLiteral("TEST_REAL_THEN_STANDIN"));
}

TEST_F(WindowOpenTest, OpenerThatOpensNothingRegistersNothing) {
    // A null result is how an opener refuses. The caller gets false, the same answer as for an
    // unregistered name or code.
    registerWindow(205, QStringLiteral("TEST_REFUSED"), [](const QStringList&) { return nullptr; });
    EXPECT_FALSE(openWindow(std::uint8_t(205)));
    EXPECT_EQ(IS_RUNNING_WINDOW(205), 0);
    EXPECT_FALSE(openWindow(QStringLiteral("NO_SUCH_WINDOW")));
    EXPECT_FALSE(openWindow(std::uint8_t(250)));
}

TEST_F(WindowOpenTest, OpenFromAWorkerThreadBuildsTheWindowOnTheGuiThread) {
    std::atomic<bool> onGui{false};
    registerWindow(206, QStringLiteral("TEST_FROM_WORKER"), [&](const QStringList&) {
        onGui = QThread::currentThread() == qApp->thread();
        return new QWidget;
    });
    bool queued = false;
    // The GUI thread waits in join() and handles no events meanwhile. An openWindow that waited
    // for the window to be built would therefore hang here; true only means that the open is
    // queued.
    std::thread([&] { queued = openWindow(QStringLiteral("TEST_FROM_WORKER")); }).join();
    EXPECT_TRUE(queued);
    // Still 0 for certain, since the queued open can run only in the processEvents() below.
    EXPECT_EQ(IS_RUNNING_WINDOW(206), 0);
    QApplication::processEvents();
    EXPECT_NE(IS_RUNNING_WINDOW(206), 0);
    EXPECT_TRUE(onGui);
}

// Nobody closes the dialog, so an open that ran it with exec() would never return to this test.
TEST_F(WindowOpenTest, ModalDialogOpensWithoutBlockingTheCaller) {
    registerWindow(207, QStringLiteral("TEST_MODAL"), [](const QStringList&) {
        auto* d = new QDialog;
        d->setModal(true);
        return d;
    });
    EXPECT_TRUE(openWindow(QStringLiteral("TEST_MODAL")));
    ASSERT_NE(IS_RUNNING_WINDOW(207), 0);
    EXPECT_TRUE(threadRecords().back().WINDOW->isVisible());
}

TEST(HeadlessMessage, ScriptedAnswersReplaceTheDefaultButton) {
    QStringList seen;
    setHeadlessMessageAnswerer([&](const QString& caption, const QString& message, const QString& buttons) {
        seen << caption + '|' + message + '|' + buttons;
        // An answer of 2 overrides the default button 1, while -1 keeps it. The box text decides,
        // so one answerer covers both outcomes.
        return message == QLatin1String("keep") ? -1 : 2;
    });
    EXPECT_EQ(MESSAGEEX(QStringLiteral("delete?"), QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("Ya|Tidak"), 1),
              2);
    EXPECT_EQ(MESSAGEEX(QStringLiteral("keep"), QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("Ya|Tidak"), 1), 1);
    setHeadlessMessageAnswerer({});
    EXPECT_EQ(MESSAGEEX(QStringLiteral("delete?"), QStringLiteral("Tavo-SMS"), MSG_QUESTION, QStringLiteral("Ya|Tidak"), 1),
              1);
    // Two entries for three calls: the last one came after the answerer was removed and got the
    // default button.
    EXPECT_EQ(seen, QStringList({QStringLiteral("Tavo-SMS|delete?|Ya|Tidak"), QStringLiteral("Tavo-SMS|keep|Ya|Tidak")}));
}

}  // namespace
}  // namespace tavo

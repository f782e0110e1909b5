/*
 * Tests the message box at two levels: MessageExDialog driven directly, and MESSAGEEX called from
 * the GUI thread or from a worker. The direct tests call tick() themselves, so the countdown and
 * the exit flag need no real waiting. setMessageMode acts on the whole process, so the tests that
 * change it go back to Auto at the end. Where a worker waits for an answer, the GUI thread has to
 * keep processing events.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <thread>

#include "common/glo.h"
#include "utility/vum.h"
#include "utility/windows/message_ex_dialog.h"

namespace tavo {
namespace {

// The third argument stays 1 in every row, so the second button depends on the bar in the text
// alone. An empty text gives Okay, and a label is cut to 20 characters: the 24 digits before the
// bar leave 12345678901234567890.
TEST(MessageExDialogTest, ButtonsFromTheButtonsText) {
    struct Case {
        const char* buttons;
        const char* text1;
        bool second;
        const char* text2;
    } cases[] = {
        {"", "Okay", false, ""},
        {"OK", "OK", false, ""},
        {"&Ya|&Tidak", "&Ya", true, "&Tidak"},
        {"123456789012345678901234|x", "12345678901234567890", true, "x"},
    };
    for (const Case& c : cases) {
        MessageExDialog box("m", "c", 1, QString::fromUtf8(c.buttons), 0, 0);
        EXPECT_EQ(box.button1()->text(), QString::fromUtf8(c.text1)) << c.buttons;
        EXPECT_EQ(box.button2()->isVisibleTo(&box), c.second) << c.buttons;
        if (c.second) {
            EXPECT_EQ(box.button2()->text(), QString::fromUtf8(c.text2));
        }
    }
}

TEST(MessageExDialogTest, EnterPressesTheDefaultButton) {
    MessageExDialog box("Lanjutkan ?", "Tavo-SMS", 2, "&Ya|&Tidak", 2, 0);
    box.show();
    QApplication::processEvents();
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.answer(), 2);
    EXPECT_FALSE(box.isVisible());
}

// With a timeout of 3 the first three ticks show 3, 2 and 1, and the fourth closes the box with
// answer 0. The caption loses its outer blanks before the countdown is added.
TEST(MessageExDialogTest, TimeoutCountsDownInTitleThenReturnsZero) {
    MessageExDialog box("m", "  Tavo-SMS ", 1, "", 0, 3);
    box.show();
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
        box.tick();
        titles << box.windowTitle();
    }
    EXPECT_EQ(titles, QStringList({"Tavo-SMS | timeout 3", "Tavo-SMS | timeout 2", "Tavo-SMS | timeout 1"}));
    EXPECT_TRUE(box.isVisible());
    box.tick();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.answer(), 0);
}

TEST(MessageExDialogTest, ExitFlagClosesTheBox) {
    MessageExDialog box("m", "c", 1, "&Ya|&Tidak", 1, 0);
    box.show();
    glo::FLAG_EXIT_PROGRAM = 1;
    box.tick();
    // Reset before the checks, since the flag is global and would reach the boxes of later tests.
    glo::FLAG_EXIT_PROGRAM = 0;
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.answer(), 0);
}

TEST(MessageExTest, HeadlessAnswersTheDefaultAtOnce) {
    setMessageMode(MessageMode::Headless);
    EXPECT_EQ(MESSAGEEX("q", "c", 2, "&Ya|&Tidak", 2), 2);
    EXPECT_EQ(MESSAGEEX("q", "c", 2, "&Ya|&Tidak", 1), 1);
    EXPECT_EQ(MESSAGEEX("q", "c", 2, "&Ya|&Tidak"), 0);
    setMessageMode(MessageMode::Auto);
}

// The default button is 1 but the expected answer is 0: running out of time does not count as
// pressing the default.
TEST(MessageExTest, WorkerWaitsNoLongerThanTheTimeout) {
    setMessageMode(MessageMode::Dialog);
    std::atomic<int> answer{-1};
    std::atomic<bool> done{false};
    QElapsedTimer t;
    t.start();
    std::thread worker([&] {
        answer = MESSAGEEX("m", "c", 1, "", 1, 1);
        done = true;
    });
    while (!done && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    setMessageMode(MessageMode::Auto);
    EXPECT_EQ(answer.load(), 0);
    EXPECT_LT(t.elapsed(), 5000);
}

// With default 0 and a timeout of 30, an answer of 2 can come only from the click on the second
// button.
TEST(MessageExTest, WorkerGetsTheAnswerGivenOnTheGuiThread) {
    setMessageMode(MessageMode::Dialog);
    std::atomic<int> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = MESSAGEEX("Hapus ?", "c", 2, "&Ya|&Tidak", 0, 30);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<MessageExDialog*>(w);
            if (box && box->isVisible()) box->button2()->click();
        }
    }
    worker.join();
    setMessageMode(MessageMode::Auto);
    EXPECT_EQ(answer.load(), 2);
}

TEST(MessageExTest, WorkerWithoutTimeoutDoesNotWait) {
    setMessageMode(MessageMode::Dialog);
    QElapsedTimer t;
    t.start();
    int answer = -1;
    std::thread worker([&] { answer = MESSAGEEX("m", "c", 1); });
    // The GUI thread processes no events until join() returns, so a worker that waited for its box
    // would hang here.
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_LT(t.elapsed(), 1000);
    // close the box the worker left open
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<MessageExDialog*>(w)) box->close();
    setMessageMode(MessageMode::Auto);
}

}  // namespace
}  // namespace tavo

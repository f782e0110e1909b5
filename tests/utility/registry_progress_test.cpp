/*
 * Tests two global tables used across threads: the registry of open windows and the progress rows
 * of background jobs. A window is registered under a kind and gets an id, by which it can be
 * found, shown or removed. A job's row is added first, updated by the worker and read by the
 * window; removing it is the signal that tells the worker to stop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "utility/vum.h"

namespace tavo {
namespace {

class WindowRegistryTest : public ::testing::Test {
protected:
    // The registry outlives a test, so leftover rows are removed here; the test of the empty
    // registry depends on that.
    void TearDown() override {
        for (const auto& r : threadRecords()) HAPUS_THREAD_RECORD(r.ID);
    }
};

TEST_F(WindowRegistryTest, EmptyRegistryHasNoWindow) { EXPECT_EQ(IS_RUNNING_WINDOW(44), 0); }

TEST_F(WindowRegistryTest, FirstRowOfAKindWinsAndRemovalByIdOrKind) {
    const long first = ADD_THREAD_RECORD(45, nullptr);
    const long second = ADD_THREAD_RECORD(45, nullptr);
    const long other = ADD_THREAD_RECORD(7, nullptr);
    EXPECT_NE(first, second);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 100000000);
    EXPECT_EQ(IS_RUNNING_WINDOW(45), first);
    HAPUS_THREAD_RECORD(first);
    EXPECT_EQ(IS_RUNNING_WINDOW(45), second);
    HAPUS_THREAD_RECORD_BY_ID_DIALOG(45);
    EXPECT_EQ(IS_RUNNING_WINDOW(45), 0);
    EXPECT_EQ(IS_RUNNING_WINDOW(7), other);
}

// Deleting the widget is enough to drop its row; no removal call is made.
TEST_F(WindowRegistryTest, DestroyedWindowLeavesTheRegistry) {
    auto* w = new QWidget;
    const long id = ADD_THREAD_RECORD(39, w);
    EXPECT_EQ(IS_RUNNING_WINDOW(39), id);
    delete w;
    EXPECT_EQ(IS_RUNNING_WINDOW(39), 0);
}

TEST_F(WindowRegistryTest, FokusWindowShowsTheRegisteredWindow) {
    QWidget w;
    const long id = ADD_THREAD_RECORD(27, &w);
    EXPECT_FALSE(w.isVisible());
    FOKUS_WINDOW(id);
    EXPECT_TRUE(w.isVisible());
    // From a worker thread the request is carried out on the GUI thread.
    w.hide();
    // The worker is joined before any event is processed, so FOKUS_WINDOW must not wait for the
    // GUI thread. The window appears once processEvents runs.
    std::thread([id] { FOKUS_WINDOW(id); }).join();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    FOKUS_WINDOW(123);  // unknown id: nothing
}

// Each thread uses a kind of its own, 100 to 107, so every lookup has to return the id just added,
// whatever the other threads do to the table.
TEST_F(WindowRegistryTest, ConcurrentAddAndRemoveKeepsEveryRowOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                const long id = ADD_THREAD_RECORD(std::uint8_t(100 + t), nullptr);
                if (IS_RUNNING_WINDOW(std::uint8_t(100 + t)) != id) ++wrong;
                HAPUS_THREAD_RECORD(id);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(threadRecords().empty());
}

TEST(ProgressQueueTest, ProtocolOfAJob) {
    ADD_QUEUE_PROGRESS(3, 777);
    PROGRESS_STATE s = GET_QUEUE_PROGRESS(777);
    EXPECT_EQ(s.STATUS, 0);
    EXPECT_EQ(CEK_SHUTDOWN_QUEUE_PROGRESS(777), 0);
    UPDATE_QUEUE_PROGRESS(777, 1, 5, 10);
    s = GET_QUEUE_PROGRESS(777);
    EXPECT_EQ(s.STATUS, 1);
    EXPECT_EQ(s.DONE, 5);
    EXPECT_EQ(s.TOTAL, 10);
    // The window removes the row: the worker is told to stop.
    REMOVE_QUEUE_PROGRESS(777);
    // A missing row reads as all zeros, just like a new one, so only this call tells a removed job
    // from one that has not begun.
    EXPECT_EQ(CEK_SHUTDOWN_QUEUE_PROGRESS(777), 1);
    s = GET_QUEUE_PROGRESS(777);
    EXPECT_EQ(s.STATUS, 0);
    EXPECT_EQ(s.DONE, 0);
    EXPECT_EQ(s.TOTAL, 0);
    // An update without a row adds none.
    UPDATE_QUEUE_PROGRESS(777, 2, 10, 10);
    EXPECT_EQ(GET_QUEUE_PROGRESS(777).STATUS, 0);
    EXPECT_EQ(CEK_SHUTDOWN_QUEUE_PROGRESS(777), 1);
}

TEST(ProgressQueueTest, WorkerAndWindowOnTwoThreads) {
    // The row must exist before the worker starts. Without it the worker would stop at once, its
    // final update would be dropped, and the loop below would wait for status 2 forever.
    ADD_QUEUE_PROGRESS(1, 42);
    std::thread worker([] {
        for (long i = 1; i <= 1000 && CEK_SHUTDOWN_QUEUE_PROGRESS(42) == 0; ++i) UPDATE_QUEUE_PROGRESS(42, 1, i, 1000);
        UPDATE_QUEUE_PROGRESS(42, 2, 1000, 1000);
    });
    long last = 0;
    while (GET_QUEUE_PROGRESS(42).STATUS != 2) {
        const PROGRESS_STATE s = GET_QUEUE_PROGRESS(42);
        // Progress may stand still between two reads but must not go back or pass the total.
        EXPECT_GE(s.DONE, last);
        EXPECT_LE(s.DONE, s.TOTAL);
        last = s.DONE;
    }
    worker.join();
    EXPECT_EQ(GET_QUEUE_PROGRESS(42).DONE, 1000);
    REMOVE_QUEUE_PROGRESS(42);
}

}  // namespace
}  // namespace tavo

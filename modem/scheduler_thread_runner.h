#pragma once
// One background thread with a stop request that wakes its wait.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tavo::kiz {

class ThreadRunner {
public:
    ~ThreadRunner() {
        requestStop();
        join();
    }
    // Starts body on a new thread unless one runs; false when it already runs.
    bool start(std::function<void()> body) {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return false;
        stop_ = false;
        thread_ = std::thread(std::move(body));
        return true;
    }
    void requestStop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
    }
    bool stopRequested() const {
        std::lock_guard lock(mutex_);
        return stop_;
    }
    // Waits ms milliseconds or until a stop request.
    void waitFor(int ms) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
    }
    void join() {
        std::thread t;
        {
            std::lock_guard lock(mutex_);
            t = std::move(thread_);
        }
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::thread thread_;
    bool stop_ = false;
};

}  // namespace tavo::kiz

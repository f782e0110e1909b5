#pragma once
// Values shared between threads: every read and write goes through one mutex.
#include <mutex>
#include <utility>

namespace tavo {

template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Runs fn on the value under the lock; fn must not block on I/O.
    template <class Fn>
    auto with(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return fn(value_);
    }
    template <class Fn>
    auto with(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        return fn(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace tavo

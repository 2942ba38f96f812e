#pragma once

#include <mutex>
#include <utility>

#include "support/Signal.h"

namespace kelvora {

// A value without a meaningful equality (a callback, a shared service) behind a lock; every
// write tells the observers, outside the lock.
template <class T>
class NotifyingValue {
public:
    NotifyingValue() = default;
    NotifyingValue(const NotifyingValue&) = delete;
    NotifyingValue& operator=(const NotifyingValue&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T v) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(v);
        }
        changed.emit();
    }
    // Takes the value out, leaving an empty one; observers are told.
    T take() {
        T out;
        {
            std::lock_guard lock(mutex_);
            out = std::exchange(value_, T{});
        }
        changed.emit();
        return out;
    }

    Signal<> changed;

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace kelvora

#pragma once

#include <atomic>

#include "support/Signal.h"

namespace kelvora {

// A small value (a flag, an enumeration, a number) read and written from several threads
// without a lock; its observers are told, on the writing thread, only when it changes.
template <class T>
class AtomicObservable {
public:
    explicit AtomicObservable(T initial = T{}) : value_(initial) {}
    AtomicObservable(const AtomicObservable&) = delete;
    AtomicObservable& operator=(const AtomicObservable&) = delete;

    T get() const { return value_.load(); }
    // Returns true when the value changed (and the observers were told).
    bool set(T v) {
        if (value_.exchange(v) == v) return false;
        changed.emit(v);
        return true;
    }

    Signal<T> changed;

private:
    std::atomic<T> value_;
};

} // namespace kelvora

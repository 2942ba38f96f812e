#pragma once

#include <memory>
#include <mutex>

namespace kelvora {

// Lets work that may outlive an object (a queued job, a background task, an installed
// callback) reach it only while it exists. The object resets the guard first thing in its
// destructor; that waits for a call in progress, and later calls do nothing.
template <class T>
class OwnerGuard {
    struct State {
        std::recursive_mutex mutex;
        T* owner = nullptr;
    };

public:
    class Weak {
    public:
        Weak() = default;
        // Calls `work` with the owner while it exists; false when it is gone.
        template <class F>
        bool with(F&& work) const {
            const auto state = state_.lock();
            if (!state) return false;
            std::lock_guard lock(state->mutex);
            if (!state->owner) return false;
            work(*state->owner);
            return true;
        }

    private:
        friend class OwnerGuard;
        explicit Weak(std::weak_ptr<State> state) : state_(std::move(state)) {}
        std::weak_ptr<State> state_;
    };

    explicit OwnerGuard(T* owner) : state_(std::make_shared<State>()) { state_->owner = owner; }
    ~OwnerGuard() { reset(); }
    OwnerGuard(const OwnerGuard&) = delete;
    OwnerGuard& operator=(const OwnerGuard&) = delete;

    void reset() {
        std::lock_guard lock(state_->mutex);
        state_->owner = nullptr;
    }
    Weak weak() const { return Weak(state_); }

private:
    std::shared_ptr<State> state_;
};

} // namespace kelvora

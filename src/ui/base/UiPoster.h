#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <tuple>
#include <type_traits>
#include <utility>

#include "support/Signal.h"

class QObject;

namespace kelvora::ui {

// Hands work to the thread of a QObject (the UI thread for a view model) from any thread.
// Work posted after the owner is gone, or still queued when it goes, is dropped: a model's
// poster is a member, so its destructor cuts every pending delivery before the model's
// fields go away, and stops its stop token.
class UiPoster {
    struct State;
    friend class UiPosterRelay;

public:
    // A copyable reference that worker code may keep: posting through it after the poster
    // is gone does nothing.
    class Handle {
    public:
        void post(std::function<void()> work) const {
            if (auto s = state_.lock()) postTo(s, std::move(work));
        }
        // Runs `work` now when called on the owner's thread, else posts it.
        void run(std::function<void()> work) const {
            if (auto s = state_.lock()) runTo(s, std::move(work));
        }

    private:
        friend class UiPoster;
        explicit Handle(std::weak_ptr<State> state) : state_(std::move(state)) {}
        std::weak_ptr<State> state_;
    };

    explicit UiPoster(QObject* owner);
    ~UiPoster();
    UiPoster(const UiPoster&) = delete;
    UiPoster& operator=(const UiPoster&) = delete;

    // Queues `work` for the owner's thread; safe from any thread.
    void post(std::function<void()> work) const;
    // Runs `work` now when called on the owner's thread, else queues it.
    void run(std::function<void()> work) const;
    bool onOwnerThread() const;
    Handle handle() const { return Handle(state_); }
    // Stopped when the poster goes: hand it to the work started for the owner.
    std::stop_token stopToken() const;

    // Connects to a core Signal whose slots may fire on any thread: `slot` runs on the owner's
    // thread with copies of the arguments, never after the poster is gone.
    template <class... Args, class F>
    [[nodiscard]] Connection relay(Signal<Args...>& signal, F slot) const {
        return signal.connect([weak = std::weak_ptr<State>(state_), slot = std::move(slot)](Args... args) {
            auto state = weak.lock();
            if (!state) return;
            postTo(state, [slot, tuple = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
                std::apply(slot, tuple);
            });
        });
    }

private:
    static void postTo(const std::shared_ptr<State>& state, std::function<void()> work);
    static void runTo(const std::shared_ptr<State>& state, std::function<void()> work);

    std::shared_ptr<State> state_;
};

} // namespace kelvora::ui

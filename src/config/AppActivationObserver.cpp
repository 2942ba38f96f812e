/*
 * Counts activations signalled by the application and lets a waiting task consume them one at a
 * time. Each stream registers a slot that raises a counter under a mutex, and next lowers it;
 * cancel ends the wait and disconnects the slot.
 */
#include "config/AppActivationObserver.h"

#include "config/AppSignals.h"

namespace kelvora {

AppActivationObserver& AppActivationObserver::shared() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit.
    static AppActivationObserver* instance = new AppActivationObserver(AppSignals::shared().didBecomeActive);
    return *instance;
}

std::unique_ptr<AppActivationObserver::Stream> AppActivationObserver::activations() {
    return std::unique_ptr<Stream>(new Stream(notification_));
}

AppActivationObserver::Stream::Stream(Signal<>& notification) : state_(std::make_shared<State>()) {
    // The slot holds the state weakly, so a registered slot does not keep the state of a destroyed
    // stream alive.
    std::weak_ptr<State> weak = state_;
    registration_ = notification.connect([weak] {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            if (s->cancelled) return;
            ++s->pending;
            s->arrived.notify_all();
        }
    });
}

AppActivationObserver::Stream::~Stream() { cancel(); }

bool AppActivationObserver::Stream::next(std::stop_token stop) {
    std::unique_lock lock(state_->mutex);
    state_->arrived.wait(lock, stop, [&] { return state_->pending > 0 || state_->cancelled; });
    // Cancellation wins over buffered activations, while a requested stop does not: with two
    // pending and stop already requested, two calls return true and the third returns false.
    if (state_->cancelled || state_->pending == 0) return false;
    --state_->pending;
    return true;
}

void AppActivationObserver::Stream::cancel() {
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    state_->pending = 0;
    state_->arrived.notify_all();
    // Under the stream's lock, so concurrent cancels do not race; the slot takes this lock
    // without holding the signal's, so the order is safe.
    registration_.disconnect();
}

bool AppActivationObserver::Stream::cancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

std::size_t AppActivationObserver::Stream::buffered() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

} // namespace kelvora

#include "ui/base/UiPoster.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace kelvora::ui {

struct UiPoster::State {
    std::mutex mutex;
    QObject* owner = nullptr; // null once the poster is gone
};

UiPoster::UiPoster(QObject* owner) : state_(std::make_shared<State>()) { state_->owner = owner; }

UiPoster::~UiPoster() {
    std::lock_guard lock(state_->mutex);
    state_->owner = nullptr;
}

void UiPoster::postTo(const std::shared_ptr<State>& state, std::function<void()> work) {
    std::lock_guard lock(state->mutex);
    if (!state->owner) return;
    // The owner cannot be destroyed while we hold the lock (its poster's destructor takes it
    // first); Qt drops the queued call if the owner goes before it is delivered, and the
    // check inside covers a poster that went while its owner lives on.
    std::weak_ptr<State> weak = state;
    QMetaObject::invokeMethod(
        state->owner,
        [weak, work = std::move(work)] {
            const auto s = weak.lock();
            if (!s) return;
            {
                std::lock_guard l(s->mutex);
                if (!s->owner) return;
            }
            work();
        },
        Qt::QueuedConnection);
}

void UiPoster::runTo(const std::shared_ptr<State>& state, std::function<void()> work) {
    bool here = false;
    {
        std::lock_guard lock(state->mutex);
        if (!state->owner) return;
        here = state->owner->thread() == QThread::currentThread();
    }
    // On the owner's thread the owner cannot go away under us.
    if (here) work();
    else postTo(state, std::move(work));
}

void UiPoster::post(std::function<void()> work) const { postTo(state_, std::move(work)); }

bool UiPoster::onOwnerThread() const {
    std::lock_guard lock(state_->mutex);
    return state_->owner && state_->owner->thread() == QThread::currentThread();
}

void UiPoster::run(std::function<void()> work) const { runTo(state_, std::move(work)); }

} // namespace kelvora::ui

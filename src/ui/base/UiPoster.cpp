#include "ui/base/UiPoster.h"

#include <deque>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace kelvora::ui {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// Lives on the owner's thread and runs the queued work there when woken.
class UiPosterRelay : public QObject {
public:
    UiPosterRelay(QObject* owner, std::shared_ptr<UiPoster::State> state);
    bool event(QEvent* event) override;

private:
    std::weak_ptr<UiPoster::State> state_;
};

// The work travels through our own queue under our own lock; Qt only carries the wake-up.
struct UiPoster::State {
    std::mutex mutex;
    QObject* owner = nullptr;         // null once the poster is gone
    UiPosterRelay* relay = nullptr;   // idem
    std::deque<std::function<void()>> queue;
    bool wakePending = false;
    std::stop_source stop;
};

UiPosterRelay::UiPosterRelay(QObject* owner, std::shared_ptr<UiPoster::State> state)
    : QObject(owner), state_(std::move(state)) {}

bool UiPosterRelay::event(QEvent* event) {
    bool wake = false;
    if (const auto state = state_.lock()) {
        // Read under the lock the poster made the event under, so the hand-over is ordered.
        std::lock_guard lock(state->mutex);
        wake = event->type() == kWakeEvent;
    }
    if (!wake) return QObject::event(event);
    const QPointer<UiPosterRelay> self(this);
    for (;;) {
        std::deque<std::function<void()>> batch;
        {
            const auto state = state_.lock();
            if (!state) return true;
            std::lock_guard lock(state->mutex);
            if (!state->owner) return true;
            batch.swap(state->queue);
            state->wakePending = false;
        }
        if (batch.empty()) return true;
        for (auto& work : batch) {
            work();
            if (!self) return true; // the work took its owner away
        }
    }
}

UiPoster::UiPoster(QObject* owner) : state_(std::make_shared<State>()) {
    state_->owner = owner;
    state_->relay = new UiPosterRelay(owner, state_);
}

UiPoster::~UiPoster() {
    state_->stop.request_stop();
    UiPosterRelay* relay = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        state_->owner = nullptr;
        relay = std::exchange(state_->relay, nullptr);
        state_->queue.clear();
    }
    // Same thread as the owner: pending wake-ups go with it.
    delete relay;
}

void UiPoster::postTo(const std::shared_ptr<State>& state, std::function<void()> work) {
    std::lock_guard lock(state->mutex);
    if (!state->relay) return;
    state->queue.push_back(std::move(work));
    if (state->wakePending) return;
    state->wakePending = true;
    // Under the lock: the relay cannot be deleted meanwhile (the poster's destructor takes it).
    QCoreApplication::postEvent(state->relay, new QEvent(kWakeEvent));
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

std::stop_token UiPoster::stopToken() const { return state_->stop.get_token(); }

} // namespace kelvora::ui

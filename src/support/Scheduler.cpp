#include "support/Scheduler.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kelvora {

struct ScheduledWork::Entry {
    Scheduler::Work work;
    Duration interval{0}; // zero: runs once
    std::pair<SteadyTime, std::uint64_t> key;
    bool queued = false;
    bool cancelled = false;
    bool running = false;
    std::thread::id runningOn;
};

struct ScheduledWork::State {
    std::mutex mutex;
    std::condition_variable_any wake; // the timer thread: the queue changed
    std::condition_variable_any idle; // a run ended
    std::map<std::pair<SteadyTime, std::uint64_t>, std::shared_ptr<Entry>> queue;
    std::uint64_t nextSeq = 0;
    std::uint64_t generation = 0;
    bool dispatching = false;
    bool closed = false;
};

void ScheduledWork::cancel() {
    if (!entry_) return;
    auto state = state_.lock();
    if (!state) return;
    std::unique_lock lock(state->mutex);
    entry_->cancelled = true;
    if (entry_->queued) {
        state->queue.erase(entry_->key);
        entry_->queued = false;
    }
    if (entry_->running && entry_->runningOn != std::this_thread::get_id())
        state->idle.wait(lock, [&] { return !entry_->running; });
}

bool ScheduledWork::pending() const {
    if (!entry_) return false;
    auto state = state_.lock();
    if (!state) return false;
    std::lock_guard lock(state->mutex);
    return !entry_->cancelled && (entry_->queued || entry_->running);
}

Scheduler::Scheduler(Clock& clock)
    : clock_(clock), manual_(dynamic_cast<ManualClock*>(&clock) != nullptr),
      state_(std::make_shared<ScheduledWork::State>()) {
    if (auto* manual = dynamic_cast<ManualClock*>(&clock))
        clockConnection_ = manual->moved.connect([this](TimePoint) { runDue(); });
}

Scheduler::~Scheduler() {
    clockConnection_.disconnect();
    {
        std::unique_lock lock(state_->mutex);
        state_->closed = true;
        for (auto& [key, entry] : state_->queue) {
            entry->cancelled = true;
            entry->queued = false;
        }
        state_->queue.clear();
        ++state_->generation;
        state_->wake.notify_all();
    }
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    // A manual-clock dispatch on another thread finishes its current work first.
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return !state_->dispatching; });
}

Scheduler& Scheduler::shared() {
    // Destroyed at exit, which stops and joins its thread before the statics its works use go.
    static Scheduler instance(Clock::system());
    return instance;
}

ScheduledWork Scheduler::after(Duration delay, Work work) { return add(delay, Duration::zero(), std::move(work)); }

ScheduledWork Scheduler::every(Duration interval, Work work, Duration initialDelay) {
    return add(initialDelay, std::max<Duration>(interval, std::chrono::milliseconds(1)), std::move(work));
}

ScheduledWork Scheduler::add(Duration delay, Duration interval, Work work) {
    auto entry = std::make_shared<ScheduledWork::Entry>();
    entry->work = std::move(work);
    entry->interval = interval;
    const SteadyTime due = clock_.deadlineAfter(std::max(delay, Duration::zero()));
    std::lock_guard lock(state_->mutex);
    if (state_->closed) {
        entry->cancelled = true;
        return ScheduledWork(entry, state_);
    }
    entry->key = {due, state_->nextSeq++};
    entry->queued = true;
    state_->queue.emplace(entry->key, entry);
    ++state_->generation;
    if (!manual_ && !thread_.joinable())
        thread_ = std::jthread([this](std::stop_token stop) { timerLoop(std::move(stop)); });
    state_->wake.notify_all();
    return ScheduledWork(entry, state_);
}

void Scheduler::runDue() {
    std::unique_lock lock(state_->mutex);
    // One dispatcher at a time; a nested call (a work moving the manual clock) returns, and
    // the outer loop picks up what became due.
    if (state_->dispatching) return;
    state_->dispatching = true;
    while (!state_->queue.empty()) {
        auto it = state_->queue.begin();
        if (it->first.first > clock_.steadyNow()) break;
        auto entry = it->second;
        state_->queue.erase(it);
        entry->queued = false;
        entry->running = true;
        entry->runningOn = std::this_thread::get_id();
        lock.unlock();
        bool failed = false;
        try {
            entry->work();
        } catch (...) {
            failed = true; // no exception leaves the scheduler
        }
        lock.lock();
        entry->running = false;
        if (entry->interval > Duration::zero() && !entry->cancelled && !failed && !state_->closed) {
            SteadyTime next = entry->key.first + entry->interval;
            // Virtual time fires once per interval passed; real time does not burst after a stall.
            if (!manual_) next = std::max(next, clock_.steadyNow());
            entry->key = {next, state_->nextSeq++};
            entry->queued = true;
            state_->queue.emplace(entry->key, entry);
        } else {
            entry->work = nullptr; // releases what the work captured
        }
        state_->idle.notify_all();
    }
    state_->dispatching = false;
    state_->idle.notify_all();
}

std::size_t Scheduler::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

void Scheduler::timerLoop(std::stop_token stop) {
    std::unique_lock lock(state_->mutex);
    while (!stop.stop_requested()) {
        if (state_->queue.empty()) {
            const auto seen = state_->generation;
            state_->wake.wait(lock, stop, [&] { return state_->generation != seen; });
            continue;
        }
        const SteadyTime due = state_->queue.begin()->first.first;
        const SteadyTime now = clock_.steadyNow();
        if (due <= now) {
            lock.unlock();
            runDue();
            lock.lock();
            continue;
        }
        const auto seen = state_->generation;
        state_->wake.wait_for(lock, stop, due - now, [&] { return state_->generation != seen; });
    }
}

} // namespace kelvora

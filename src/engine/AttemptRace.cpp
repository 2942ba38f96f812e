#include "engine/AttemptRace.h"

#include <condition_variable>

#include "support/Scheduler.h"

namespace kelvora {

struct AttemptRace::Race {
    enum class State { running, returned, expired };

    std::mutex mutex;
    std::condition_variable_any changed;
    State state = State::running; // the first report decides
    bool workEnded = false;

    void report(State outcome) {
        {
            std::lock_guard lock(mutex);
            if (outcome == State::returned) workEnded = true;
            if (state == State::running) state = outcome;
        }
        changed.notify_all();
    }
    bool ended() {
        std::lock_guard lock(mutex);
        return workEnded;
    }
};

AttemptRace::AttemptRace(Scheduler& timers) : timers_(timers) {}

AttemptRace::~AttemptRace() {
    std::vector<Abandoned> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(abandoned_);
    }
    // Each was asked to stop when abandoned; joining waits for its blocking calls to end.
    threads.clear();
}

bool AttemptRace::run(Duration budget, Work work, std::stop_token cancel) {
    reapFinished();
    auto race = std::make_shared<Race>();
    // The timer is armed before the work starts, so time that passes inside the work counts.
    auto timer = timers_.after(budget, [race] { race->report(Race::State::expired); });
    std::jthread thread([race, work = std::move(work)](std::stop_token stop) {
        try {
            work(stop);
        } catch (...) {
            // Nothing escapes a thread; a throwing work counts as one that returned nothing.
        }
        race->report(Race::State::returned);
    });

    Race::State decided;
    {
        std::unique_lock lock(race->mutex);
        race->changed.wait(lock, cancel, [&] { return race->state != Race::State::running; });
        decided = race->state;
    }
    timer.cancel();
    if (decided == Race::State::returned) {
        thread.join(); // the work has returned: only its last bookkeeping is left
        return true;
    }
    thread.request_stop();
    std::lock_guard lock(mutex_);
    abandoned_.push_back({race, std::move(thread)});
    return false;
}

std::size_t AttemptRace::pendingAbandoned() {
    reapFinished();
    std::lock_guard lock(mutex_);
    return abandoned_.size();
}

void AttemptRace::reapFinished() {
    std::vector<Abandoned> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = abandoned_.begin(); it != abandoned_.end();) {
            if (it->race->ended()) {
                finished.push_back(std::move(*it));
                it = abandoned_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined here, outside the lock.
}

} // namespace kelvora

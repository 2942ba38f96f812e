#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

class Scheduler;

// Races work on its own thread against a time budget on the scheduler's clock. Work that loses
// is abandoned: its stop is requested and the race goes on without it. The work must write only
// into state it shares by ownership (its box); it may keep running until its blocking calls end.
// Abandoned threads are joined when they have ended, and all of them on destruction.
class AttemptRace {
public:
    using Work = std::function<void(std::stop_token)>;

    explicit AttemptRace(Scheduler& timers);
    ~AttemptRace();
    AttemptRace(const AttemptRace&) = delete;
    AttemptRace& operator=(const AttemptRace&) = delete;

    // True when `work` returned within `budget`; everything it wrote before returning is then
    // visible to the caller. A stop request on `cancel` ends the wait at once and abandons the
    // work (the answer is then false).
    bool run(Duration budget, Work work, std::stop_token cancel = {});

    // Abandoned threads that have not yet been joined.
    std::size_t pendingAbandoned();

private:
    struct Race;
    struct Abandoned {
        std::shared_ptr<Race> race;
        std::jthread thread;
    };
    void reapFinished();

    Scheduler& timers_;
    std::mutex mutex_;
    std::vector<Abandoned> abandoned_;
};

} // namespace kelvora

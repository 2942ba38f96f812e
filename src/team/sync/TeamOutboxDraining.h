#pragma once

namespace kelvora {

// The outbox drain as its callers see it: use cases ask for a pass after a local write, the
// sync cycle runs one to the end before it pulls.
class TeamOutboxDraining {
public:
    virtual ~TeamOutboxDraining() = default;

    // Any thread; returns at once. A request made while a pass runs gives one more pass.
    virtual void requestDrain() = 0;

    // Runs a pass (after any pass in flight) and returns when it has ended.
    virtual void drainAndWait() = 0;
};

} // namespace kelvora

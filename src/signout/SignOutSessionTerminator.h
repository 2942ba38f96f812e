#pragma once

#include <chrono>
#include <functional>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class SessionControlRegistry;
class TestSessionRepositoryProtocol;

// Ends the signed-out user's sessions. Blocking; called from the sign-out's worker. Never throws.
class SessionTerminating {
public:
    virtual ~SessionTerminating() = default;
    // Marks one running session completed in the store.
    virtual void terminate(const Uuid& sessionId) = 0;
    // Stops every live run and capture, so that nothing writes into the store or the session
    // folders once they are wiped.
    virtual void stopLiveRuns() = 0;
};

// What ends the live runs; each part may be left empty.
struct SignOutLiveRuns {
    // The suite driver's stop all, with the sign-out as initiator; returns once its runs
    // have stopped or its own waits ran out.
    std::function<void()> stopSuiteDriver;
    // Every other run is asked to stop through its bridge.
    SessionControlRegistry* bridges = nullptr;
    // Ends every logcat capture.
    std::function<void()> terminateCaptures;
    Clock* clock = nullptr; // the system clock when none
    std::chrono::milliseconds waitLimit{20'000};
    std::chrono::milliseconds pollInterval{100};
};

class SignOutSessionTerminator final : public SessionTerminating {
public:
    using LiveRuns = SignOutLiveRuns;

    explicit SignOutSessionTerminator(TestSessionRepositoryProtocol& repository, LiveRuns liveRuns = {},
                                      AppLogger logger = AppLogger("SignOutSessionTerminator"));

    void terminate(const Uuid& sessionId) override;
    // Stop all of the suite driver, a stop request to every registered bridge, a wait of at
    // most `waitLimit` for their runs to end, then the end of every capture.
    void stopLiveRuns() override;

private:
    int runningCount() const;

    TestSessionRepositoryProtocol& repository_;
    LiveRuns liveRuns_;
    AppLogger logger_;
};

} // namespace kelvora

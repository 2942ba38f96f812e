/*
 * Closes sessions in the store and brings live runs to an end before the data is wiped.
 * stopLiveRuns works through the suite driver, the control bridges and the captures in that order,
 * skipping whatever was not supplied. The wait for the bridges is bounded, so a run that doesn't
 * stop delays the sign-out but can't block it forever.
 */
#include "signout/SignOutSessionTerminator.h"

#include <exception>
#include <string>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSessionStatus.h"
#include "persistence/TestSessionRepositoryProtocol.h"

namespace kelvora {

SignOutSessionTerminator::SignOutSessionTerminator(TestSessionRepositoryProtocol& repository, LiveRuns liveRuns,
                                                   AppLogger logger)
    : repository_(repository), liveRuns_(std::move(liveRuns)), logger_(std::move(logger)) {}

void SignOutSessionTerminator::terminate(const Uuid& sessionId) {
    // A failed update is only logged, so a caller looping over several sessions goes on to the
    // next one.
    try {
        repository_.updateStatus(sessionId, TestSessionStatus::completed);
        logger_.info("Session " + sessionId.toString() + " marked as completed");
    } catch (const std::exception& e) {
        logger_.error("Failed to terminate session " + sessionId.toString() + ": " + e.what());
    }
}

int SignOutSessionTerminator::runningCount() const {
    if (!liveRuns_.bridges) return 0;
    int running = 0;
    // The registry is asked afresh on every call, so a bridge that has left it no longer counts as
    // running.
    for (const auto& bridge : liveRuns_.bridges->allBridges())
        if (bridge && bridge->isRunning()) ++running;
    return running;
}

void SignOutSessionTerminator::stopLiveRuns() {
    if (liveRuns_.stopSuiteDriver) {
        try {
            liveRuns_.stopSuiteDriver();
        } catch (const std::exception& e) {
            logger_.error(std::string("stopping the suite driver's runs failed: ") + e.what());
        }
    }
    if (liveRuns_.bridges) {
        const auto bridges = liveRuns_.bridges->allBridges();
        if (!bridges.empty()) logger_.info("asking " + std::to_string(bridges.size()) + " live run(s) to stop");
        // All the stop requests go out before the wait begins, so the runs wind down side by side
        // and share one time limit.
        for (const auto& bridge : bridges)
            if (bridge) bridge->requestStop(false, true, StopInitiator::signOut);
        Clock& clock = liveRuns_.clock ? *liveRuns_.clock : Clock::system();
        const auto deadline = clock.deadlineAfter(liveRuns_.waitLimit);
        int running = runningCount();
        // With the defaults of 20,000 ms and 100 ms this polls at most about 200 times, and it
        // doesn't sleep at all when nothing is running.
        while (running > 0 && clock.steadyNow() < deadline) {
            clock.sleepFor(liveRuns_.pollInterval);
            running = runningCount();
        }
        if (running > 0)
            logger_.warning(std::to_string(running) + " run(s) still running after " +
                            std::to_string(liveRuns_.waitLimit.count() / 1000) + " s — signing out anyway");
    }
    // Captures end last, after the runs have stopped or the limit has passed, and also when there
    // is no registry.
    if (liveRuns_.terminateCaptures) liveRuns_.terminateCaptures();
}

} // namespace kelvora

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/BrickTraceEntry.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class TestSessionRepositoryProtocol;
struct TestSession;
class ScreenshotAnalysisRepositoryProtocol;
class SessionControlRegistry;
class StepProgressRegistry;

// The logcat capture as the session end needs it.
class LogcatStopping {
public:
    virtual ~LogcatStopping() = default;
    virtual void stopLogcat(const Uuid& sessionId) = 0;
    virtual void terminateAll() = 0;
    // stopLogcat that first appends the "SESSION TERMINATED" footer to the session's log.
    virtual void stopLogcatWithFooter(const Uuid& sessionId, const TestSession& session) {
        (void)session;
        stopLogcat(sessionId);
    }
};

// Why a session ends outside the normal completion of its run.
enum class TerminationCause { deviceLost, finalized, driverWindowClosed };

// Ends sessions whose run did not complete on its own: marks them stopped or interrupted,
// records trace, metadata and report, and releases their control bridge. Runs on the caller's
// thread (the lifecycle queue); the device stop is not part of it.
class SessionTerminationHandler {
public:
    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        ScreenshotAnalysisRepositoryProtocol& screenshotAnalyses;
        LogcatStopping& logcat;
        const Clock& clock;
        SessionControlRegistry& bridges;
        StepProgressRegistry& steps;
    };

    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;
    std::function<void(const Uuid&)> onCancelFinalizationTimers;
    std::function<void(const Uuid&, const std::vector<BrickTraceEntry>&)> onSessionCompleted;

    explicit SessionTerminationHandler(Dependencies deps);

    // Ends a running session; a missing or no longer running session is only logged. True when
    // the session was ended.
    bool terminate(const Uuid& sessionId, TerminationCause cause);

    // The session's step states as a trace; only a lost device marks its last entry.
    std::vector<BrickTraceEntry> collectBrickTrace(const Uuid& sessionId, TerminationCause cause) const;

    // The run-log text of a termination.
    static std::string closingLine(TerminationCause cause, bool stopRequested);

private:
    Dependencies deps_;
};

} // namespace kelvora

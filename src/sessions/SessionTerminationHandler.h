#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/script/BrickTraceEntry.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class BackgroundTasks;
class SessionDeviceRelease;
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
// thread (the lifecycle queue); the device stop that follows runs as a background task.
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
    // When set, replaces the whole emulator stop.
    std::function<void(const std::string& adbPath, const std::optional<std::string>& avdName, std::stop_token)>
        stopEmulatorOverride;

    explicit SessionTerminationHandler(Dependencies deps);

    // Ends a running session; a missing or no longer running session is only logged. True when
    // the session was ended.
    bool terminate(const Uuid& sessionId, TerminationCause cause);

    // How devices are released, and where the release runs; without them the stop operations
    // end the session and leave its device alone.
    void setDeviceRelease(std::shared_ptr<SessionDeviceRelease> release, BackgroundTasks& tasks);

    // Ends the session and then stops its device, by platform; an unknown session is only
    // logged.
    void stopDeviceAndTerminate(const Uuid& sessionId, TerminationCause cause);
    // Ends a running Android session, then stops its emulator in the background.
    bool stopAvdAndTerminate(const Uuid& sessionId, TerminationCause cause);
    // Ends a running iOS session, then shuts its simulator down in the background unless the
    // session keeps it alive.
    bool stopSimulatorAndTerminate(const Uuid& sessionId, TerminationCause cause);
    // After a run that stopped on its own: stops logcat and the device, unregisters the bridge
    // and reports the change; changes no status. Blocks until the device is released.
    void stopDeviceAfterRun(const Uuid& sessionId, std::stop_token stop = {});
    // The override when set, else the release's emulator stop. Blocking.
    void stopEmulator(const std::string& adbPath, const std::optional<std::string>& avdName,
                      std::stop_token stop = {}) const;

    // The session's step states as a trace; only a lost device marks its last entry.
    std::vector<BrickTraceEntry> collectBrickTrace(const Uuid& sessionId, TerminationCause cause) const;

    // The run-log text of a termination.
    static std::string closingLine(TerminationCause cause, bool stopRequested);

private:
    // The session when it is running; else the skip is logged under the operation's name.
    std::optional<TestSession> runningSession(const std::string& operation, const Uuid& sessionId) const;

    Dependencies deps_;
    std::shared_ptr<SessionDeviceRelease> release_;
    BackgroundTasks* tasks_ = nullptr;
};

} // namespace kelvora

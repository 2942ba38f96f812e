#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "control/StopInitiator.h"
#include "domain/TestSession.h"
#include "domain/TestSessionStatus.h"
#include "domain/script/BrickTraceEntry.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "report/ReportContext.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class DeviceLivenessRegistry;
class ScreenshotAnalysisRepositoryProtocol;
class TestSessionRepositoryProtocol;
struct ScriptStep;
struct StepExecutionOutcome;

// The decisions taken when a session's run ends. Holds no state.
class SessionCompletionService {
public:
    struct RunOutcome {
        TestSessionStatus status = TestSessionStatus::completed;
        std::optional<bool> scriptSucceeded; // empty when stopped after success or the device was lost
        RunText reason;
        SessionLogService::LogLevel level = SessionLogService::LogLevel::info;

        friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
    };

    SessionCompletionService() = delete;

    static RunText stopReason(StopInitiator initiator);
    // Without a control bridge the pipelines pass `operator_` and no device loss.
    static RunOutcome makeOutcome(bool stopped, bool succeeded, StopInitiator initiator, bool deviceLost);

    // The session's AVD, else its simulator; a device nobody has heard of counts as alive.
    static bool isSessionDeviceAlive(const TestSession& session);
    static bool isSessionDeviceAlive(const TestSession& session, const DeviceLivenessRegistry& registry);

    // Writes "execution_metadata.json" into the folder atomically; a failure is only logged.
    static void writeExecutionMetadata(const Uuid& sessionId, const std::filesystem::path& folder,
                                       const std::vector<AnalysisSnapshot>& analyses,
                                       std::vector<BrickTraceEntry> trace, const Clock& clock);

    // The two lines that close an Android preparation sequence.
    static void logPreparationCompleted(const Uuid& sessionId, const std::filesystem::path& logcatFile);

    // Ends a running session whose script has run: closing run event, outcome on the session,
    // execution_metadata.json with the brick trace, report.html. The device and the control
    // bridge are left as they are. A session that is absent or not running only gets a warning.
    // Never throws.
    static void completeSessionOnly(const std::optional<TestSession>& session, const Uuid& sessionId,
                                    const std::filesystem::path& logFolder, const std::filesystem::path& logFile,
                                    TestSessionRepositoryProtocol& sessions,
                                    const ScreenshotAnalysisRepositoryProtocol& analyses, const RunText& reason,
                                    std::optional<bool> scriptSucceeded, TestSessionStatus status,
                                    const std::vector<StepExecutionOutcome>& stepOutcomes,
                                    const std::vector<ScriptStep>& steps, SessionLogService::LogLevel level,
                                    bool deviceStopsAfterStop, const Clock& clock = Clock::system());
    // One trace entry per step outcome, in order.
    static std::vector<BrickTraceEntry> brickTrace(const std::vector<StepExecutionOutcome>& stepOutcomes);
    // The closing run event's key for an outcome status.
    static const char* closingKey(TestSessionStatus status, bool deviceAlive, bool deviceStopsAfterStop);
};

} // namespace kelvora

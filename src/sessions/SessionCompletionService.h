#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "domain/TestSession.h"
#include "domain/TestSessionStatus.h"
#include "domain/script/BrickTraceEntry.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "report/ReportContext.h"
#include "sessions/StopInitiator.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class DeviceLivenessRegistry;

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
};

} // namespace kelvora

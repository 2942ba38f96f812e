#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "connector/runs/ConnectorRunLauncher.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "support/AppLogger.h"

namespace kelvora {

class ConnectorRunSessionMap;
class StepProgressRegistry;
class StepProgressTracker;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestSessionRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
struct BrickTraceEntry;

// The production launcher: resolves scenario, build file and device, queues a one-case plan
// in the suite driver as a connector run, and answers status questions from the suite driver's
// memory, the step progress and the stored session. Its hooks are set once, before first use;
// an unset hook is supported and each operation says what it then does. Thread-safe.
class AppRunLauncher final : public ConnectorRunLauncher {
public:
    // The suite driver, device liveness and logcat capture as the launcher reaches them.
    struct Hooks {
        std::function<std::optional<Uuid>(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                          const TestFileInfo& testFile)>
            enqueueConnectorRun;
        std::function<std::optional<Uuid>(const Uuid& executionId)> sessionIdForExecution;
        std::function<std::optional<std::string>(const Uuid& executionId)> cancellationReasonForExecution;
        std::function<bool(const Uuid& executionId)> executionIsTerminal;
        std::function<bool(const Uuid& executionId, const std::string& reason)> cancelExecution;
        std::function<bool(const Uuid& executionId)> pauseExecution;
        std::function<bool(const Uuid& executionId)> resumeExecution;
        std::function<std::optional<bool>(const Uuid& sessionId)> deviceAliveForSession;
        std::function<bool(const Uuid& sessionId)> logcatStreamingForSession;
    };

    // How `start` finds devices. `avds`: the AVD discovery's list, none when it found no list
    // (unknown, not found). `simulators`: the simulator listing; it may throw, which counts as
    // an empty list.
    struct DeviceListing {
        std::function<std::optional<std::vector<AvdInfo>>(std::stop_token)> avds;
        std::function<std::vector<SimulatorInfo>(std::stop_token)> simulators;

        // The AVD discovery over the located SDK and the simctl listing.
        static DeviceListing standard();
    };

    static constexpr std::string_view cancelReason = "cancelled via MCP";

    AppRunLauncher(TestCaseRepositoryProtocol& testCases, TestFileInfoRepositoryProtocol& testFiles,
                   TestedApplicationRepositoryProtocol& applications, TestSessionRepositoryProtocol& testSessions,
                   ConnectorRunSessionMap& runSessionMap, DeviceListing devices = DeviceListing::standard(),
                   StepProgressRegistry* stepProgress = nullptr);

    Uuid start(const Uuid& scenarioId, const std::string& deviceId, const Uuid& fileId,
               std::stop_token stop = {}) override;
    std::optional<ConnectorRunStatus> status(const Uuid& runId) override;
    bool cancel(const Uuid& runId) override;
    bool pause(const Uuid& runId) override;
    bool resume(const Uuid& runId) override;

    // The AVD list of the last discovery that found one; empty at first.
    std::vector<AvdInfo> liveAvds() const;
    bool isKnownRun(const Uuid& runId) const;

    Hooks hooks;

    // A device id resolved to its platform and device.
    struct ResolvedDevice {
        Platform platform;
        RunQueueDevice device;
    };
    ResolvedDevice resolveDevice(const std::string& deviceId, std::stop_token stop);

    static ConnectorStepTrace traceFromMetadata(const BrickTraceEntry& entry);
    static std::vector<ConnectorStepTrace> traceFromTracker(const StepProgressTracker& tracker);

private:
    struct Progress {
        std::optional<std::int64_t> currentStepIndex;
        std::optional<std::int64_t> totalSteps;
    };
    struct DeviceFlags {
        std::optional<bool> deviceAlive;
        std::optional<bool> logcatFinal;
    };
    // A decoded metadata trace and the file state it was read from.
    struct CachedTrace {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::vector<ConnectorStepTrace> trace;
    };

    std::optional<ConnectorRunStatus> persistedStatus(const Uuid& runId);
    ConnectorRunStatus sessionStatus(const Uuid& runId, const TestSession& session,
                                     const std::optional<std::string>& reason);
    Progress stepProgress(const std::optional<Uuid>& sessionId) const;
    DeviceFlags deviceFlags(const std::optional<Uuid>& sessionId) const;
    std::vector<ConnectorStepTrace> stepTrace(const std::optional<Uuid>& sessionId,
                                              const std::optional<TestSession>& session);
    std::vector<ConnectorStepTrace> metadataTrace(const std::filesystem::path& file);
    std::optional<TestSession> fetchSession(const Uuid& sessionId) const;
    bool controlExecution(const Uuid& runId, const std::function<bool(const Uuid&)>& hook) const;

    TestCaseRepositoryProtocol& testCases_;
    TestFileInfoRepositoryProtocol& testFiles_;
    TestedApplicationRepositoryProtocol& applications_;
    TestSessionRepositoryProtocol& testSessions_;
    ConnectorRunSessionMap& runSessionMap_;
    DeviceListing devices_;
    StepProgressRegistry& stepProgress_;
    AppLogger logger_{"ConnectorRun"};

    mutable std::mutex mutex_;
    std::vector<AvdInfo> liveAvds_;
    std::set<Uuid> knownRunIds_;
    std::map<std::filesystem::path, CachedTrace> metadataCache_;
};

} // namespace kelvora

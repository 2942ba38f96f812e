#pragma once

// A simulator run's surroundings for the preparation tests: the session store, a test case, a
// build file, the fake simctl/osascript, a manual clock and a scripted brick executor.

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressRegistry.h"
#include "engine/EngineTestSupport.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "preparation/ios/AccessibilityTrust.h"
#include "preparation/ios/SimPreparationService.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"

namespace kelvora::testing {

// Records every question put to the host's Accessibility trust.
class RecordingAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isProcessTrustedWithOptions(const std::map<std::string, bool>& options) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(options);
        return false;
    }
    std::vector<std::map<std::string, bool>> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::map<std::string, bool>> calls_;
};

class SimPreparationTestBed {
public:
    struct SimulatorSpec {
        std::string udid;
        std::string state = "Shutdown";
    };

    SimPreparationTestBed();

    // The fake tools answer with these simulators, the Accessibility answer and the extra rules
    // (a JSON array); the build file "Demo.app" installs as "com.example.demo".
    void useTools(const std::vector<SimulatorSpec>& simulators, const std::string& accessibility = "granted",
                  const std::string& rules = "[]");

    // A stored session on `udid` running `script` (JSON text of steps; none: no test case).
    TestSession addSession(const std::string& udid, const std::optional<std::string>& script,
                           TestSessionStatus status = TestSessionStatus::created);
    // A test case whose script text is `script`, stored unless `stored` is false.
    Uuid addTestCase(const std::optional<std::string>& script, bool stored = true);

    // The .app bundle every session installs; an .ipa holding it when `asIpa`.
    std::filesystem::path buildFile(bool asIpa) const;
    void setBuildFile(std::optional<std::filesystem::path> file) { buildFile_ = std::move(file); }

    SimPreparationService::Dependencies deps(SimulatorRuntimeSupervisor* supervisor = nullptr);

    // The session log's lines without their timestamps ("{OK} [1] PREFLIGHT OK").
    static std::vector<std::string> logLines(const TestSession& session);
    // The "ipa-extract-" folders under the private temporary directory.
    std::vector<std::filesystem::path> extractionFolders() const;

    TempDir dir{"kelvora-sim-prep"};
    TempDir tmp{"kelvora-sim-tmp"};
    ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
    ManualClock clock;
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    std::shared_ptr<ScreenshotAnalysisRepository> analyses = std::make_shared<ScreenshotAnalysisRepository>(store);
    TestCaseRepository testCases{store};
    ScriptedExecutor executor;
    RecordingAccessibilityTrust trust;
    SessionControlRegistry bridges;
    StepProgressRegistry trackers;
    std::unique_ptr<FakeToolBed> tools;

private:
    std::optional<std::filesystem::path> buildFile_;
};

// A script's JSON text from its brick types.
std::string scriptJson(const std::vector<BrickType>& types);

// Collects the service's completions; waits for them without polling.
class CompletionLog {
public:
    SimPreparationService::SessionCompleted callback();
    void waitFor(std::size_t count);
    std::vector<std::pair<Uuid, std::vector<BrickTraceEntry>>> completions() const;
    // Order of the callbacks seen: "sessionsChanged", "completed".
    std::vector<std::string> events() const;
    SimPreparationService::SessionsChanged sessionsChangedCallback();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Uuid, std::vector<BrickTraceEntry>>> completions_;
    std::vector<std::string> events_;
};

} // namespace kelvora::testing

#pragma once

// The emulator preparation on the test bed: a simulated emulator whose app has two screens, an
// SDK and AVD home in the test's own folder, the session store, a fake test case repository,
// the real logcat capture and a scripted brick executor, with the run's callbacks recorded.

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "engine/EngineTestSupport.h"
#include "logs/RunLogEvent.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionRepository.h"
#include "preparation/LogcatManager.h"
#include "preparation/android/AvdPreparationPipeline.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/SettlingLauncher.h"

namespace kelvora::testing {

// Test cases kept in memory. `failing` throws on every fetch; `goneAfter` answers none from
// the fetch after that many.
class FakeTestCases final : public TestCaseRepositoryProtocol {
public:
    std::vector<TestCase> fetchAll(bool) const override { return cases; }
    std::optional<TestCase> fetch(const Uuid& id) const override;
    void insert(const TestCase& c) override { cases.push_back(c); }
    void save(const TestCase&) override {}
    void setArchived(const Uuid&, bool, std::optional<TimePoint>, std::optional<std::string>) override {}
    void remove(const Uuid&) override {}

    std::vector<TestCase> cases;
    bool failing = false;
    std::optional<int> goneAfter;
    mutable int fetches = 0;
};

// A script text of these bricks, in order.
std::string scriptOf(const std::vector<BrickType>& bricks);

class AvdRunBed {
public:
    using Step = std::tuple<int, StepExecutionState, std::optional<std::string>>;

    struct SessionOptions {
        std::optional<std::string> script;  // no test case when absent
        bool keepAlive = false;
        bool verboseLogcat = false;
    };

    // `device` is the JSON of the simulated emulator without its "avd"; `rules` the fake
    // tools' rules.
    explicit AvdRunBed(const std::string& device = R"({"serial": "emulator-5554", "running": false})",
                       const std::string& rules = "[]");
    ~AvdRunBed();
    AvdRunBed(const AvdRunBed&) = delete;
    AvdRunBed& operator=(const AvdRunBed&) = delete;

    // A running session of the AVD with its log folder, stored.
    const TestSession& addSession(const SessionOptions& options);
    AvdPreparationContext context() const;
    AvdPreparationPipeline::RunServices services();
    AvdPreparationPipeline::RunInputs inputs(std::shared_ptr<SessionControlBridge> bridge = nullptr);
    PipelineResult run(std::shared_ptr<SessionControlBridge> bridge = nullptr, std::stop_token stop = {});

    std::optional<TestSession> stored() const { return sessions->fetch(session.id); }
    // The session log's events and their lines as the log shows them ("[3] PREFLIGHT OK").
    std::vector<RunLogEvent> events() const;
    std::vector<std::string> lines() const;
    bool logHas(const std::string& line) const;
    std::vector<std::vector<std::string>> adbCalls() const;
    std::size_t adbCallsWith(const std::string& word) const;

    std::string avd;
    std::unique_ptr<FakeToolBed> bed;
    TempDir dir{"kelvora-avd-run"};
    ManualClock clock;
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    ModelStore store{dir.path() / "default.store"};
    std::shared_ptr<TestSessionRepository> sessions = std::make_shared<TestSessionRepository>(store, clock);
    std::shared_ptr<ScreenshotAnalysisRepository> analyses = std::make_shared<ScreenshotAnalysisRepository>(store);
    std::shared_ptr<FakeTestCases> testCases = std::make_shared<FakeTestCases>();
    std::shared_ptr<LogcatManager> logcat;
    std::unique_ptr<SettlingLauncher> launcher;
    SessionControlRegistry controls;
    std::shared_ptr<ScriptedExecutor> executor = std::make_shared<ScriptedExecutor>();
    std::string apk;
    TestSession session;
    SessionLogService::LogSetup logSetup;

    std::vector<Step> states;
    std::vector<std::string> labels;
    std::vector<Uuid> scheduled;
    int sessionsChanged = 0;
};

} // namespace kelvora::testing

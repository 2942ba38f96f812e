#pragma once

// The run path wired as the application wires it, over the simulated devices of the fake
// tools: a temporary model store and repositories, the session handler coordinator with both
// preparation services, the logcat manager, the device monitors with the supervisors polling,
// the brick executor on Tesseract recognition, and the suite driver with its case runner.
// Only the driver windows and the usage-event tracker are stand-ins that record their calls.
// Everything runs on the real clock, as in the application.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/AppSettings.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "domain/TestedApplication.h"
#include "domain/script/BrickTraceEntry.h"
#include "domain/script/ScriptStep.h"
#include "logs/RunLogEvent.h"
#include "persistence/ModelStore.h"
#include "runqueue/RunQueueDevice.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"

namespace kelvora {

class AvdPreparationService;
class AvdRuntimeSupervisor;
class BrickExecutor;
class CreateTestSessionUseCase;
class LogcatManager;
class QueuedCaseHost;
class RunTestCaseUseCase;
class Scheduler;
class ScreenshotAnalysisRepository;
class SerialWorkQueue;
class SessionControlRegistry;
class SessionHandlerCoordinator;
class SimPreparationService;
class SimulatorRuntimeSupervisor;
class SuiteDriverViewModel;
class TestCaseRepository;
class TestSessionRepository;
class TestedApplicationRepository;
class ThreadBackgroundTasks;

namespace testing {

class FakeDriverWindows;
class TrustedAccessibility;

// One step of a script, as the tests write it.
struct StepSpec {
    BrickType type;
    std::optional<std::string> target;
    std::optional<std::string> input;
    std::optional<double> timeout;
    std::optional<std::int64_t> retries;
};

class SessionRunBed {
public:
    struct Options {
        // The tap on "Continue" takes the emulator away (as its console kill would).
        bool continueLosesDevice = false;
        // The fake xcrun is left off PATH: the host has no simulator tools.
        bool withoutSimctl = false;
        // Told of every completed session with its trace, as the upload planner is.
        std::function<void(const Uuid&, const std::vector<BrickTraceEntry>&)> onSessionCompleted{};
    };

    explicit SessionRunBed(Options options);
    SessionRunBed() : SessionRunBed(Options{}) {}
    ~SessionRunBed();
    SessionRunBed(const SessionRunBed&) = delete;
    SessionRunBed& operator=(const SessionRunBed&) = delete;

    // The login case's script: preflight, launchApp, findLabel "Sign in", fillField "Email",
    // tapButton "Continue", findLabel "Welcome, ada", assertLogcat "login ok".
    static std::vector<StepSpec> loginScript();
    static std::string scriptText(const std::vector<StepSpec>& steps);

    // A stored test case of the application with this script.
    TestCase addTestCase(const std::string& title, const std::vector<StepSpec>& steps);
    // A created, unsaved session of the case on the emulator (or the simulator).
    TestSession newSession(const TestCase& testCase, Platform platform = Platform::android) const;
    RunQueueDevice device(Platform platform) const;

    // Waits until the session has left `running` and its preparation service is idle.
    bool waitUntilEnded(const Uuid& sessionId, std::chrono::seconds limit = std::chrono::seconds(90)) const;
    // Waits until the suite driver has nothing current or pending.
    bool waitUntilQueueIdle(std::chrono::seconds limit = std::chrono::seconds(240)) const;

    std::optional<TestSession> stored(const Uuid& sessionId) const;
    // The session log's events and their lines as the log shows them ("[3] PREFLIGHT OK").
    static std::vector<RunLogEvent> events(const TestSession& session);
    static std::vector<std::string> lines(const TestSession& session);
    static std::string logText(const TestSession& session);
    std::vector<std::string> trackedEvents() const;
    std::vector<Uuid> openedWindows() const;
    // The `adb -s <serial> emu kill` calls so far.
    std::size_t emulatorKills() const;
    bool emulatorListed() const;
    // The live processes started with this scenario (the fake tools' environment names it).
    static std::vector<int> processesOf(const std::string& scenarioPath);

    std::string avdName;
    AvdInfo avd;
    std::string simulatorUdid = "E2E-SIM-1";
    TempDir dir{"kelvora-e2e-run"};
    std::unique_ptr<FakeToolBed> bed;
    std::unique_ptr<ScopedEnv> path;  // the fakes without xcrun, when asked
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    ModelStore store{dir.path() / "default.store"};
    std::shared_ptr<TestSessionRepository> sessions;
    std::shared_ptr<TestCaseRepository> testCases;
    std::shared_ptr<ScreenshotAnalysisRepository> analyses;
    std::unique_ptr<TestedApplicationRepository> applications;
    TestedApplication application;
    TestFileInfo apkFile;
    TestFileInfo appBundleFile;

    std::unique_ptr<SessionControlRegistry> bridges;
    std::unique_ptr<ThreadBackgroundTasks> tasks;
    std::unique_ptr<SerialWorkQueue> lifecycle;
    std::unique_ptr<Scheduler> scheduler;
    std::shared_ptr<LogcatManager> logcat;
    std::shared_ptr<BrickExecutor> executor;
    std::shared_ptr<AvdRuntimeSupervisor> avdSupervisor;
    std::shared_ptr<SimulatorRuntimeSupervisor> simSupervisor;
    std::unique_ptr<TrustedAccessibility> accessibility;
    std::shared_ptr<AvdPreparationService> avdService;
    std::shared_ptr<SimPreparationService> simService;
    std::shared_ptr<FakeDriverWindows> windows;
    std::unique_ptr<SessionHandlerCoordinator> coordinator;
    std::unique_ptr<CreateTestSessionUseCase> createSession;
    std::unique_ptr<RunTestCaseUseCase> runTestCase;
    std::shared_ptr<QueuedCaseHost> queueHost;
    std::unique_ptr<SuiteDriverViewModel> driver;

    mutable std::mutex mutex;
    std::vector<std::string> tracked;
    std::vector<std::string> errors;
    std::vector<Uuid> completed;
};

} // namespace testing
} // namespace kelvora

/*
 * Assembles the run stack in one process over fake device tools: a store with its repositories,
 * device supervisors, Android and iOS preparation services, the session coordinator and the suite
 * queue driver. A test adds a case, turns it into a session and gives it to the coordinator or the
 * driver; the wait functions then poll until the run has ended and its log writes are flushed.
 * Readers take their answers from the store, the log files and the recorded tool calls. Callbacks
 * collect tracked events, errors and completed ids under one mutex. Construction goes from the
 * lowest layer up, and the destructor stops the top layers first, because many parts hold plain
 * references to others.
 */
#include "SessionRunBed.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>


#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/SimulatorProbe.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "domain/script/StepProgressRegistry.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "logs/SessionLogService.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "preparation/LogcatManager.h"
#include "preparation/android/AvdPreparationService.h"
#include "preparation/ios/AccessibilityTrust.h"
#include "preparation/ios/SimPreparationService.h"
#include "runqueue/CaseRunner.h"
#include "runqueue/CreateTestSessionUseCase.h"
#include "runqueue/QueueDeviceShutdown.h"
#include "runqueue/RunTestCaseUseCase.h"
#include "runqueue/SessionRerunHandler.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "sessions/SessionDeviceRelease.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "support/BackgroundTasks.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "testing/CoordinatorFakes.h"
#include "testing/Eventually.h"
#include "testing/SimulatedShop.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora::testing {

using namespace std::chrono_literals;

// Answers yes to the accessibility permission question, so iOS preparation does not depend on what
// the host has granted to the test process.
class TrustedAccessibility final : public AccessibilityTrust {
public:
    bool isProcessTrustedWithOptions(const std::map<std::string, bool>&) override { return true; }
};

namespace {

// A folder of links to every fake tool but xcrun, for a host without the simulator tools.
std::filesystem::path toolsWithoutXcrun(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(FakeToolBed::binDir())) {
        if (entry.path().filename() == "xcrun") continue;
        // `create_symlink` throws when the link already exists, so the folder has to be a fresh
        // one.
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
    return folder;
}

} // namespace

// The AVD name joins the process id with eight characters of a new UUID, as in
// `Shop_4242_1a2b3c4d`. Parallel test processes and several beds in one process thus get different
// names, and the destructor can find its own emulators by name.
SessionRunBed::SessionRunBed(Options options)
    : avdName("Shop_" + std::to_string(::getpid()) + "_" + Uuid::generate().toString().substr(0, 8)) {
    bed = std::make_unique<FakeToolBed>(
        SimulatedShop::scenario({avdName, simulatorUdid, options.continueLosesDevice}), !options.withoutSimctl);
    if (options.withoutSimctl) {
        // Read before the override replaces it. The link folder goes in front, giving
        // `<dir>/bin:<old PATH>`; with no PATH set, the folder stands alone without a trailing
        // colon.
        const char* old = std::getenv("PATH");
        path = std::make_unique<ScopedEnv>(
            "PATH", toolsWithoutXcrun(dir.path() / "bin").string() + (old ? std::string(":") + old : std::string()));
    }
    settings.emulatorStopWait.set(0);

    // The SDK, the AVD home with the AVD's files and its system image folder, in the test's folder.
    const auto locator = bed->androidLocator();
    avd = SimulatedShop::installAvd(*bed, avdName);
    const auto apk = SimulatedShop::writeApk(*bed).string();
    const auto bundle = SimulatedShop::writeAppBundle(*bed);

    sessions = std::make_shared<TestSessionRepository>(store, Clock::system());
    testCases = std::make_shared<TestCaseRepository>(store);
    analyses = std::make_shared<ScreenshotAnalysisRepository>(store);
    applications = std::make_unique<TestedApplicationRepository>(store);
    application.id = Uuid::generate();
    application.appName = "Shop";
    application.registrationDate = Clock::system().now();
    applications->insert(application);
    // Both builds belong to the same application as the cases from `addTestCase`, so one case can
    // run on either platform.
    for (auto* file : {&apkFile, &appBundleFile}) {
        file->id = Uuid::generate();
        file->applicationId = application.id;
    }
    apkFile.fileName = SimulatedShop::apkName;
    apkFile.platformRaw = "android";
    apkFile.localFilePath = apk;
    appBundleFile.fileName = SimulatedShop::bundleName;
    appBundleFile.platformRaw = "iOS";
    appBundleFile.localFilePath = bundle.string();

    // One registry is passed to the brick executor, both preparation services, the coordinator and
    // the queue driver. With separate ones, a control registered by a preparation would be
    // invisible to the code that looks for it or ends it.
    bridges = std::make_unique<SessionControlRegistry>();
    tasks = std::make_unique<ThreadBackgroundTasks>();
    lifecycle = std::make_unique<SerialWorkQueue>("lifecycle");
    scheduler = std::make_unique<Scheduler>(Clock::system());
    logcat = LogcatManager::create();

    BrickExecutor::Services brickServices;
    brickServices.clock = &Clock::system();
    brickServices.textFinder = std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                                  ScreenTextFinder::recognitionLanguages({"en"}));
    brickServices.settings = &settings;
    brickServices.controlRegistry = bridges.get();
    brickServices.logcat = logcat;
    executor = std::make_shared<BrickExecutor>(brickServices);

    const auto adb = FakeToolBed::toolPath("adb").string();
    avdSupervisor = std::make_shared<AvdRuntimeSupervisor>(
        std::make_shared<EmulatorProbe>(std::make_shared<ADBClient>([adb] { return adb; }), 10s), 3s, Clock::system());
    simSupervisor = std::make_shared<SimulatorRuntimeSupervisor>(
        std::make_shared<SimulatorProbe>(std::make_shared<IosSimulatorReadinessChecker>(10s), 10s, Clock::system()), 3s,
        Clock::system());

    AvdPreparationService::Dependencies avdDeps;
    avdDeps.repository = sessions;
    avdDeps.testCaseRepository = testCases;
    avdDeps.screenshotAnalysisRepository = analyses;
    avdDeps.logcatManager = logcat;
    avdDeps.supervisor = avdSupervisor;
    AvdPreparationPipeline::RunServices runServices;
    // The same `launched` object also goes to the session's device release, the queue's shutdown
    // and the emulator sweep, so those who stop emulators share the record with the pipeline that
    // starts them.
    runServices.tools = {locator, &AndroidToolRunner::shell(), &Clock::system(), &settings, &launched};
    runServices.executor = executor;
    // Gives the one fake APK for whatever session is asked about, even for none; the path is
    // captured by value, so it does not depend on this constructor's locals.
    runServices.resolveInstallFile = [apk](const std::optional<TestSession>&) -> std::optional<std::string> {
        return apk;
    };
    runServices.controls = bridges.get();
    // The AVD list given here is empty; the coordinator receives its own provider with the
    // installed AVD further down.
    avdService = std::make_shared<AvdPreparationService>(std::move(avdDeps), [] { return std::vector<AvdInfo>(); },
                                                         std::move(runServices));

    accessibility = std::make_unique<TrustedAccessibility>();
    // Takes references and a raw supervisor pointer instead of shared ownership for most of its
    // needs, so those objects must outlive it. The destructor therefore resets this service before
    // `simSupervisor`.
    simService = std::make_shared<SimPreparationService>(SimPreparationService::Dependencies{
        *sessions,
        [bundle](const std::optional<TestSession>&) -> std::optional<std::string> { return bundle.string(); },
        *testCases, analyses, simSupervisor.get(), *executor, *accessibility, *bridges, StepProgressRegistry::shared(),
        Clock::system()});

    windows = std::make_shared<FakeDriverWindows>();
    coordinator = std::make_unique<SessionHandlerCoordinator>(
        SessionHandlerCoordinator::Dependencies{*sessions, *testCases, *analyses, avdSupervisor, simSupervisor,
                                                [] { return std::optional<Uuid>(); }, *lifecycle, *scheduler,
                                                Clock::system(), settings, defaults, *bridges,
                                                StepProgressRegistry::shared(), DeviceLivenessRegistry::shared(),
                                                *logcat, *tasks},
        SessionHandlerCoordinator::Collaborators{
            simService, avdService, windows, nullptr,
            [this](const std::string& type, const std::map<std::string, std::string>& payload) {
                std::lock_guard lock(mutex);
                // Recorded as type, colon, feature: type `run` with feature `queue` becomes
                // `run:queue`, and a payload without `feature_name` leaves `run:`.
                const auto feature = payload.find("feature_name");
                tracked.push_back(type + ":" + (feature == payload.end() ? std::string() : feature->second));
            },
            nullptr, nullptr,
            std::make_shared<SessionDeviceRelease>(
                SessionDeviceRelease::Tools{locator, AndroidToolRunner::shell(), Clock::system(), launched, settings}),
            std::make_shared<SessionRerunHandler>(SessionRerunHandler::Dependencies{settings, defaults, *tasks, locator, {}}),
            [](std::stop_token) { return std::vector<SimulatorInfo>(); }, options.onSessionCompleted});
    // These callbacks may arrive on worker threads, so each one that touches a list locks the
    // mutex also used for tracked events.
    coordinator->wireCallbacks(
        [] {},
        [this](const std::string& text) {
            std::lock_guard lock(mutex);
            errors.push_back(text);
        },
        [this](const Uuid& id, const std::vector<BrickTraceEntry>&) {
            std::lock_guard lock(mutex);
            completed.push_back(id);
        });
    coordinator->setAvailableAvdsProvider([info = avd] { return std::vector<AvdInfo>{info}; });
    // Comes after the callbacks and the AVD provider are in place, so monitoring finds them from
    // its first pass.
    coordinator->startDeviceMonitoring();

    createSession = std::make_unique<CreateTestSessionUseCase>(*sessions);
    runTestCase = std::make_unique<RunTestCaseUseCase>(*applications, *createSession);
    queueHost = std::make_shared<CoordinatorQueuedCaseHost>(*coordinator, [] {});
    driver = std::make_unique<SuiteDriverViewModel>(
        SuiteDriverViewModel::Dependencies{Clock::system(), *scheduler, *tasks, settings, *bridges, testCases.get()});
    driver->setOnRunCase(makeCaseRunner(*runTestCase, queueHost));
    // The shutdown helpers are built anew on each call, while `launched`, `bridges` and `settings`
    // are the bed's own. The captured `this` is why the driver goes away early in the destructor.
    driver->setOnShutdownDevice([this, locator, adb](const std::optional<TestSession>& session,
                                                      const RunQueueDevice& device, bool captureScreenshot,
                                                      std::stop_token stop) {
        const QueueDeviceShutdown shutdown({EmulatorSerialDiscovery(AndroidToolRunner::shell(), Clock::system()),
                                            EmulatorController(locator, AndroidToolRunner::shell(), Clock::system(),
                                                               launched),
                                            *bridges, settings, Clock::system()});
        shutdown.shutdown(device, session, adb, captureScreenshot, std::move(stop));
    });
    driver->setOnSweepEmulators([this, locator] {
        EmulatorController(locator, AndroidToolRunner::shell(), Clock::system(), launched).killAllEmulators();
    });
    // Reads the store on each call, so the driver sees the current status of a session instead of
    // the copy it was queued with.
    driver->setSessionResolver([this](const Uuid& id) { return sessions->fetch(id); });
    driver->setTrackerResolver([](const Uuid& id) { return StepProgressRegistry::shared().tracker(id); });
}

// Order matters throughout: first stop what can start work, then wait for work under way, then
// free what that work used.
SessionRunBed::~SessionRunBed() {
    driver->stopCompletionWatcher();
    driver.reset();
    coordinator->terminateAllActivity();
    // Ending the activity does not mean its preparation threads have finished; they still use the
    // coordinator's surroundings, so they are awaited before the reset.
    avdService->waitForPreparations();
    simService->cancelPreparationTask();
    coordinator.reset();
    // With the coordinator gone no more lifecycle work comes from it, so draining the queue here
    // leaves nothing of its work behind.
    lifecycle->sync();
    tasks.reset();  // joins the device shutdowns and releases
    simService.reset();
    avdService.reset();
    logcat->terminateAll();
    avdSupervisor.reset();
    simSupervisor.reset();
    // Ends emulators that a run left open, such as one kept running after a passing case. Only
    // processes with this bed's unique AVD name are touched.
    for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) EmulatorProcessTable::terminate(pid);
    // Pending log writes must finish first, or one could still be writing into a folder while it
    // is being removed.
    SessionLogService::writeQueue().sync();
    for (const auto& session : sessions->fetchAll(true))
        if (session.logFolderPath) std::filesystem::remove_all(*session.logFolderPath);
}

std::vector<StepSpec> SessionRunBed::loginScript() {
    return {{BrickType::preflight, {}, {}, {}, {}},
            {BrickType::launchApp, {}, {}, {}, {}},
            {BrickType::findLabel, "Sign in", {}, {}, {}},
            {BrickType::fillField, "Email", "ada@example.com", {}, {}},
            {BrickType::tapButton, "Continue", {}, {}, {}},
            {BrickType::findLabel, "Welcome, ada", {}, {}, {}},
            {BrickType::assertLogcat, "login ok", {}, {}, {}}};
}

std::string SessionRunBed::scriptText(const std::vector<StepSpec>& specs) {
    std::vector<ScriptStep> steps;
    for (const auto& spec : specs) {
        // The index is the number of steps already added, so the first step gets 0 and the seventh
        // gets 6.
        ScriptStep step(spec.type, static_cast<std::int64_t>(steps.size()));
        // Only fields given in the spec are written; an empty one keeps the value that
        // `ScriptStep` sets for its type.
        if (spec.target) step.targetText = spec.target;
        if (spec.input) step.inputText = spec.input;
        if (spec.timeout) step.timeout = spec.timeout;
        if (spec.retries) step.retryCount = *spec.retries;
        steps.push_back(std::move(step));
    }
    // A failed encoding turns into an empty script instead of an error, so a case without steps
    // may point to a problem here.
    return ScriptStep::encodeSteps(steps).value_or("[]");
}

// Returns a copy of the stored case. Changes made to it afterwards reach a run only if the caller
// saves it through `testCases`.
TestCase SessionRunBed::addTestCase(const std::string& title, const std::vector<StepSpec>& steps) {
    TestCase testCase(Uuid::generate(), title, "", scriptText(steps), application.id, application.appName,
                      Clock::system().now());
    testCases->insert(testCase);
    return testCase;
}

// Both branches name devices the fake scenario was built with: the same simulator UDID and the AVD
// installed by the constructor. Another id would match nothing there.
RunQueueDevice SessionRunBed::device(Platform platform) const {
    if (platform == Platform::iOS) {
        SimulatorInfo simulator;
        simulator.udid = simulatorUdid;
        simulator.name = "iPhone 15";
        return RunQueueDevice::ios(simulator);
    }
    return RunQueueDevice::android(avd);
}

// Pairs the build with the device by platform. The session is created but not started; the caller
// passes it to the coordinator for that.
TestSession SessionRunBed::newSession(const TestCase& testCase, Platform platform) const {
    return runTestCase->execute(testCase, platform == Platform::iOS ? appBundleFile : apkFile, device(platform),
                                RunSessionOptions{false, false, 300, false}, RunOrigin{});
}

// Returns true only if the run ended within the limit. An id unknown to the store never satisfies
// the condition, so it costs the full wait and gives false.
bool SessionRunBed::waitUntilEnded(const Uuid& sessionId, std::chrono::seconds limit) const {
    const bool ended = eventually(
        [&] {
            const auto s = sessions->fetch(sessionId);
            // A final status alone is not enough: it can be stored while a preparation service
            // still holds its slot for the session, and a test that went on then would race with
            // the cleanup.
            return s && s->status() != TestSessionStatus::running && s->status() != TestSessionStatus::created &&
                   !avdService->slot().holds(sessionId) && !simService->slot().holds(sessionId);
        },
        limit);
    if (ended) {
        avdService->waitForPreparations();
        // The status is stored before the report is written: wait for the report too (a session
        // that ends without a log folder gets none).
        eventually(
            [&] {
                const auto s = sessions->fetch(sessionId);
                return !s || !s->logFolderPath || s->reportPath;
            },
            std::chrono::seconds(20));
    }
    // Done after a timeout as well, so the log lines a failing test prints are complete up to this
    // moment.
    SessionLogService::writeQueue().sync();
    return ended;
}

// Idle means an empty pipeline and no device shutdown in progress; the last case can leave the
// pipeline while its device is still being stopped. A queue that was never filled counts as idle.
bool SessionRunBed::waitUntilQueueIdle(std::chrono::seconds limit) const {
    const bool idle = eventually(
        [&] {
            const auto state = driver->snapshot();
            return state.pipeline.isEmpty() && !state.isShuttingDown;
        },
        limit);
    if (idle) avdService->waitForPreparations();
    SessionLogService::writeQueue().sync();
    return idle;
}

std::optional<TestSession> SessionRunBed::stored(const Uuid& sessionId) const { return sessions->fetch(sessionId); }

// Decodes the event file kept beside the log, one event per line. Pass a session fetched after the
// run: a copy taken before it had a log path yields an empty list.
std::vector<RunLogEvent> SessionRunBed::events(const TestSession& session) {
    SessionLogService::writeQueue().sync();
    std::vector<RunLogEvent> out;
    if (!session.logFilePath) return out;
    // An unreadable file is treated as empty text, so it gives no events instead of an error.
    std::istringstream in(readFile(RunLogEvent::sidecarURL(*session.logFilePath)).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (auto event = RunLogEvent::decode(line)) out.push_back(*event);
    return out;
}

// Uses the English text of each event, which keeps expected lines independent of the language
// settings.
std::vector<std::string> SessionRunBed::lines(const TestSession& session) {
    std::vector<std::string> out;
    for (const auto& e : events(session)) out.push_back(e.linePrefix() + e.text.en());
    return out;
}

std::string SessionRunBed::logText(const TestSession& session) {
    SessionLogService::writeQueue().sync();
    return session.logFilePath ? readFile(*session.logFilePath).value_or("") : std::string();
}

std::vector<std::string> SessionRunBed::trackedEvents() const {
    // Returns a copy made under the lock, since runs may still be adding events.
    std::lock_guard lock(mutex);
    return tracked;
}

std::vector<Uuid> SessionRunBed::openedWindows() const {
    return windows->opened;
}

// Counts calls shaped like `adb -s emulator-5554 emu kill`, whose four arguments put `emu` and
// `kill` at positions 2 and 3. The size test comes first and guards the indexing; each match adds
// 1, as a bool converts to 0 or 1.
std::size_t SessionRunBed::emulatorKills() const {
    std::size_t n = 0;
    for (const auto& c : bed->callsTo("adb"))
        n += c.args.size() == 4 && c.args[2] == "emu" && c.args[3] == "kill";
    return n;
}

// Asks the fake adb afresh through a new client, so the answer reflects the present device list.
// Only the serial is compared, so a device in whatever state counts as listed.
bool SessionRunBed::emulatorListed() const {
    const auto adb = FakeToolBed::toolPath("adb").string();
    for (const auto& d : ADBClient([adb] { return adb; }).devices())
        if (d.serial == "emulator-5554") return true;
    return false;
}

// Finds processes started with the given scenario by their environment, which shows fake tools
// that outlived a run. It relies on Linux's `/proc`; where that cannot be opened, the error code
// is set and the list comes back empty.
std::vector<int> SessionRunBed::processesOf(const std::string& scenarioPath) {
    const std::string wanted = "KELVORA_FAKE_SCENARIO=" + scenarioPath;
    std::vector<int> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        // Process folders have purely numeric names. Skipping others, such as `self`, also keeps
        // `std::stoi` from throwing on them.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::stoi(name) == ::getpid()) continue;
        const auto environment = readFile(entry.path() / "environ");
        // A process may exit between the listing and the read, or belong to another user; it is
        // passed over.
        if (!environment) continue;
        // Entries are separated by NUL bytes. For `A=1\0B=2\0` the loop compares positions 0 to 3,
        // then 4 to 7, and stops when `start` reaches the size, 8.
        std::size_t start = 0;
        while (start < environment->size()) {
            auto end = environment->find('\0', start);
            // Covers a last entry without its closing NUL, which would otherwise give an endless
            // length and a wrong next start.
            if (end == std::string::npos) end = environment->size();
            // The whole entry must match, so a scenario at `/tmp/a` does not pick up processes
            // using `/tmp/ab`.
            if (environment->compare(start, end - start, wanted) == 0) {
                out.push_back(std::stoi(name));
                break;
            }
            start = end + 1;
        }
    }
    return out;
}

} // namespace kelvora::testing

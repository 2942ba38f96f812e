/*
 * Builds a simulated emulator setup and runs the preparation pipeline on it. The constructor turns
 * JSON into a FakeToolBed scenario, addSession() stores a running session with its log folder, and
 * run() hands both to the pipeline through inputs() and services(). Call addSession() before
 * context(), inputs() or run(), since they read the session and log setup it leaves in the bed.
 * Callbacks append to the bed's vectors, and the log is read back from its sidecar file. Services
 * and callbacks point into the bed, so it must outlive the run.
 */
#include "preparation/android/AvdRunBed.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "preparation/android/AvdPreparationContext.h"
#include "support/KelvoraError.h"

namespace kelvora::testing {

// The call is counted before any check, so failing fetches count too. With goneAfter at 1, the
// first fetch searches the cases and the second finds nothing, even if the case is still there.
std::optional<TestCase> FakeTestCases::fetch(const Uuid& id) const {
    ++fetches;
    if (failing) throw KelvoraError("The store is closed.");
    if (goneAfter && fetches > *goneAfter) return std::nullopt;
    for (const auto& c : cases)
        if (c.id == id) return c;
    return std::nullopt;
}

std::string scriptOf(const std::vector<BrickType>& bricks) {
    std::vector<ScriptStep> steps;
    // The step's index is the list size before it is added, so the steps are numbered 0, 1, 2.
    // Steps that cannot be encoded give an empty script text.
    for (const auto type : bricks) steps.push_back(makeStep(type, static_cast<std::int64_t>(steps.size())));
    return ScriptStep::encodeSteps(steps).value_or("");
}

namespace {

// Two screens: a login form whose button leads home, and the home screen.
constexpr const char* kApps = R"({"com.example.app": {"label": "Shop", "start": "login", "logTag": "Shop",
  "launchLogcat": ["Shop started"],
  "screens": {
    "login": {"elements": [{"type": "label", "text": "Sign in", "x": 60, "y": 200, "fontSize": 44},
                           {"type": "button", "text": "Continue", "x": 60, "y": 400, "tap": {"goTo": "home",
                            "logcat": "Signed in"}}]},
    "home": {"elements": [{"type": "label", "text": "Welcome", "x": 60, "y": 200, "fontSize": 44}]}}}})";

} // namespace

// The process id and eight characters of a fresh id keep AVD names apart between test processes
// and beds. The destructor relies on this, as it ends emulators by name.
AvdRunBed::AvdRunBed(const std::string& device, const std::string& rules)
    : avd("Pixel_" + std::to_string(::getpid()) + "_" + Uuid::generate().toString().substr(0, 8)) {
    // The apk name here has to match the file written below, and the package has to match the key
    // in kApps.
    auto scenario = nlohmann::json::parse(R"({"packages": {"app-debug.apk": "com.example.app"}})");
    scenario["apps"] = nlohmann::json::parse(kApps);
    auto entry = nlohmann::json::parse(device);
    // Set after parsing, so it replaces any "avd" the caller's JSON may hold.
    entry["avd"] = avd;
    scenario["android"]["devices"] = nlohmann::json::array({entry});
    scenario["rules"] = nlohmann::json::parse(rules);
    // The tool bed takes the finished scenario as text, so all parts must be in place by now. The
    // launcher refers to the tool bed and is declared after it, so it is destroyed first.
    bed = std::make_unique<FakeToolBed>(scenario.dump());
    launcher = std::make_unique<SettlingLauncher>(*bed);
    apk = bed->writeFile("app-debug.apk", "PK").string();
    LogcatManager::Options options;
    logcat = LogcatManager::create(options);
}

// Captures and emulators are ended first, then the log queue is drained, and then the folder goes;
// a write still queued would otherwise run after the removal. The folder path is empty if no
// session was added.
AvdRunBed::~AvdRunBed() {
    logcat->terminateAll();
    for (const auto pid : EmulatorProcessTable::findByAvd(avd)) EmulatorProcessTable::terminate(pid);
    SessionLogService::writeQueue().sync();
    if (!logSetup.folderURL.empty()) std::filesystem::remove_all(logSetup.folderURL);
}

// Returns a reference to the bed's one session member. The next call overwrites both it and
// logSetup, so a test with two sessions has to copy the first.
const TestSession& AvdRunBed::addSession(const SessionOptions& options) {
    session = TestSession(Uuid::generate(), Platform::android, "Shop", "app-debug.apk", Uuid::generate(),
                          Uuid::generate(), TestSessionStatus::running, clock.now());
    session.avdName = avd;
    session.startedAt = clock.now();
    session.keepAlive = options.keepAlive;
    session.verboseLogcat = options.verboseLogcat;
    if (options.script) {
        TestCase testCase;
        testCase.id = Uuid::generate();
        testCase.testScript = *options.script;
        testCases->cases.push_back(testCase);
        session.testCaseId = testCase.id;
    }
    logSetup = SessionLogService::makeLogSetup(session.id, std::nullopt, false, clock);
    session.logFolderPath = logSetup.folderURL.string();
    session.logFilePath = logSetup.logFileURL.string();
    // Stored last, so that the stored session already has its test case id and log paths;
    // context() reads it from the store.
    sessions->insert(session);
    return session;
}

AvdPreparationContext AvdRunBed::context() const {
    AvdPreparationContext c;
    c.sessionId = session.id;
    c.avdName = avd;
    c.adbPath = FakeToolBed::toolPath("adb").string();
    // Fetched anew for each context, so changes made to the stored session since addSession() are
    // included.
    c.session = stored();
    c.logSetup = logSetup;
    return c;
}

AvdPreparationPipeline::RunServices AvdRunBed::services() {
    AvdPreparationPipeline::RunServices s;
    s.tools.locator = bed->androidLocator();
    s.tools.runner = launcher.get();
    s.tools.clock = &clock;
    s.tools.settings = &settings;
    s.tools.launched = &launched;
    s.executor = executor;
    // Compares with the bed's session at the time of the call, not when services() was called. No
    // session, or one with another file id, gets no install file.
    s.resolveInstallFile = [this](const std::optional<TestSession>& s) -> std::optional<std::string> {
        if (s && s->fileId == session.fileId) return apk;
        return std::nullopt;
    };
    s.controls = &controls;
    s.footprint = [] { return std::optional<std::uint64_t>(); };
    return s;
}

// Each call builds a fresh context from the store, but the callbacks of all calls record into the
// same vectors, so results of repeated runs add up.
AvdPreparationPipeline::RunInputs AvdRunBed::inputs(std::shared_ptr<SessionControlBridge> bridge) {
    AvdPreparationPipeline::RunInputs in;
    in.context = context();
    in.testCases = testCases;
    in.screenshotAnalyses = analyses;
    in.sessions = sessions;
    in.logcat = logcat;
    in.bridge = std::move(bridge);
    in.onStepLabel = [this](const std::string& label) { labels.push_back(label); };
    in.onStepState = [this](int index, const StepExecutionState& state, const std::optional<std::string>& label) {
        states.emplace_back(index, state, label);
    };
    in.onSessionsChanged = [this] { ++sessionsChanged; };
    in.onScheduleFinalization = [this](const Uuid& id) { scheduled.push_back(id); };
    return in;
}

// Runs the pipeline on the calling thread and returns when it ends. The default stop token has no
// source behind it and so can't request a stop.
PipelineResult AvdRunBed::run(std::shared_ptr<SessionControlBridge> bridge, std::stop_token stop) {
    return AvdPreparationPipeline::run(inputs(std::move(bridge)), std::move(stop), services());
}

std::vector<RunLogEvent> AvdRunBed::events() const {
    SessionLogService::writeQueue().sync();
    std::vector<RunLogEvent> out;
    std::istringstream in(readFile(RunLogEvent::sidecarURL(logSetup.logFileURL)).value_or(""));
    // Lines that do not decode are skipped. A last line without a newline is still read.
    for (std::string line; std::getline(in, line);)
        if (auto event = RunLogEvent::decode(line)) out.push_back(*event);
    return out;
}

std::vector<std::string> AvdRunBed::lines() const {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(e.linePrefix() + e.text.en());
    return out;
}

bool AvdRunBed::logHas(const std::string& line) const {
    const auto all = lines();
    // Compares the whole line, including any step prefix; part of a line does not match.
    return std::find(all.begin(), all.end(), line) != all.end();
}

std::vector<std::vector<std::string>> AvdRunBed::adbCalls() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : bed->callsTo("adb")) out.push_back(c.args);
    return out;
}

std::size_t AvdRunBed::adbCallsWith(const std::string& word) const {
    std::size_t n = 0;
    // Adds 1 for each call that has the word as a whole argument. A call with the word twice still
    // counts once, and "install" does not match "uninstall".
    for (const auto& args : adbCalls()) n += std::find(args.begin(), args.end(), word) != args.end();
    return n;
}

} // namespace kelvora::testing

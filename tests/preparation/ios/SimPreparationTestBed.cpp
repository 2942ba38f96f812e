/*
 * Builds the surroundings of a preparation run: app files on disk, a scenario for the fake tools,
 * stored sessions and test cases, and the dependencies handed to the service. A test calls
 * useTools and addSession before it launches, then reads the log and the temporary folder
 * afterwards. CompletionLog carries the service's callbacks over to the test's thread under one
 * mutex.
 */
#include "preparation/ios/SimPreparationTestBed.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"
#include "logs/SessionLogService.h"
#include "support/SerialWorkQueue.h"
#include "testing/TestHelpers.h"
#include "testing/ZipWriter.h"

namespace kelvora::testing {

namespace {

const std::string kInfoPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.demo</string>\n</dict>\n</plist>\n";

} // namespace

// Both forms of the build are written up front with the same Info.plist, so they share one bundle
// identifier. The .app is the default until setBuildFile changes it.
SimPreparationTestBed::SimPreparationTestBed() {
    const auto app = dir.path() / "files" / "Demo.app";
    std::filesystem::create_directories(app);
    writeTextFile(app / "Info.plist", kInfoPlist);
    writeZipEntries(dir.path() / "files" / "Demo.ipa",
                    {{"Payload/Demo.app/Info.plist", kInfoPlist}, {"Payload/Demo.app/Demo", "binary", 0100755}});
    buildFile_ = app;
}

std::filesystem::path SimPreparationTestBed::buildFile(bool asIpa) const {
    return dir.path() / "files" / (asIpa ? "Demo.ipa" : "Demo.app");
}

void SimPreparationTestBed::useTools(const std::vector<SimulatorSpec>& simulators, const std::string& accessibility,
                                     const std::string& rules) {
    nlohmann::json sims = nlohmann::json::array();
    for (const auto& s : simulators) sims.push_back({{"udid", s.udid}, {"name", "iPhone 15"}, {"state", s.state}});
    nlohmann::json scenario{{"packages", {{"Demo.app", "com.example.demo"}}},
                            {"ios", {{"accessibility", accessibility}, {"simulators", sims}}}};
    // Parsed so that the rules nest as a JSON array and not as a string. Malformed text throws
    // here, while the previous tools are still in place.
    scenario["rules"] = nlohmann::json::parse(rules);
    // Destroys the old tools before the new ones are built. Assignment alone would build the new
    // ones first and run the old ones' destructor after that.
    tools.reset();
    tools = std::make_unique<FakeToolBed>(scenario.dump());
}

Uuid SimPreparationTestBed::addTestCase(const std::optional<std::string>& script, bool stored) {
    TestCase testCase(Uuid::generate(), "Login", "", script, std::nullopt, "Demo", clock.now());
    // With stored false the returned id refers to nothing in the repository, which is how a
    // session with a missing test case is made.
    if (stored) testCases.insert(testCase);
    return testCase.id;
}

TestSession SimPreparationTestBed::addSession(const std::string& udid, const std::optional<std::string>& script,
                                              TestSessionStatus status) {
    TestSession session(Uuid::generate(), Platform::iOS, "Demo", "Demo.app", Uuid::generate(), Uuid::generate(),
                        status, clock.now());
    session.simulatorUdid = udid;
    session.simulatorName = "iPhone 15";
    if (script) session.testCaseId = addTestCase(script);
    // Inserted once all fields are set; later changes to the returned copy need a save to reach
    // the store.
    sessions.insert(session);
    return session;
}

SimPreparationService::Dependencies SimPreparationTestBed::deps(SimulatorRuntimeSupervisor* supervisor) {
    return {sessions,
            [this](const std::optional<TestSession>&) -> std::optional<std::string> {
                // Read at each call through the captured bed, so setBuildFile still takes effect
                // after the service was constructed. The bed must outlive the service.
                if (!buildFile_) return std::nullopt;
                return buildFile_->string();
            },
            testCases,
            analyses,
            supervisor,
            executor,
            trust,
            bridges,
            trackers,
            clock};
}

std::vector<std::string> SimPreparationTestBed::logLines(const TestSession& session) {
    // Log lines are written through a queue; this waits for those already queued, so the file is
    // complete up to here.
    SessionLogService::writeQueue().sync();
    std::vector<std::string> out;
    if (!session.logFilePath) return out;
    std::ifstream in(*session.logFilePath);
    for (std::string line; std::getline(in, line);) {
        // Run-log lines start with their timestamp in brackets; the header does not.
        if (!line.starts_with("[")) continue;
        // Only the first bracket pair is cut. In "[12:00:01] {OK} [1] PREFLIGHT OK" the match is
        // at 9, so the text from 11 on is kept, including "[1]".
        const auto at = line.find("] ");
        out.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return out;
}

std::vector<std::filesystem::path> SimPreparationTestBed::extractionFolders() const {
    std::vector<std::filesystem::path> out;
    // Looks at the top level only, in the folder that TMPDIR points to while the bed exists.
    for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
        if (e.path().filename().string().starts_with("ipa-extract-")) out.push_back(e.path());
    return out;
}

std::string scriptJson(const std::vector<BrickType>& types) {
    std::vector<ScriptStep> steps;
    // Steps are numbered by position, so two types get 0 and 1.
    for (std::size_t i = 0; i < types.size(); ++i) steps.emplace_back(types[i], static_cast<std::int64_t>(i));
    return ScriptStep::encodeSteps(steps).value_or("[]");
}

// The callback keeps a pointer to this log, which must outlive the service. The completion and its
// event are added under one lock, so a woken waiter sees both.
SimPreparationService::SessionCompleted CompletionLog::callback() {
    return [this](const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
        std::lock_guard lock(mutex_);
        completions_.emplace_back(id, trace);
        events_.push_back("completed");
        changed_.notify_all();
    };
}

// Wakes nobody, since waitFor looks at completions alone.
SimPreparationService::SessionsChanged CompletionLog::sessionsChangedCallback() {
    return [this] {
        std::lock_guard lock(mutex_);
        events_.push_back("sessionsChanged");
    };
}

// Counts from the log's creation and returns at once if enough completions came before the call.
// There is no timeout, so a completion that never comes blocks the test.
void CompletionLog::waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return completions_.size() >= count; });
}

// Returns a copy, so the caller can read it without the lock while a run may still be adding
// entries.
std::vector<std::pair<Uuid, std::vector<BrickTraceEntry>>> CompletionLog::completions() const {
    std::lock_guard lock(mutex_);
    return completions_;
}

std::vector<std::string> CompletionLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

} // namespace kelvora::testing

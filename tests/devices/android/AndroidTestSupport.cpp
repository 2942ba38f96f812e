#include "devices/android/AndroidTestSupport.h"

#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "devices/android/emulator/EmulatorProcessTable.h"

#include <nlohmann/json.hpp>

#include "logs/FileLogManager.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"

namespace kelvora {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
void PrintTo(const EmulatorRuntimeState& s, std::ostream* os) { *os << s.toString(); }
void PrintTo(const EmulatorLifecycleEvent& e, std::ostream* os) { *os << e.toString(); }
void PrintTo(const DeviceLifecycleEvent& e, std::ostream* os) { *os << e.description(); }
void PrintTo(const DeviceRuntimeState& s, std::ostream* os) { *os << s.description(); }

} // namespace kelvora

namespace kelvora::testing {

void ScriptedToolRunner::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void ScriptedToolRunner::setLaunchResult(std::optional<std::int32_t> pid) {
    std::lock_guard lock(mutex_);
    launchResult_ = pid;
}

// The call is recorded before the handler runs, so it is counted even when the handler throws. The
// handler is copied under the lock but called outside it: it may then block, or use calls() and
// count(), without deadlocking on the mutex. The stop token is ignored, so a test of cancellation
// has to throw from its handler.
ShellProcessRunner::ProcessResult ScriptedToolRunner::run(const std::string& executable,
                                                          const std::vector<std::string>& arguments,
                                                          const std::optional<Environment>& environment,
                                                          Duration timeout, std::stop_token) {
    Call call{executable, arguments, timeout, false, environment};
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        handler = handler_;
    }
    if (!handler) return exitWith(-1, {}, "no handler");
    return handler(call);
}

// Starts no process and does not consult the handler. The call is recorded with launched set and a
// zero timeout, and the preset pid is returned, or nullopt to play a failed start.
std::optional<std::int32_t> ScriptedToolRunner::launch(const std::string& executable,
                                                       const std::vector<std::string>& arguments,
                                                       const std::optional<Environment>& environment) {
    std::lock_guard lock(mutex_);
    calls_.push_back({executable, arguments, Duration{0}, true, environment});
    return launchResult_;
}

std::vector<ScriptedToolRunner::Call> ScriptedToolRunner::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// The executable is not compared, and launches count along with runs. Argument order matters.
std::size_t ScriptedToolRunner::count(const std::vector<std::string>& arguments) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.arguments == arguments) ++n;
    return n;
}

// The scenario is written at once, so the default answers are in place before a test sets
// anything.
ScenarioAdb::ScenarioAdb() : bed_(std::make_unique<FakeToolBed>("{}", false)) { writeScenario(); }

ScenarioAdb::~ScenarioAdb() = default;

std::string ScenarioAdb::path() const { return FakeToolBed::toolPath("adb").string(); }

std::filesystem::path ScenarioAdb::scenarioPath() const { return bed_->scenarioPath(); }

// Replaces the earlier rows instead of adding to them. Each row needs its own newline, because the
// text is appended to the heading as it is.
void ScenarioAdb::setDevices(const std::string& rows) {
    devices_ = rows;
    writeScenario();
}

void ScenarioAdb::setAvdName(const std::string& serial, const std::string& name) {
    // An earlier name for the serial is kept, not replaced. Naming emulator-5554 first A and then
    // B leaves both rules in the scenario, with B ahead of A, so B answers.
    avdNames_.emplace_back(serial, name);
    writeScenario();
}

void ScenarioAdb::setProperty(const std::string& serial, const std::string& name, const std::string& value) {
    // getprop ends its output with a newline, so one is added here and tests pass the bare value.
    properties_.push_back({{"-s", serial, "shell", "getprop", name}, value + "\n"});
    writeScenario();
}

void ScenarioAdb::addRule(const std::string& ruleJson) {
    rules_.push_back(ruleJson);
    writeScenario();
}

std::vector<std::vector<std::string>> ScenarioAdb::calls(std::string_view tool) const {
    std::vector<std::vector<std::string>> out;
    for (auto& call : bed_->callsTo(tool)) out.push_back(std::move(call.args));
    return out;
}

// Rebuilds the complete scenario from the members. Rules run from specific to general: the test's
// own rules, the set answers, then the defaults. Moving a wildcard rule up would hide the ones
// below it.
void ScenarioAdb::writeScenario() const {
    // The first matching rule answers, so the latest answer for a question goes first.
    auto rules = nlohmann::json::array();
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) rules.push_back(nlohmann::json::parse(*it));
    const auto answer = [&](const std::vector<std::string>& args, const std::string& out) {
        rules.push_back({{"tool", "adb"}, {"args", args}, {"stdout", out}});
    };
    answer({"devices"}, "List of devices attached\n" + devices_);
    for (auto it = avdNames_.rbegin(); it != avdNames_.rend(); ++it)
        answer({"-s", it->first, "emu", "avd", "name"}, it->second + "\r\nOK\r\n");
    for (auto it = properties_.rbegin(); it != properties_.rend(); ++it) answer(it->first, it->second);
    // Reached just for serials without a set name, since the exact rules stand above it.
    rules.push_back({{"tool", "adb"},
                     {"argsGlob", {"-s", "*", "emu", "avd", "name"}},
                     {"stderr", "error: could not connect to TCP port\n"},
                     {"exitCode", 1}});
    rules.push_back({{"tool", "adb"}, {"argsGlob", {"-s", "*", "emu", "kill"}}, {"stdout", "OK: killing emulator, bye bye\r\n"}});
    // Catches the remaining adb calls, so it has to follow the other adb rules.
    rules.push_back({{"tool", "adb"}, {"argsGlob", {"**"}}, {"stdout", ""}});
    rules.push_back({{"tool", "emulator"}, {"args", {"-list-avds"}}, {"stdout", ""}});
    // Stands after the -list-avds rule; otherwise listing AVDs would hang like a started emulator.
    rules.push_back({{"tool", "emulator"}, {"argsGlob", {"**"}}, {"hang", true}});
    bed_->writeFile("scenario.json", nlohmann::json{{"rules", std::move(rules)}}.dump());
}

// The canonical path has its symbolic links resolved, so paths built from root_ have one spelling.
// The destructor depends on that when it compares emulatorPath() with process arguments as text.
// The folders are made first because create_symlink does not create parents.
FakeAndroidSdk::FakeAndroidSdk() : root_(std::filesystem::canonical(dir_.path())) {
    std::filesystem::create_directories(avdHome());
    std::filesystem::create_directories(sdk() / "platform-tools");
    std::filesystem::create_directories(sdk() / "emulator");
    std::filesystem::create_symlink(adb_.path(), sdk() / "platform-tools" / "adb");
    std::filesystem::create_symlink(FakeToolBed::toolPath("emulator"), emulatorPath());
    // Copied into a string before setenv runs, since changing the variable can invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv("ANDROID_AVD_HOME")) savedAvdHome_ = old;
    ::setenv("ANDROID_AVD_HOME", avdHome().c_str(), 1);
}

FakeAndroidSdk::~FakeAndroidSdk() {
    // Numeric entries in /proc are process ids: 1234 is looked at, self is skipped. A process is
    // terminated when one of its arguments equals this SDK's emulator path, which lies in the
    // temporary folder, so emulators of other SDKs are left alone. This runs before the members
    // are destroyed, while the folder still exists.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const auto args = EmulatorProcessTable::commandLine(pid);
        for (const auto& a : args)
            if (a == emulatorPath()) EmulatorProcessTable::terminate(pid);
    }
    // A variable that was absent before is removed, because an empty value would not be the same
    // as none.
    if (savedAvdHome_) ::setenv("ANDROID_AVD_HOME", savedAvdHome_->c_str(), 1);
    else ::unsetenv("ANDROID_AVD_HOME");
}

AndroidSDKLocator FakeAndroidSdk::locator() const {
    AndroidSDKLocator::Sources sources;
    // The environment is given in full rather than inherited. KELVORA_FAKE_SCENARIO carries the
    // scenario's path to tools started with this environment.
    sources.environment = AndroidSDKLocator::Environment{
        {"ANDROID_SDK_ROOT", sdk().string()}, {"ANDROID_AVD_HOME", avdHome().string()}, {"PATH", "/usr/bin:/bin"},
        {"KELVORA_FAKE_SCENARIO", adb_.scenarioPath().string()}};
    sources.homeDirectory = root_.string();
    sources.systemSdkRoots = std::vector<std::string>{};
    return AndroidSDKLocator(std::move(sources));
}

// For the name Pixel and no folder, this writes avd/Pixel.ini and avd/Pixel.avd/config.ini. With a
// folder given, the path line follows it while path.rel keeps the usual avd/Pixel.avd. The
// returned folder is the one holding config.ini.
std::filesystem::path FakeAndroidSdk::addAvd(const std::string& name, const std::string& config,
                                             const std::optional<std::filesystem::path>& folder) {
    const auto avdFolder = folder.value_or(avdHome() / (name + ".avd"));
    writeTextFile(avdHome() / (name + ".ini"), "avd.ini.encoding=UTF-8\npath=" + avdFolder.string() +
                                                   "\npath.rel=avd/" + name + ".avd\ntarget=android-34\n");
    writeTextFile(avdFolder / "config.ini", config);
    return avdFolder;
}

// Added as a test rule so that it stands ahead of the default empty list. On repeated calls the
// last list answers.
void FakeAndroidSdk::setListedAvds(const std::string& lines) {
    adb_.addRule(nlohmann::json{{"tool", "emulator"}, {"args", {"-list-avds"}}, {"stdout", lines}}.dump());
}

// The process id separates processes, not calls: the same base gives the same name again within
// one process.
std::string FakeAndroidSdk::uniqueName(const std::string& base) { return base + "_" + std::to_string(::getpid()); }


ShellProcessRunner::ProcessResult ok(std::string out, std::string err) {
    return {std::move(out), std::move(err), 0};
}

ShellProcessRunner::ProcessResult exitWith(std::int32_t code, std::string out, std::string err) {
    return {std::move(out), std::move(err), code};
}

} // namespace kelvora::testing

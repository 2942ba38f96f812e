#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/process/ToolTestSupport.h"
#include "platform/process/ToolPaths.h"
#include "preflight/PreflightService.h"
#include "preflight/PreflightTestReports.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using Text = PreflightCheck<std::string>;
using Flag = PreflightCheck<bool>;
using Count = PreflightCheck<std::int64_t>;

const char* const kNoSimulators = "No iOS simulators found. Create one in Xcode → Window → Devices and Simulators.";
const char* const kEmulatorNotRunnable =
    "The chosen emulator is not a runnable file. Pick another with “Change…” on the emulator row.";
const char* const kNoXcodeTools =
    "The Xcode tools (xcrun) do not exist on Linux: iOS simulators cannot run on this computer.";

// Answers by its name and arguments from files "$RESPONSES/<name>_<arg>_<arg>…" with the
// suffixes .out (standard output), .status (exit status) and .sleep (seconds to wait first).
const char* const kFakeTool = R"sh(r="$RESPONSES/${0##*/}"
for a in "$@"; do r="${r}_$a"; done
[ -f "$r.sleep" ] && sleep "$(cat "$r.sleep")"
[ -f "$r.out" ] && cat "$r.out"
[ -f "$r.status" ] && exit "$(cat "$r.status")"
exit 0)sh";

const char* const kRuntimes = R"({"runtimes":[
 {"identifier":"com.apple.CoreSimulator.SimRuntime.iOS-17-2","version":"17.2","name":"iOS 17.2","isAvailable":true},
 {"identifier":"com.apple.CoreSimulator.SimRuntime.watchOS-10-2","version":"10.2","name":"watchOS 10.2","isAvailable":true}]})";
const char* const kDevices = R"({"devices":{
 "com.apple.CoreSimulator.SimRuntime.iOS-17-2":[
  {"udid":"A","name":"iPhone 15","state":"Shutdown","isAvailable":true,"deviceTypeIdentifier":"x"},
  {"udid":"B","name":"iPhone 14","state":"Booted","isAvailable":true},
  {"udid":"C","name":"iPad","state":"Shutdown","isAvailable":false,"availabilityError":"runtime gone"}],
 "com.apple.CoreSimulator.SimRuntime.watchOS-10-2":[
  {"udid":"D","name":"Watch","state":"Shutdown","isAvailable":true}]}})";

struct Call {
    std::string executable;
    std::vector<std::string> arguments;
    std::optional<ShellProcessRunner::Environment> environment;
    Duration timeout;
};

// A healthy machine in a folder: xcode-select and xcrun on PATH, an SDK with adb,
// emulator, build tools and AVDs. The runner records each call.
class PreflightServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PATH holds the fakes and the two programs they use, so no tool of this machine
        // takes part.
        std::filesystem::create_directories(dir_ / "sys");
        for (const auto* program : {"cat", "sleep"})
            std::filesystem::create_symlink(ToolPaths::findExecutable(program, ToolPaths::searchPath({})), dir_ / "sys" / program);
        for (const auto* tool : {"bin/xcrun", "bin/xcode-select", "sdk/platform-tools/adb", "sdk/emulator/emulator"})
            testing::writeScript(dir_ / tool, "RESPONSES='" + path("responses") + "'\n" + kFakeTool);
        std::filesystem::create_directories(dir_ / "Xcode.app/Contents/Developer");
        std::filesystem::create_directories(dir_ / "avd");
        testing::writeTextFile(dir_ / "sdk/build-tools/34.0.0/aapt2", "");

        respond("xcode-select_-p", developerDir() + "\n");
        respond("xcrun_--version", "xcrun version 65.\n");
        respond("xcrun_xcodebuild_-version", "Xcode 15.2\n");
        respond("xcrun_simctl_list_runtimes_-j", kRuntimes);
        respond("xcrun_simctl_list_devices_-j", kDevices);
        respond("adb_version", "Android Debug Bridge version 1.0.41\n");
        respond("emulator_-version", "Android emulator version 34.2.15.0\n");
        respond("emulator_-list-avds", "Pixel_7\n\nPixel_Tablet\n");
    }

    // The fake tools live in bin/ and the sdk; their answers in responses/.
    void respond(const std::string& name, const std::string& out, int status = 0) {
        testing::writeTextFile(dir_ / "responses" / (name + ".out"), out);
        testing::writeTextFile(dir_ / "responses" / (name + ".status"), std::to_string(status));
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }
    std::string developerDir() const { return path("Xcode.app/Contents/Developer"); }

    PreflightService::RunProcess recordingRunner() {
        return [this](const std::string& exe, const std::vector<std::string>& args,
                      const std::optional<ShellProcessRunner::Environment>& env, Duration timeout) {
            {
                std::lock_guard lock(callsMutex_);
                calls_.push_back({exe, args, env, timeout});
            }
            return ShellProcessRunner::run(exe, args, env, exe == slowTool_ ? std::min<Duration>(timeout, 300ms) : timeout);
        };
    }
    std::unique_ptr<PreflightService> service() {
        AndroidSDKLocator::Sources sources;
        sources.homeDirectory = path("home");
        sources.systemSdkRoots = std::vector<std::string>{};
        return std::make_unique<PreflightService>(recordingRunner(), defaults_, clock_, AndroidSDKLocator(sources));
    }
    std::vector<Call> callsTo(const std::string& executable) {
        std::lock_guard lock(callsMutex_);
        std::vector<Call> out;
        for (const auto& c : calls_)
            if (c.executable == executable) out.push_back(c);
        return out;
    }

    TempDir dir_{"preflight"};
    testing::ScopedEnv path_{"PATH", (dir_ / "bin").string() + ":" + (dir_ / "sys").string()};
    testing::ScopedEnv sdkRoot_{"ANDROID_SDK_ROOT", (dir_ / "sdk").string()};
    testing::ScopedEnv androidHome_{"ANDROID_HOME", std::nullopt};
    testing::ScopedEnv avdHome_{"ANDROID_AVD_HOME", (dir_ / "avd").string()};
    testing::ScopedEnv developerDir_{"DEVELOPER_DIR", std::nullopt};
    UserDefaults defaults_;
    ManualClock clock_{*parseIso8601("2024-05-06T07:08:09Z")};
    std::mutex callsMutex_;
    std::vector<Call> calls_;
    std::string slowTool_;  // its time-out is cut to 0.3 s
};

TEST_F(PreflightServiceTest, HealthyToolchainPassesEveryProbe) {
    const auto r = service()->runAll();
    EXPECT_EQ(r.xcodeSelect, Text::ok(developerDir()));
    EXPECT_EQ(r.xcrun, Text::ok("xcrun version 65."));
    EXPECT_EQ(r.simctl, Flag::ok(true));
    EXPECT_EQ(r.xcodebuild, Flag::ok(true));
    EXPECT_EQ(r.simulatorRuntimes, Count::ok(1));
    EXPECT_EQ(r.simulators, Count::ok(2));
    EXPECT_EQ(r.androidHome, Text::ok(path("sdk")));
    EXPECT_EQ(r.adb, Text::ok("Android Debug Bridge version 1.0.41"));
    EXPECT_EQ(r.emulator, Text::ok("Android emulator version 34.2.15.0"));
    EXPECT_EQ(r.buildTools, Text::ok(path("sdk/build-tools/34.0.0/aapt2")));
    EXPECT_EQ(r.avdFolder, Text::ok(path("avd")));
    EXPECT_EQ(r.avds, Count::ok(2));
    EXPECT_EQ(r.generatedAt, clock_.now());
    EXPECT_THAT(testing::appLogText(), HasSubstr("[INFO] [PreflightService] Preflight runAll completed: allOk=true"));

    // The commands, their environments (none: nothing resolved) and time-outs.
    const auto xcrun = path("bin/xcrun");
    std::map<std::vector<std::string>, Duration> xcrunTimeouts;
    for (const auto& c : callsTo(xcrun)) {
        EXPECT_EQ(c.environment, std::nullopt);
        xcrunTimeouts[c.arguments] = c.timeout;
    }
    EXPECT_EQ(xcrunTimeouts, (std::map<std::vector<std::string>, Duration>{
                                 {{"--version"}, 5s},
                                 {{"simctl", "help"}, 15s},
                                 {{"xcodebuild", "-version"}, 15s},
                                 {{"simctl", "list", "runtimes", "-j"}, 10s},
                                 {{"simctl", "list", "devices", "-j"}, 15s}}));
    ASSERT_EQ(callsTo(path("bin/xcode-select")).size(), 1u);
    EXPECT_EQ(callsTo(path("bin/xcode-select"))[0].timeout, 5s);
    ASSERT_EQ(callsTo(path("sdk/platform-tools/adb")).size(), 1u);
    EXPECT_EQ(callsTo(path("sdk/platform-tools/adb"))[0].timeout, 5s);
    EXPECT_EQ(callsTo(path("sdk/emulator/emulator")).size(), 2u);
}

TEST_F(PreflightServiceTest, ResolvedDeveloperDirIsUsedWithoutAskingXcodeSelect) {
    testing::ScopedEnv developer("DEVELOPER_DIR", developerDir());
    const auto r = service()->runAll();
    EXPECT_EQ(r.xcodeSelect, Text::ok(developerDir()));
    EXPECT_TRUE(callsTo(path("bin/xcode-select")).empty());
    const auto xcrunCalls = callsTo(path("bin/xcrun"));
    ASSERT_EQ(xcrunCalls.size(), 5u);
    for (const auto& c : xcrunCalls) {
        ASSERT_TRUE(c.environment.has_value());
        EXPECT_EQ(c.environment->at("DEVELOPER_DIR"), developerDir());
        EXPECT_EQ(c.environment->at("PATH"), std::getenv("PATH"));  // the rest is inherited
    }
}

TEST_F(PreflightServiceTest, XcodeProbesFailWithTheirReasons) {
    respond("xcode-select_-p", path("Missing.app/Contents/Developer") + "\n");
    respond("xcrun_--version", "  \n");
    respond("xcrun_simctl_help", "", 72);
    respond("xcrun_xcodebuild_-version", "", 1);
    respond("xcrun_simctl_list_runtimes_-j", R"([{"runtimes":[]}])");
    respond("xcrun_simctl_list_devices_-j",
            R"({"devices":{"com.apple.CoreSimulator.SimRuntime.iOS-17-2":[{"udid":"A","name":"x","state":"Booted","isAvailable":false}]}})");
    const auto r = service()->runAll();
    EXPECT_EQ(r.xcodeSelect, Text::failed("xcode-select returned invalid path"));
    EXPECT_EQ(r.xcrun, Text::failed("xcrun returned no output"));
    EXPECT_EQ(r.simctl, Flag::failed("xcrun simctl is not available (exit 72). Select another Xcode with “Change…” on the Xcode row."));
    EXPECT_EQ(r.xcodebuild, Flag::failed("xcodebuild is not available (exit 1)."));
    EXPECT_EQ(r.simulatorRuntimes, Count::failed("Unable to parse xcrun simctl runtimes output"));
    EXPECT_EQ(r.simulators, Count::failed(kNoSimulators));
    EXPECT_THAT(testing::appLogText(), HasSubstr("Preflight runAll completed: allOk=false"));
}

TEST_F(PreflightServiceTest, SimctlListingsOfTheRightShapeButOtherContent) {
    struct Case {
        std::string runtimes, devices;
        Count expectedRuntimes, expectedSimulators;
    };
    const Case cases[] = {
        {R"({"runtimes":[{"identifier":"w","version":"1","name":"watchOS 1","isAvailable":true}]})",
         R"({"devices":{"com.apple.CoreSimulator.SimRuntime.tvOS-17-2":[{"udid":"A","name":"x","state":"Booted","isAvailable":true}]}})",
         Count::ok(0), Count::failed(kNoSimulators)},
        // Entries that do not decode: the parsers count nothing.
        {R"({"runtimes":[{"identifier":"i","name":"iOS 17"}]})",
         R"({"devices":{"com.apple.CoreSimulator.SimRuntime.iOS-17-2":[{"udid":"A","name":"x","isAvailable":true}]}})",
         Count::ok(0), Count::failed(kNoSimulators)},
        {R"({"runtimes":{}})", R"({"devices":[]})", Count::failed("Unable to parse xcrun simctl runtimes output"),
         Count::failed("Unable to parse xcrun simctl devices output")},
        {"not json", "", Count::failed("Unable to parse xcrun simctl runtimes output"),
         Count::failed("Unable to parse xcrun simctl devices output")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtimes);
        respond("xcrun_simctl_list_runtimes_-j", c.runtimes);
        respond("xcrun_simctl_list_devices_-j", c.devices);
        const auto r = service()->runAll();
        EXPECT_EQ(r.simulatorRuntimes, c.expectedRuntimes);
        EXPECT_EQ(r.simulators, c.expectedSimulators);
    }
    EXPECT_THAT(testing::appLogText(), HasSubstr("[ERROR] [SimulatorCatalog] Failed to parse devices JSON: "));
}

TEST_F(PreflightServiceTest, WithoutXcodeToolsEveryXcodeProbeFails) {
    std::filesystem::remove(dir_ / "bin/xcrun");
    std::filesystem::remove(dir_ / "bin/xcode-select");
    const auto r = service()->runAll();
    // Linux has no Xcode: each probe says so, without running anything.
    EXPECT_EQ(r.xcodeSelect, Text::failed("xcode-select does not exist on Linux: the Xcode tools are made for macOS only."));
    EXPECT_EQ(r.xcrun, Text::failed(kNoXcodeTools));
    EXPECT_EQ(r.simctl, Flag::failed(kNoXcodeTools));
    EXPECT_EQ(r.xcodebuild, Flag::failed(kNoXcodeTools));
    EXPECT_EQ(r.simulatorRuntimes, Count::failed(kNoXcodeTools));
    EXPECT_EQ(r.simulators, Count::failed(kNoXcodeTools));
    EXPECT_TRUE(callsTo("xcrun").empty());
    EXPECT_TRUE(r.adb.isOk());
}

TEST_F(PreflightServiceTest, AndroidProbesFailWithTheirReasons) {
    respond("adb_version", "\n");
    respond("emulator_-version", std::string(300, 'v') + "\n");
    respond("emulator_-list-avds", "\n  \n\n");
    std::filesystem::remove_all(dir_ / "sdk/build-tools");
    std::filesystem::remove_all(dir_ / "avd");
    auto r = service()->runAll();
    EXPECT_EQ(r.adb, Text::failed("adb returned no output"));
    EXPECT_EQ(r.emulator, Text::ok(std::string(100, 'v')));
    EXPECT_EQ(r.avds, Count::failed("No AVDs found. Create one with avdmanager create avd (sdkmanager "
                                    "\"cmdline-tools;latest\" installs it)."));
    EXPECT_EQ(r.buildTools, Text::failed("No aapt2 in " + path("sdk") + "/build-tools. Install it (on Debian: apt install aapt, "
                                         "or sdkmanager \"build-tools;34.0.0\"), or choose another folder with “Change…”."));
    EXPECT_EQ(r.avdFolder, Text::failed("No AVD folder at " + path("home") + "/.android/avd" +
                                        ". Create a device with avdmanager (sdkmanager \"cmdline-tools;latest\" installs "
                                        "it), or choose another folder with “Change…”."));

    // No SDK at all: nothing to run.
    std::filesystem::remove_all(dir_ / "sdk");
    testing::ScopedEnv noRoot("ANDROID_SDK_ROOT", std::nullopt);
    r = service()->runAll();
    const auto root = path("home") + "/Android/Sdk";
    EXPECT_EQ(r.androidHome, Text::failed("Android SDK not found at " + root +
                                          ". Install it (on Debian: apt install android-sdk sdkmanager), or choose its "
                                          "folder with “Change…” on this row."));
    EXPECT_EQ(r.adb, Text::failed("adb not found in " + root +
                                  "/platform-tools nor on PATH. Install it (on Debian: apt install adb), or choose the SDK "
                                  "folder with “Change…” on the Android SDK row."));
    // The emulator's unchecked default path: said missing, with where it was looked for.
    const std::string noEmulator = "The emulator is missing: nothing at " + root +
                                   "/emulator/emulator. Install it with sdkmanager \"emulator\" (on Debian: apt install "
                                   "sdkmanager), or choose the program with “Change…”.";
    EXPECT_EQ(r.emulator, Text::failed(noEmulator));
    EXPECT_EQ(r.avds, Count::failed(noEmulator));
    EXPECT_TRUE(callsTo(root + "/emulator/emulator").empty());
}

TEST_F(PreflightServiceTest, EmulatorOverrideThatIsNoProgramFailsBothEmulatorChecksWithoutRunning) {
    testing::writeTextFile(dir_ / "emulator.txt", "");
    UserDefaults::standard().setString(ToolchainOverrideState::androidEmulatorPathKey, path("emulator.txt"));
    const auto r = service()->runAll();
    EXPECT_EQ(r.emulator, Text::failed(kEmulatorNotRunnable));
    EXPECT_EQ(r.avds, Count::failed(kEmulatorNotRunnable));
    EXPECT_TRUE(callsTo(path("sdk/emulator/emulator")).empty());
    EXPECT_TRUE(callsTo(path("emulator.txt")).empty());
}

TEST_F(PreflightServiceTest, ToolThatOutlivesItsTimeOutFailsOnlyItsProbe) {
    const auto adb = path("sdk/platform-tools/adb");
    slowTool_ = adb;
    testing::writeTextFile(dir_ / "responses/adb_version.sleep", "30");
    const auto r = service()->runAll();
    EXPECT_EQ(r.adb, Text::failed("Process '" + adb + "' timed out after 0.3 seconds"));
    ASSERT_EQ(callsTo(adb).size(), 1u);
    EXPECT_EQ(callsTo(adb)[0].timeout, 5s);
    EXPECT_TRUE(r.emulator.isOk());
    EXPECT_TRUE(r.xcrun.isOk());
}

TEST_F(PreflightServiceTest, ReportIsCachedAndReadBackAtStart) {
    EXPECT_EQ(service()->report(), std::nullopt);
    const auto r = service()->runAll();
    const auto stored = defaults_.string(PreflightService::cacheKey);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(PreflightReport::decode(*stored), r);
    EXPECT_EQ(service()->report(), r);
}

TEST_F(PreflightServiceTest, CacheThatNoLongerDecodesIsDropped) {
    auto old = nlohmann::json::parse(testing::passingReport().encode());
    old["generatedAt"] = 736671689;
    defaults_.setString(PreflightService::cacheKey, old.dump());
    auto s = service();
    EXPECT_EQ(s->report(), std::nullopt);
    EXPECT_FALSE(defaults_.contains(PreflightService::cacheKey));
    EXPECT_EQ(testing::occurrences(testing::appLogText(), "[WARN] [PreflightService] Discarding cached PreflightReport — it "
                                                          "no longer decodes ("),
              1u);
    EXPECT_THAT(testing::appLogText(), HasSubstr("). The next check will write a fresh one."));

    s->runAll();
    EXPECT_TRUE(defaults_.contains(PreflightService::cacheKey));
}

TEST_F(PreflightServiceTest, ObserversHearOfChangedReportsOnly) {
    auto s = service();
    int told = 0;
    auto connection = s->observeReport([&](const std::optional<PreflightReport>& r) {
        EXPECT_TRUE(r.has_value());
        ++told;
    });
    s->runAll();
    s->runAll();  // same results, same (manual) time
    EXPECT_EQ(told, 1);
    clock_.advance(1s);
    s->runAll();
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace kelvora

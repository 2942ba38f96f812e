#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/emulator/EmulatorRuntimeModel.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"
#include "support/FileUtil.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/ZipWriter.h"
#include "testing/LogCapture.h"

namespace kelvora {
// Readable values in test failure messages.
void PrintTo(const EmulatorRuntimeState& state, std::ostream* os);
void PrintTo(const EmulatorLifecycleEvent& event, std::ostream* os);
void PrintTo(const DeviceLifecycleEvent& event, std::ostream* os);
void PrintTo(const DeviceRuntimeState& state, std::ostream* os);
} // namespace kelvora

namespace kelvora::testing {

// A tool runner whose answers a test scripts; records every call.
class ScriptedToolRunner final : public AndroidToolRunner {
public:
    struct Call {
        std::string executable;
        std::vector<std::string> arguments;
        Duration timeout{0};
        bool launched = false;
        std::optional<Environment> environment;
    };
    // May throw (ShellTimeoutError, CancellationError) to stand for a failed run.
    using Handler = std::function<ProcessResult(const Call&)>;

    explicit ScriptedToolRunner(Handler handler = {}) : handler_(std::move(handler)) {}
    void setHandler(Handler handler);
    void setLaunchResult(std::optional<std::int32_t> pid);

    ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::optional<Environment>& environment, Duration timeout,
                      std::stop_token stop = {}) override;
    std::optional<std::int32_t> launch(const std::string& executable, const std::vector<std::string>& arguments,
                                       const std::optional<Environment>& environment) override;

    std::vector<Call> calls() const;
    // Calls whose arguments equal `arguments`.
    std::size_t count(const std::vector<std::string>& arguments) const;

private:
    mutable std::mutex mutex_;
    Handler handler_;
    std::optional<std::int32_t> launchResult_ = 4242;
    std::vector<Call> calls_;
};

// The test bed's fake adb with answers a test sets: the rows of `adb devices`, the AVD name and
// the properties per serial, written as rules of its scenario. A name question without an answer
// fails as an unreachable console does; any other call succeeds with no output. The fake
// emulator of the same scenario lists no AVD and otherwise runs until terminated. One at a time
// per process (it owns a FakeToolBed).
class ScenarioAdb {
public:
    ScenarioAdb();
    ~ScenarioAdb();
    ScenarioAdb(const ScenarioAdb&) = delete;
    ScenarioAdb& operator=(const ScenarioAdb&) = delete;

    std::string path() const;
    std::filesystem::path scenarioPath() const;
    void setDevices(const std::string& rows);  // lines after the heading, e.g. "emulator-5554\tdevice\n"
    void setAvdName(const std::string& serial, const std::string& name);
    void setProperty(const std::string& serial, const std::string& name, const std::string& value);
    // A scenario rule (JSON text) for any fake tool, checked before the answers above; the rule
    // added last is checked first.
    void addRule(const std::string& ruleJson);
    // The argument vectors of the tool's calls so far, in order.
    std::vector<std::vector<std::string>> calls(std::string_view tool = "adb") const;

private:
    void writeScenario() const;

    std::unique_ptr<FakeToolBed> bed_;
    std::string devices_;
    std::vector<std::pair<std::string, std::string>> avdNames_;
    std::vector<std::pair<std::vector<std::string>, std::string>> properties_;
    std::vector<std::string> rules_;
};

// A temporary Android SDK and AVD home: sdk/emulator/emulator and sdk/platform-tools/adb are the
// test bed's fakes answering from the scenario of a ScenarioAdb (the emulator lists the names of
// setListedAvds for -list-avds, otherwise runs until terminated). ANDROID_AVD_HOME is set to the
// AVD home for the test.
class FakeAndroidSdk {
public:
    FakeAndroidSdk();
    ~FakeAndroidSdk();  // terminates the fake emulators still running, restores the environment

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path sdk() const { return root_ / "sdk"; }
    std::filesystem::path avdHome() const { return root_ / "avd"; }
    std::string emulatorPath() const { return (sdk() / "emulator" / "emulator").string(); }
    ScenarioAdb& adb() { return adb_; }
    // A locator that finds this SDK and nothing of the machine's.
    AndroidSDKLocator locator() const;
    // Creates <home>/<name>.ini (pointing at `folder` when given) and the folder with a config.ini.
    std::filesystem::path addAvd(const std::string& name, const std::string& config = "target=android-34\n",
                                 const std::optional<std::filesystem::path>& folder = std::nullopt);
    // The standard output of `emulator -list-avds`.
    void setListedAvds(const std::string& lines);
    // An AVD name unique to this test process, so tests running side by side never meet.
    static std::string uniqueName(const std::string& base);

private:
    TempDir dir_;
    std::filesystem::path root_;
    ScenarioAdb adb_;
    std::optional<std::string> savedAvdHome_;
};


ShellProcessRunner::ProcessResult ok(std::string out, std::string err = {});
ShellProcessRunner::ProcessResult exitWith(std::int32_t code, std::string out = {}, std::string err = {});

} // namespace kelvora::testing

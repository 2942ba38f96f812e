#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/emulator/EmulatorRuntimeModel.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"
#include "support/FileUtil.h"
#include "testing/Eventually.h"
#include "testing/ZipWriter.h"

namespace kelvora {
// Readable values in test failure messages.
void PrintTo(const EmulatorRuntimeState& state, std::ostream* os);
void PrintTo(const EmulatorLifecycleEvent& event, std::ostream* os);
void PrintTo(const DeviceLifecycleEvent& event, std::ostream* os);
void PrintTo(const DeviceRuntimeState& state, std::ostream* os);
} // namespace kelvora

namespace kelvora::testing {

// The application log lines written after construction, as "LEVEL [Category] message".
class LogCapture {
public:
    LogCapture();
    std::vector<std::string> lines() const;
    // Lines of this level and category, message only.
    std::vector<std::string> messages(const std::string& level, const std::string& category) const;
    bool contains(const std::string& level, const std::string& category, const std::string& message) const;
    // Every line, one per row, for failure messages.
    std::string dump() const;
    // True when some message of the category contains `part`.
    bool mentions(const std::string& category, const std::string& part) const;

private:
    std::filesystem::path file_;
    std::uintmax_t offset_ = 0;
};

// Writes an executable /bin/sh script `name` into `dir` and returns its path.
std::filesystem::path writeTool(const std::filesystem::path& dir, const std::string& name, const std::string& body);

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

// A fake adb in a folder of its own that answers from files the test writes:
// devices.txt for `adb devices`, the AVD name and properties per serial. Every call is
// appended to calls.txt as "<serial or -> <arguments>".
class FakeAdb {
public:
    explicit FakeAdb(const std::filesystem::path& dir);
    const std::string& path() const { return path_; }
    void setDevices(const std::string& rows);  // lines after the heading, e.g. "emulator-5554\tdevice\n"
    void setAvdName(const std::string& serial, const std::string& name);
    void setProperty(const std::string& serial, const std::string& name, const std::string& value);
    std::vector<std::string> calls() const;

private:
    std::filesystem::path dir_;
    std::string path_;
};

// A temporary Android SDK and AVD home: sdk/emulator/emulator is a fake emulator (it lists the
// names in its avds.txt for -list-avds, otherwise runs until terminated) and
// sdk/platform-tools/adb a FakeAdb. ANDROID_AVD_HOME is set to the AVD home for the test.
class FakeAndroidSdk {
public:
    FakeAndroidSdk();
    ~FakeAndroidSdk();  // terminates the fake emulators still running, restores the environment

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path sdk() const { return root_ / "sdk"; }
    std::filesystem::path avdHome() const { return root_ / "avd"; }
    std::string emulatorPath() const { return (sdk() / "emulator" / "emulator").string(); }
    FakeAdb& adb() { return adb_; }
    // A locator that finds this SDK and nothing of the machine's.
    AndroidSDKLocator locator() const;
    // Creates <home>/<name>.ini (pointing at `folder` when given) and the folder with a config.ini.
    std::filesystem::path addAvd(const std::string& name, const std::string& config = "target=android-34\n",
                                 const std::optional<std::filesystem::path>& folder = std::nullopt);
    void setListedAvds(const std::string& lines);
    // An AVD name unique to this test process, so tests running side by side never meet.
    static std::string uniqueName(const std::string& base);

private:
    TempDir dir_;
    std::filesystem::path root_;
    FakeAdb adb_;
    std::optional<std::string> savedAvdHome_;
};


ShellProcessRunner::ProcessResult ok(std::string out, std::string err = {});
ShellProcessRunner::ProcessResult exitWith(std::int32_t code, std::string out = {}, std::string err = {});

} // namespace kelvora::testing

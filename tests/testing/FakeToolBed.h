#pragma once

// Test helper for the fake device tools (tools/simdevice): starts a scenario in a private temporary
// folder, points the fakes at it (KELVORA_FAKE_SCENARIO) and puts them first on PATH, hands
// out their paths for the code's tool-path overrides, and reads the call log back.
//
//   kelvora::testing::FakeToolBed bed(R"({"android": {"devices": [{}]}})");
//   ... run the code under test: its `adb` is the fake ...
//   EXPECT_EQ(bed.callsTo("adb").at(0).args, (std::vector<std::string>{"devices"}));
//
// The scenario format is described in tools/simdevice/tool/Scenario.h (rules), AndroidSim.cpp and
// IosSim.cpp (the simulated devices) and DeviceUi.h (apps, screens and transitions).
// One FakeToolBed at a time per process: it changes the process environment.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "support/FileUtil.h"

namespace kelvora::testing {

struct FakeToolCall {
    std::string tool;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;   // the recorded variables that were set
    std::string stdinData;
    std::string answer;                       // "rule <n>" or "simulation"
};

struct ToolRunResult {
    std::string out;
    std::string err;
    int exitCode = -1;       // -1 when it could not start or was killed
    bool timedOut = false;
};

class FakeToolBed {
public:
    explicit FakeToolBed(std::string_view scenarioJson, bool putFakesFirstOnPath = true);
    ~FakeToolBed();
    FakeToolBed(const FakeToolBed&) = delete;
    FakeToolBed& operator=(const FakeToolBed&) = delete;

    // The folder with the fake tools under their names (adb, emulator, xcrun, ...).
    static std::filesystem::path binDir();
    static std::filesystem::path toolPath(std::string_view tool);

    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path scenarioPath() const { return dir_.path() / "scenario.json"; }
    // Writes a fixture (an APK stand-in, a file for "stdoutFile") into the scenario folder.
    std::filesystem::path writeFile(const std::filesystem::path& relative, std::string_view content) const;

    // A fake Android SDK in the scenario folder ("sdk": platform-tools/adb, emulator/emulator and
    // build-tools/34.0.0/aapt2 and aapt, linked to the fakes), made on first use, and a locator
    // that finds it and nothing of the machine's. The AVD home is "avd" in the scenario folder.
    AndroidSDKLocator androidLocator() const;
    std::filesystem::path androidSdkRoot() const { return dir_.path() / "sdk"; }
    std::filesystem::path avdHome() const { return dir_.path() / "avd"; }

    std::vector<FakeToolCall> calls() const;
    std::vector<FakeToolCall> callsTo(std::string_view tool) const;

    // The simulated devices' state as JSON text, and a line added to a device's log.
    std::string stateJson() const;
    void appendLogcat(std::string_view serial, std::string_view message, std::string_view tag = "Test") const;

    // Runs a fake tool directly. A stand-in for the process runner in the test bed's own tests.
    ToolRunResult run(std::string_view tool, const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30),
                      std::string_view stdinData = {}) const;

    // Runs an executable with an argument vector: SIGTERM at the time-out, SIGKILL 2 s later.
    static ToolRunResult runProcess(const std::filesystem::path& executable,
                                    const std::vector<std::string>& args,
                                    std::chrono::milliseconds timeout, std::string_view stdinData = {});

private:
    TempDir dir_;
    std::string oldScenario_;
    bool hadScenario_ = false;
    std::string oldPath_;
    bool hadPath_ = false;
    bool changedPath_ = false;
};

} // namespace kelvora::testing

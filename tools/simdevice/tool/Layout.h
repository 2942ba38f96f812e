#pragma once

// The simulated device laid out as a user's own tools would be: an Android SDK folder with one
// AVD, the Xcode tools' folder, the sample app (an APK and an iOS bundle) and the scenario
// that plays them. `kelvora-simdevice layout <folder>` writes it; ./scripts/run and the
// newcomer's end-to-end test both call it.
//
//   <folder>/kelvora-simdevice.json            the scenario; the tools find it from where they lie
//   <folder>/sdk/platform-tools/adb, emulator/emulator, build-tools/34.0.0/aapt2, aapt
//   <folder>/avd/<avd>.ini, <avd>.avd/config.ini   the AVD home
//   <folder>/xcode/bin/xcrun, ...             the Xcode tools (handed over only when wanted)
//   <folder>/sample/KelvoraSample.apk, KelvoraSample.app
//   <folder>/state                             the devices' state (see `reset`)

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace kelvora::fakes::layout {

inline constexpr const char* kScenarioFile = "kelvora-simdevice.json";
inline constexpr const char* kSamplePackage = "com.kelvora.sample";
inline constexpr const char* kSampleLabel = "Kelvora Sample";
inline constexpr const char* kSampleVersionName = "1.0";
inline constexpr const char* kSampleVersionCode = "1";
inline constexpr const char* kSampleApk = "sample/KelvoraSample.apk";
inline constexpr const char* kSampleBundle = "sample/KelvoraSample.app";
inline constexpr const char* kDefaultAvd = "Kelvora_Sample_API_34";
inline constexpr const char* kSerial = "emulator-5554";
inline constexpr const char* kSimulatorUdid = "5A7E0C1D-3B2F-4E6A-9C8D-1F0E2D3C4B5A";

struct Options {
    std::filesystem::path folder;
    std::filesystem::path executable;   // what the tool links point to
    std::string avdName = kDefaultAvd;
};

// The sample app's scenario: one stopped emulator of `avdName` and one shut-down simulator.
nlohmann::json sampleScenario(const std::string& avdName);

// Writes the whole layout (again), with the devices' state reset. Throws std::runtime_error.
void writeLayout(const Options& options);

// Removes the devices' state and the call log of the scenario file, so the next call starts
// from the scenario as written.
void resetState(const std::filesystem::path& scenarioFile);

// The scenario of a layout that holds `tool` (its path as started, links not followed): the
// scenario file in one of its four nearest parent folders, or empty.
std::filesystem::path findScenarioBeside(const std::filesystem::path& tool);

} // namespace kelvora::fakes::layout

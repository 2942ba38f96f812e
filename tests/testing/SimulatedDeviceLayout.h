#pragma once

// The simulated device laid out the way ./scripts/run lays it out (`kelvora-simdevice layout`),
// in a folder of the test's own: an SDK, an AVD home, the Xcode tools and the sample app.

#include <filesystem>
#include <string>

#include "support/FileUtil.h"

namespace kelvora::testing {

class SimulatedDeviceLayout {
public:
    // Throws std::runtime_error when the layout fails.
    explicit SimulatedDeviceLayout(std::string avdName = "Kelvora_Sample_API_34");

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path sdkRoot() const { return root() / "sdk"; }
    std::filesystem::path avdHome() const { return root() / "avd"; }
    std::filesystem::path xcodeTools() const { return root() / "xcode" / "bin"; }
    std::filesystem::path sampleApk() const;
    std::filesystem::path sampleBundle() const;
    std::filesystem::path scenarioFile() const;
    const std::string& avdName() const { return avdName_; }

    // `kelvora-simdevice reset <folder>`.
    void reset() const;

private:
    TempDir dir_;
    std::string avdName_;
};

} // namespace kelvora::testing

/*
 * Builds the simulated device folder by running the kelvora-simdevice tool, and derives the sample
 * paths from the same layout constants as the tool's own sources. Construction and reset() both go
 * through one helper that turns a failed run into an exception.
 */
#include "testing/SimulatedDeviceLayout.h"

#include <chrono>
#include <stdexcept>

#include "simdevice/tool/Layout.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {

namespace {

void runSimdevice(const std::vector<std::string>& args) {
    // The tool sits one folder above the fake tools' bin folder.
    const auto r = FakeToolBed::runProcess(FakeToolBed::binDir().parent_path() / "kelvora-simdevice", args,
                                           std::chrono::seconds(60));
    if (r.exitCode != 0) throw std::runtime_error("kelvora-simdevice " + args.at(0) + " failed: " + r.err);
}

} // namespace

// The temporary folder is a member initialised first, so root() already exists when the tool runs.
SimulatedDeviceLayout::SimulatedDeviceLayout(std::string avdName) : dir_("kelvora-simdevice"), avdName_(std::move(avdName)) {
    runSimdevice({"layout", root().string(), "--avd", avdName_});
}

std::filesystem::path SimulatedDeviceLayout::sampleApk() const { return root() / fakes::layout::kSampleApk; }
std::filesystem::path SimulatedDeviceLayout::sampleBundle() const { return root() / fakes::layout::kSampleBundle; }
std::filesystem::path SimulatedDeviceLayout::scenarioFile() const { return root() / fakes::layout::kScenarioFile; }

void SimulatedDeviceLayout::reset() const { runSimdevice({"reset", root().string()}); }

} // namespace kelvora::testing

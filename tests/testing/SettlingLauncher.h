#pragma once

#include "devices/android/AndroidToolRunner.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {

// The shell runner, except that a launch returns once the simulated emulator it started has
// taken over its device: the emulator's start is a real process no clock controls.
class SettlingLauncher final : public AndroidToolRunner {
public:
    explicit SettlingLauncher(const FakeToolBed& bed) : bed_(bed) {}
    ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::optional<Environment>& environment, Duration timeout, std::stop_token stop) override;
    std::optional<std::int32_t> launch(const std::string& executable, const std::vector<std::string>& arguments,
                                       const std::optional<Environment>& environment) override;

private:
    const FakeToolBed& bed_;
};

} // namespace kelvora::testing

/*
 * Passes both calls to the real shell runner, but holds a launch back until the test bed's state
 * shows the started emulator on its device. The caller can then go on without racing the
 * emulator's own start.
 */
#include "testing/SettlingLauncher.h"

#include <nlohmann/json.hpp>

#include "testing/Eventually.h"

namespace kelvora::testing {

AndroidToolRunner::ProcessResult SettlingLauncher::run(const std::string& executable,
                                                       const std::vector<std::string>& arguments,
                                                       const std::optional<Environment>& environment,
                                                       Duration timeout, std::stop_token stop) {
    return AndroidToolRunner::shell().run(executable, arguments, environment, timeout, std::move(stop));
}

std::optional<std::int32_t> SettlingLauncher::launch(const std::string& executable,
                                                     const std::vector<std::string>& arguments,
                                                     const std::optional<Environment>& environment) {
    const auto pid = AndroidToolRunner::shell().launch(executable, arguments, environment);
    // A failed launch, or one without arguments, has no device to wait for and returns at once.
    if (pid && !arguments.empty()) {
        // The emulator may run under a process of its own: its AVD shows it running.
        const auto& avd = arguments.back();
        // The last argument is taken as the AVD name, so callers must put it there. State is read
        // afresh on each try, and a device counts once its emulatorPid is not 0. The wait's result
        // is not used: the pid is returned either way.
        eventually([&] {
            const auto state = nlohmann::json::parse(bed_.stateJson());
            for (const auto& device : state["android"]["devices"])
                if (device["avd"] == avd && device.value("emulatorPid", 0) != 0) return true;
            return false;
        });
    }
    return pid;
}

} // namespace kelvora::testing

#pragma once

#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ios/IosRuntime.h"
#include "devices/ios/SimulatorInfo.h"

namespace kelvora {

// Lists the iOS simulators of the host in catalogue order: available first, then by name
// (code points), then newest OS first. Logs under "SimulatorCatalog". Blocking calls: never
// on the UI thread.
class IosSimulatorCatalogProvider {
public:
    // The simulator check of the setup screens.
    class SimulatorStatus {
    public:
        enum class Kind { found, unknown, notFound };

        static SimulatorStatus found(std::vector<SimulatorInfo> simulators) {
            return {Kind::found, std::move(simulators)};
        }
        static SimulatorStatus unknown() { return {Kind::unknown, {}}; }  // not checked yet
        static SimulatorStatus notFound() { return {Kind::notFound, {}}; }

        Kind kind() const { return kind_; }
        const std::vector<SimulatorInfo>& simulators() const { return simulators_; }

        friend bool operator==(const SimulatorStatus&, const SimulatorStatus&) = default;

    private:
        SimulatorStatus(Kind kind, std::vector<SimulatorInfo> simulators)
            : kind_(kind), simulators_(std::move(simulators)) {}

        Kind kind_;
        std::vector<SimulatorInfo> simulators_;
    };

    // Runtime identifier → runtime, from the runtime listing.
    using RuntimeTable = std::map<std::string, IosRuntime>;

    IosSimulatorCatalogProvider() = delete;

    // Lists runtimes and devices. Throws SimulatorDiscoveryError when the device listing
    // exits non-zero, and the runner's ShellTimeoutError / CancellationError.
    static std::vector<SimulatorInfo> discover(std::stop_token stop = {});
    // found with the list, or notFound when the listing failed or lists no iOS simulator.
    static SimulatorStatus status(std::stop_token stop = {});
    // The iOS simulators of a device listing, sorted; empty (with an ERROR line) when the
    // listing does not decode.
    static std::vector<SimulatorInfo> parseSimulators(std::string_view listing, const RuntimeTable& runtimes);
    // The text of "simctl list devices -j" (15 s). Throws as discover does.
    static std::string listDevicesJSON(std::stop_token stop = {});

    static RuntimeTable runtimeTable(const std::vector<IosRuntime>& runtimes);
};

} // namespace kelvora

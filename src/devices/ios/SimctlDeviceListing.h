#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// The JSON document of "simctl list devices -j": runtime identifier → device entries.
// Shared by the catalogue and the probe, which read the same document.
struct SimctlDeviceListing {
    struct Device {
        std::string udid;
        std::string name;
        std::string state;
        bool isAvailable = false;
        std::optional<std::string> deviceTypeIdentifier;
        std::optional<std::string> dataPath;
        std::optional<std::string> availabilityError;
    };
    struct Runtime {
        std::string identifier;
        std::vector<Device> devices;
    };

    std::vector<Runtime> runtimes;  // in key order

    // Decodes the listing; "udid", "name", "state" and "isAvailable" are required in every
    // entry. With `withDetails` the optional keys are read too (a value of the wrong type then
    // fails the decoding); without, they are ignored. Throws KelvoraError naming the problem.
    static SimctlDeviceListing parse(std::string_view json, bool withDetails);
};

} // namespace kelvora

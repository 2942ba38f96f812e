#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {

// The device handles of a kept-alive session, copied from its control bridge.
struct AdhocDeviceSeed {
    std::optional<std::string> serial;
    std::optional<std::string> adbPath;
    std::optional<std::string> simulatorUDID;
    std::optional<std::filesystem::path> logFolderURL;
    std::optional<std::filesystem::path> logFileURL;

    friend bool operator==(const AdhocDeviceSeed&, const AdhocDeviceSeed&) = default;
};

} // namespace kelvora

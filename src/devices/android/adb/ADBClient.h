#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBClientProtocol.h"

namespace kelvora {

// Queries adb, one child process per call under a fixed time-out. Never throws: a missing
// adb, a failed start, a time-out or a non-zero exit give the empty answer. The adb path is
// asked of the provider before every call (empty: no adb).
class ADBClient final : public ADBClientProtocol {
public:
    static constexpr std::chrono::seconds devicesTimeout{15};
    static constexpr std::chrono::seconds queryTimeout{10};

    explicit ADBClient(std::function<std::string()> adbPathProvider,
                       AndroidToolRunner& runner = AndroidToolRunner::shell());

    std::vector<ADBDevice> devices(std::stop_token stop = {}) override;
    std::optional<std::string> getProperty(const std::string& serial, const std::string& name,
                                           std::stop_token stop = {}) override;
    std::optional<std::string> avdName(const std::string& serial, std::stop_token stop = {}) override;
    bool isBootCompleted(const std::string& serial, std::stop_token stop = {}) override;

    // The rows of `adb devices` output: lines split at tabs, rows of fewer than two pieces skipped.
    static std::vector<ADBDevice> parseDevices(std::string_view output);
    // Whether `adb devices` output lists a device in state "device" below its header line.
    static bool listsOnlineDevice(std::string_view output);

private:
    // Standard output of a run, empty when the run failed.
    std::string query(const std::string& adb, const std::vector<std::string>& arguments, std::stop_token stop);

    std::function<std::string()> adbPathProvider_;
    AndroidToolRunner& runner_;
};

} // namespace kelvora

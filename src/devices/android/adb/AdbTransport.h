#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "devices/android/AndroidToolRunner.h"
#include "support/Clock.h"

namespace kelvora {

// Recognising a dropped adb transport from a failed command, and waiting for it to come back
// within a time budget. Stateless.
class AdbTransport {
public:
    // Runs adb with these arguments under this time-out; may throw (time-out, cancellation).
    using TransportCommandRunner =
        std::function<ShellProcessRunner::ProcessResult(const std::vector<std::string>& arguments, Duration timeout)>;

    // `adb [-s serial] wait-for-device`, re-armed while the adb server connection is cut, all
    // within `budget`. True when the device answered in time.
    static bool waitForTransport(const std::string& adbPath, const std::optional<std::string>& serial,
                                 Duration budget, std::stop_token stop = {}, Clock& clock = Clock::system(),
                                 AndroidToolRunner& runner = AndroidToolRunner::shell());
    static bool waitForTransport(const std::optional<std::string>& serial, Duration budget,
                                 const TransportCommandRunner& runner, std::stop_token stop = {},
                                 Clock& clock = Clock::system());

    static std::vector<std::string> waitForDeviceArguments(const std::optional<std::string>& serial);
    // The adb server or the connection to it went away.
    static bool isDaemonSevered(std::int32_t exitCode, std::string_view standardError);
    // The device transport or the adb server is unreachable: worth waiting and repeating.
    static bool isTransportFailure(std::int32_t exitCode, std::string_view standardError,
                                   std::string_view standardOutput);

    static const std::vector<std::string>& severedPhrases();
    static const std::vector<std::string>& transportFailurePhrases();
};

} // namespace kelvora

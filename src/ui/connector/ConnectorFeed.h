#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {
class ConnectorControlling;
struct ConnectorStatus;
} // namespace kelvora

namespace kelvora::ui {

// The connector as the screens observe it: the controller and its change signals (told on
// any thread), and the bridge log files of the application log. Null members are skipped.
struct ConnectorFeed {
    ConnectorControlling* controller = nullptr;
    Signal<const ConnectorStatus&>* statusChanged = nullptr;
    Signal<const std::optional<std::string>&>* connectedBridgeVersionChanged = nullptr;
    Signal<std::int64_t>* activityTokenChanged = nullptr;
    Signal<std::int64_t>* handshakeTokenChanged = nullptr;
    Signal<const std::optional<TimePoint>&>* lastActivityAtChanged = nullptr;
    std::function<std::vector<std::filesystem::path>()> bridgeLogFiles;
    // The application's own version, for the bridge update hint.
    std::function<std::string()> appVersion;
    // The assistant's bridge (none when it is not installed) and the discovery file it reads.
    std::function<std::optional<std::filesystem::path>()> bridgeExecutable;
    std::filesystem::path discoveryFile;
};

} // namespace kelvora::ui

#pragma once

#include <optional>
#include <string>

#include "config/ChannelClosed.h"
#include "config/UpgradeRequired.h"
#include "support/Signal.h"

namespace kelvora {

// The two app-wide notices the backend can impose: an upgrade is required, or this build's
// release channel is closed. Once set a notice stays (a different one replaces it); observers
// are told only when a value changes. Thread-safe.
class AppState {
public:
    static AppState& shared();
    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    ObservableValue<std::optional<UpgradeRequired>> upgradeRequired;
    ObservableValue<std::optional<ChannelClosed>> channelClosed;

    // Records the notice unless an equal one is held.
    void reportUpgradeRequired(const UpgradeRequired& notice);
    void reportChannelClosed(const std::string& channel, const std::optional<std::string>& message);
};

} // namespace kelvora

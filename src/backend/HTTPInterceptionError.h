#pragma once

#include <string>
#include <variant>

#include "config/ChannelClosed.h"
#include "config/UpgradeRequired.h"
#include "support/KelvoraError.h"

namespace kelvora {

// The backend refused this client with HTTP 426.
class HTTPInterceptionError : public KelvoraError {
public:
    enum class Case { upgradeRequired, upgradeRequiredMalformed, channelClosed };

    static HTTPInterceptionError upgradeRequired(UpgradeRequired notice);
    // `underlying` is the description of what made the body unusable.
    static HTTPInterceptionError upgradeRequiredMalformed(std::string underlying);
    static HTTPInterceptionError channelClosed(ChannelClosed notice);

    Case kind() const noexcept { return case_; }
    // The decoded notice of upgradeRequired / channelClosed.
    const UpgradeRequired* upgrade() const { return std::get_if<UpgradeRequired>(&payload_); }
    const ChannelClosed* closed() const { return std::get_if<ChannelClosed>(&payload_); }
    // The underlying error's description of upgradeRequiredMalformed.
    const std::string* underlying() const { return std::get_if<std::string>(&payload_); }

private:
    HTTPInterceptionError(Case c, std::string description, std::variant<UpgradeRequired, ChannelClosed, std::string> payload)
        : KelvoraError(std::move(description)), case_(c), payload_(std::move(payload)) {}

    Case case_;
    std::variant<UpgradeRequired, ChannelClosed, std::string> payload_;
};

} // namespace kelvora

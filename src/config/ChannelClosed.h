#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// The body of the backend's HTTP 426 channel-closed refusal.
struct ChannelClosed {
    std::string channel;
    std::optional<std::string> message;

    friend bool operator==(const ChannelClosed&, const ChannelClosed&) = default;
};

// Keys "channel" (required) and "message" (absent or null: none); other keys are ignored.
// Throws nlohmann::json::exception on a missing channel or a value of another type.
void from_json(const nlohmann::json& j, ChannelClosed& value);

} // namespace kelvora

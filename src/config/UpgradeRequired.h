#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// The body of the backend's HTTP 426 upgrade-required refusal.
struct UpgradeRequired {
    std::int64_t minVersion = 0;
    std::int64_t latestVersion = 0;
    std::string channel;
    std::string downloadUrl;
    std::optional<std::string> releaseNotesUrl;

    friend bool operator==(const UpgradeRequired&, const UpgradeRequired&) = default;
};

// Keys "min_version", "latest_version", "channel", "download_url" (required) and
// "release_notes_url" (absent or null: none); other keys are ignored. Throws
// nlohmann::json::exception on a missing required key or a value of another type.
void from_json(const nlohmann::json& j, UpgradeRequired& value);

} // namespace kelvora

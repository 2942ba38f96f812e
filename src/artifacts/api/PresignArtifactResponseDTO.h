#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// Answer of the presign call: one item per request item, paired by position.
struct PresignArtifactResponseDTO {
    struct Item {
        Uuid artifactId;
        std::optional<std::string> putUrl;
        // Header fields the PUT must carry.
        std::optional<std::map<std::string, std::string>> requiredHeaders;
        std::string storageKey;
        std::optional<TimePoint> expiresAt;
        // Set when the backend already holds the same content: register under this id instead.
        std::optional<Uuid> existingArtifactId;

        friend bool operator==(const Item&, const Item&) = default;
    };

    std::vector<Item> items;

    std::string encode() const;
    // Throws DecodingError when a required member is missing, null or mistyped.
    static PresignArtifactResponseDTO decode(std::string_view body);

    friend bool operator==(const PresignArtifactResponseDTO&, const PresignArtifactResponseDTO&) = default;
};

void to_json(nlohmann::json& j, const PresignArtifactResponseDTO::Item& item);
void from_json(const nlohmann::json& j, PresignArtifactResponseDTO::Item& item);
void to_json(nlohmann::json& j, const PresignArtifactResponseDTO& dto);
void from_json(const nlohmann::json& j, PresignArtifactResponseDTO& dto);

} // namespace kelvora

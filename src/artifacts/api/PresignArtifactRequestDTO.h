#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// Body of the presign call: the artifacts of a session to be stored, in the caller's order.
struct PresignArtifactRequestDTO {
    struct Item {
        std::string kind;  // raw text of the ArtifactKind
        std::string originalContentType;
        std::string storageContentType;
        bool isCompressed = false;
        std::int64_t sizeBytes = 0;
        std::string sha256;

        friend bool operator==(const Item&, const Item&) = default;
    };

    std::vector<Item> items;

    std::string encode() const;
    // Throws DecodingError.
    static PresignArtifactRequestDTO decode(std::string_view body);

    friend bool operator==(const PresignArtifactRequestDTO&, const PresignArtifactRequestDTO&) = default;
};

void to_json(nlohmann::json& j, const PresignArtifactRequestDTO::Item& item);
void from_json(const nlohmann::json& j, PresignArtifactRequestDTO::Item& item);
void to_json(nlohmann::json& j, const PresignArtifactRequestDTO& dto);
void from_json(const nlohmann::json& j, PresignArtifactRequestDTO& dto);

} // namespace kelvora

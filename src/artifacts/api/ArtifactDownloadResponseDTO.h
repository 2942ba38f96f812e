/*
 * Holds one download link with its expiry and the content type and compression of what it leads
 * to, and converts itself to and from JSON.
 */
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// Answer of the download-link call; every member is required.
struct ArtifactDownloadResponseDTO {
    Uuid artifactId;
    std::string url;
    TimePoint expiresAt{};
    std::string originalContentType;
    bool isCompressed = false;

    std::string encode() const;
    // Throws DecodingError.
    static ArtifactDownloadResponseDTO decode(std::string_view body);

    friend bool operator==(const ArtifactDownloadResponseDTO&, const ArtifactDownloadResponseDTO&) = default;
};

// nlohmann::json finds these by argument-dependent lookup, so they must stay in the namespace of
// the struct.
void to_json(nlohmann::json& j, const ArtifactDownloadResponseDTO& dto);
void from_json(const nlohmann::json& j, ArtifactDownloadResponseDTO& dto);

} // namespace kelvora

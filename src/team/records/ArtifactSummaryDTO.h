#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

// The backend's record of one stored artifact: the answer of register (a top-level array)
// and the artifacts of a session record.
struct ArtifactSummaryDTO {
    Uuid id;
    Uuid sessionId;
    std::string kind;
    std::string originalContentType;
    bool isCompressed = false;
    std::int64_t sizeBytes = 0;
    std::string sha256;
    // ISO-8601 text, possibly with fractional seconds; kept as received.
    std::string createdAt;

    std::string encode() const;
    // Throws DecodingError.
    static ArtifactSummaryDTO decode(std::string_view body);
    // The register answer: a JSON array (an object fails).
    static std::vector<ArtifactSummaryDTO> decodeList(std::string_view body);
    static std::string encodeList(const std::vector<ArtifactSummaryDTO>& list);

    friend bool operator==(const ArtifactSummaryDTO&, const ArtifactSummaryDTO&) = default;
};

void to_json(nlohmann::json& j, const ArtifactSummaryDTO& dto);
void from_json(const nlohmann::json& j, ArtifactSummaryDTO& dto);

} // namespace kelvora

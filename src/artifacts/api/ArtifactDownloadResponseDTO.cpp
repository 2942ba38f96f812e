/*
 * Converts the download answer to and from JSON. encode and decode hand the work to the shared
 * wire helpers, and the two conversion functions map members to keys.
 */
#include "artifacts/api/ArtifactDownloadResponseDTO.h"

#include "team/records/WireJson.h"

namespace kelvora {

using namespace jsonfields;

// The id is written as text, and the key names must match those from_json reads.
void to_json(nlohmann::json& j, const ArtifactDownloadResponseDTO& dto) {
    j = nlohmann::json{{"artifactId", dto.artifactId.toString()},
                       {"url", dto.url},
                       {"expiresAt", wire::timestamp(dto.expiresAt)},
                       {"originalContentType", dto.originalContentType},
                       {"isCompressed", dto.isCompressed}};
}

// Members are filled one by one, so a throw at a later key leaves the earlier ones already
// changed.
void from_json(const nlohmann::json& j, ArtifactDownloadResponseDTO& dto) {
    dto.artifactId = requiredKey<Uuid>(j, "artifactId");
    dto.url = wire::requiredUrl(j, "url");
    dto.expiresAt = requiredKey<TimePoint>(j, "expiresAt");
    dto.originalContentType = requiredKey<std::string>(j, "originalContentType");
    dto.isCompressed = requiredKey<bool>(j, "isCompressed");
}

std::string ArtifactDownloadResponseDTO::encode() const { return wire::encodeBody(*this); }

ArtifactDownloadResponseDTO ArtifactDownloadResponseDTO::decode(std::string_view body) {
    return wire::decodeBody<ArtifactDownloadResponseDTO>(body);
}

} // namespace kelvora

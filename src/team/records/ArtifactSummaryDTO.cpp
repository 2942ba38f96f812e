/*
 * Converts artifact summaries between the struct and JSON, one at a time or as a top-level array.
 * The two JSON functions hold the field mapping, and the encode and decode methods reach them
 * through the wire helpers and nlohmann's conversions, so a key changed in one must be changed in
 * the other.
 */
#include "team/records/ArtifactSummaryDTO.h"

#include "team/records/WireJson.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const ArtifactSummaryDTO& dto) {
    j = nlohmann::json{{"id", dto.id.toString()},
                       {"sessionId", dto.sessionId.toString()},
                       {"kind", dto.kind},
                       {"originalContentType", dto.originalContentType},
                       {"isCompressed", dto.isCompressed},
                       {"sizeBytes", dto.sizeBytes},
                       {"sha256", dto.sha256},
                       {"createdAt", dto.createdAt}};
}

// All eight keys are required, so the struct's default values never stand in for a missing one.
void from_json(const nlohmann::json& j, ArtifactSummaryDTO& dto) {
    dto.id = requiredKey<Uuid>(j, "id");
    dto.sessionId = requiredKey<Uuid>(j, "sessionId");
    dto.kind = requiredKey<std::string>(j, "kind");
    dto.originalContentType = requiredKey<std::string>(j, "originalContentType");
    dto.isCompressed = requiredKey<bool>(j, "isCompressed");
    dto.sizeBytes = requiredKey<std::int64_t>(j, "sizeBytes");
    dto.sha256 = requiredKey<std::string>(j, "sha256");
    dto.createdAt = requiredKey<std::string>(j, "createdAt");
}

std::string ArtifactSummaryDTO::encode() const { return wire::encodeBody(*this); }

ArtifactSummaryDTO ArtifactSummaryDTO::decode(std::string_view body) { return wire::decodeBody<ArtifactSummaryDTO>(body); }

// Parsed to plain JSON first so that a body of another shape fails as a DecodingError, not as
// nlohmann's type error from get. An empty array gives an empty list.
std::vector<ArtifactSummaryDTO> ArtifactSummaryDTO::decodeList(std::string_view body) {
    const auto json = wire::decodeBody<nlohmann::json>(body);
    if (!json.is_array()) throw DecodingError("the register answer is not an array");
    return json.get<std::vector<ArtifactSummaryDTO>>();
}

std::string ArtifactSummaryDTO::encodeList(const std::vector<ArtifactSummaryDTO>& list) {
    return wire::encodeBody(nlohmann::json(list));
}

} // namespace kelvora

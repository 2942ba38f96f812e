/*
 * Converts the presign answer to and from JSON. The artifact id and storage key are required in
 * each item, while the upload details and the id of already stored content may be absent.
 */
#include "artifacts/api/PresignArtifactResponseDTO.h"

#include "team/records/WireJson.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const PresignArtifactResponseDTO::Item& item) {
    j = nlohmann::json{{"artifactId", item.artifactId.toString()}, {"storageKey", item.storageKey}};
    putOptional(j, "putUrl", item.putUrl);
    // An unset map leaves the key out, while an empty one is written as an empty object, so the
    // two stay distinct in the JSON.
    if (item.requiredHeaders) j["requiredHeaders"] = *item.requiredHeaders;
    if (item.expiresAt) j["expiresAt"] = wire::timestamp(*item.expiresAt);
    putOptional(j, "existingArtifactId", item.existingArtifactId);
}

void from_json(const nlohmann::json& j, PresignArtifactResponseDTO::Item& item) {
    item.artifactId = requiredKey<Uuid>(j, "artifactId");
    // The upload fields may be absent because an item with existingArtifactId names content the
    // backend already holds.
    item.putUrl = wire::optionalUrl(j, "putUrl");
    item.requiredHeaders = wire::optionalHeaders(j, "requiredHeaders");
    item.storageKey = requiredKey<std::string>(j, "storageKey");
    item.expiresAt = optionalKey<TimePoint>(j, "expiresAt");
    item.existingArtifactId = optionalKey<Uuid>(j, "existingArtifactId");
}

void to_json(nlohmann::json& j, const PresignArtifactResponseDTO& dto) { j = {{"items", dto.items}}; }

void from_json(const nlohmann::json& j, PresignArtifactResponseDTO& dto) {
    dto.items = wire::requiredList<PresignArtifactResponseDTO::Item>(j, "items");
}

std::string PresignArtifactResponseDTO::encode() const { return wire::encodeBody(*this); }

PresignArtifactResponseDTO PresignArtifactResponseDTO::decode(std::string_view body) {
    return wire::decodeBody<PresignArtifactResponseDTO>(body);
}

} // namespace kelvora

/*
 * Converts the presign request to and from JSON. The body is one object holding a list, with a
 * conversion pair for the items and another for the whole, so a new item member needs a line in
 * both item functions.
 */
#include "artifacts/api/PresignArtifactRequestDTO.h"

#include "team/records/WireJson.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const PresignArtifactRequestDTO::Item& item) {
    j = nlohmann::json{{"kind", item.kind},
                       {"originalContentType", item.originalContentType},
                       {"storageContentType", item.storageContentType},
                       {"isCompressed", item.isCompressed},
                       {"sizeBytes", item.sizeBytes},
                       {"sha256", item.sha256}};
}

// Every key is required here; the defaults in the struct do not stand in for a missing one.
void from_json(const nlohmann::json& j, PresignArtifactRequestDTO::Item& item) {
    item.kind = requiredKey<std::string>(j, "kind");
    item.originalContentType = requiredKey<std::string>(j, "originalContentType");
    item.storageContentType = requiredKey<std::string>(j, "storageContentType");
    item.isCompressed = requiredKey<bool>(j, "isCompressed");
    item.sizeBytes = requiredKey<std::int64_t>(j, "sizeBytes");
    item.sha256 = requiredKey<std::string>(j, "sha256");
}

// The inner braces form a key and value pair, which nlohmann::json turns into an object; with
// single braces this would be a two-element array. No items give an empty list.
void to_json(nlohmann::json& j, const PresignArtifactRequestDTO& dto) { j = {{"items", dto.items}}; }

void from_json(const nlohmann::json& j, PresignArtifactRequestDTO& dto) {
    dto.items = wire::requiredList<PresignArtifactRequestDTO::Item>(j, "items");
}

std::string PresignArtifactRequestDTO::encode() const { return wire::encodeBody(*this); }

PresignArtifactRequestDTO PresignArtifactRequestDTO::decode(std::string_view body) {
    return wire::decodeBody<PresignArtifactRequestDTO>(body);
}

} // namespace kelvora

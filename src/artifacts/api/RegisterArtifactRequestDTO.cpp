/*
 * Converts the register call's body to and from JSON. encode and decode hand the whole body to the
 * wire helpers, while the to_json and from_json overloads map the fields, the list level relying
 * on the Item level for its elements. The key names are spelled once for writing and once for
 * reading, so both sides must change together.
 */
#include "artifacts/api/RegisterArtifactRequestDTO.h"

#include "team/records/WireJson.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const RegisterArtifactRequestDTO::Item& item) {
    j = nlohmann::json{{"artifactId", item.artifactId.toString()},
                       {"kind", item.kind},
                       {"sha256", item.sha256},
                       {"sizeBytes", item.sizeBytes},
                       {"originalContentType", item.originalContentType},
                       {"storageContentType", item.storageContentType},
                       {"isCompressed", item.isCompressed}};
}

// Each field is read as the exact type it has in Item; the id, written as text by to_json, is read
// back as a Uuid.
void from_json(const nlohmann::json& j, RegisterArtifactRequestDTO::Item& item) {
    item.artifactId = requiredKey<Uuid>(j, "artifactId");
    item.kind = requiredKey<std::string>(j, "kind");
    item.sha256 = requiredKey<std::string>(j, "sha256");
    item.sizeBytes = requiredKey<std::int64_t>(j, "sizeBytes");
    item.originalContentType = requiredKey<std::string>(j, "originalContentType");
    item.storageContentType = requiredKey<std::string>(j, "storageContentType");
    item.isCompressed = requiredKey<bool>(j, "isCompressed");
}

// The outer braces hold one pair that starts with a string, which the library turns into an
// object, not an array.
void to_json(nlohmann::json& j, const RegisterArtifactRequestDTO& dto) { j = {{"items", dto.items}}; }

void from_json(const nlohmann::json& j, RegisterArtifactRequestDTO& dto) {
    dto.items = wire::requiredList<RegisterArtifactRequestDTO::Item>(j, "items");
}

std::string RegisterArtifactRequestDTO::encode() const { return wire::encodeBody(*this); }

RegisterArtifactRequestDTO RegisterArtifactRequestDTO::decode(std::string_view body) {
    return wire::decodeBody<RegisterArtifactRequestDTO>(body);
}

} // namespace kelvora

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

// Body of the register call: the stored artifacts to confirm.
struct RegisterArtifactRequestDTO {
    struct Item {
        // The presign answer's existingArtifactId when it had one, else its artifactId.
        Uuid artifactId;
        std::string kind;
        std::string sha256;
        std::int64_t sizeBytes = 0;
        std::string originalContentType;
        std::string storageContentType;
        bool isCompressed = false;

        friend bool operator==(const Item&, const Item&) = default;
    };

    std::vector<Item> items;

    std::string encode() const;
    // Throws DecodingError.
    static RegisterArtifactRequestDTO decode(std::string_view body);

    friend bool operator==(const RegisterArtifactRequestDTO&, const RegisterArtifactRequestDTO&) = default;
};

void to_json(nlohmann::json& j, const RegisterArtifactRequestDTO::Item& item);
void from_json(const nlohmann::json& j, RegisterArtifactRequestDTO::Item& item);
void to_json(nlohmann::json& j, const RegisterArtifactRequestDTO& dto);
void from_json(const nlohmann::json& j, RegisterArtifactRequestDTO& dto);

} // namespace kelvora

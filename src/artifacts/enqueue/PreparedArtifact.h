#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "domain/ArtifactKind.h"

namespace kelvora {

// One staged file ready for upload: the digest and size describe the content before
// compression, storedSizeBytes the staged file.
struct PreparedArtifact {
    ArtifactKind kind = ArtifactKind::log;
    std::filesystem::path stagedURL;
    std::string sha256;
    std::int64_t sizeBytes = 0;
    std::string originalContentType;
    std::string storageContentType;
    bool isCompressed = false;
    std::int64_t storedSizeBytes = 0;

    friend bool operator==(const PreparedArtifact&, const PreparedArtifact&) = default;
};

} // namespace kelvora

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/Uuid.h"

namespace kelvora {

// The folder of downloaded artifact files, one file per artifact.
class ArtifactCacheStoreProtocol {
public:
    virtual ~ArtifactCacheStoreProtocol() = default;
    virtual const std::filesystem::path& rootURL() const = 0;
    // Where the artifact is cached: its id, a dot and the extension of its (decompressed)
    // content type.
    virtual std::filesystem::path fileURL(const Uuid& artifactId, std::string_view originalContentType) const = 0;
    // Removes every entry of the folder but the hidden ones; throws the first error met.
    virtual void clear() const = 0;
};

} // namespace kelvora

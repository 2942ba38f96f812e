#pragma once

#include "artifacts/transfer/ArtifactCacheStoreProtocol.h"

namespace kelvora {

// The artifact cache under the user's caches folder: AppPaths::caches()/artifacts.
class DiskArtifactCacheStore final : public ArtifactCacheStoreProtocol {
public:
    // Creates the folder with its parents; throws std::filesystem::filesystem_error.
    DiskArtifactCacheStore();
    explicit DiskArtifactCacheStore(std::filesystem::path root);

    const std::filesystem::path& rootURL() const override { return root_; }
    std::filesystem::path fileURL(const Uuid& artifactId, std::string_view originalContentType) const override;
    void clear() const override;

    // "jpg" for "image/jpeg" and so on, "bin" for anything else (exact match); ".gz" is
    // appended when `compressed` is set. No leading dot.
    static std::string fileExtension(std::string_view contentType, bool compressed);

private:
    std::filesystem::path root_;
};

} // namespace kelvora

/*
 * Maps artifact ids and content types to file paths under one root folder, and empties that folder
 * on request. It creates the root on construction but neither reads nor writes artifact files
 * itself.
 */
#include "artifacts/transfer/DiskArtifactCacheStore.h"

#include <array>
#include <utility>
#include <vector>

#include "support/AppPaths.h"

namespace kelvora {

namespace fs = std::filesystem;

DiskArtifactCacheStore::DiskArtifactCacheStore() : DiskArtifactCacheStore(AppPaths::caches() / "artifacts") {}

DiskArtifactCacheStore::DiskArtifactCacheStore(fs::path root) : root_(std::move(root)) {
    // An existing folder is accepted as it is.
    fs::create_directories(root_);
}

fs::path DiskArtifactCacheStore::fileURL(const Uuid& artifactId, std::string_view originalContentType) const {
    return root_ / (artifactId.toString() + "." + fileExtension(originalContentType, false));
}

std::string DiskArtifactCacheStore::fileExtension(std::string_view contentType, bool compressed) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> table{{
        {"image/webp", "webp"},
        {"image/jpeg", "jpg"},
        {"image/png", "png"},
        {"text/plain", "log"},
        {"application/json", "json"},
        {"text/html", "html"},
    }};
    std::string extension = "bin";
    for (const auto& [type, ext] : table)
        if (type == contentType) extension = ext;
    // "text/plain" gives "log", or "log.gz" when compressed; an unknown type gives "bin.gz".
    if (compressed) extension += ".gz";
    return extension;
}

void DiskArtifactCacheStore::clear() const {
    std::error_code ec;
    // A root that has been deleted meanwhile counts as already empty.
    if (!fs::exists(fs::symlink_status(root_, ec))) return;
    // Collected first, so the folder is not changed while it is being iterated.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(root_)) {
        if (entry.path().filename().string().starts_with('.')) continue;
        entries.push_back(entry.path());
    }
    // Removes subfolders with their contents; a symbolic link is removed without touching its
    // target.
    for (const auto& entry : entries) fs::remove_all(entry);
}

} // namespace kelvora

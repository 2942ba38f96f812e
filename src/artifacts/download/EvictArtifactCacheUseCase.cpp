/*
 * Trims the artifact cache when the bytes recorded as downloaded exceed the limit. It collects the
 * sessions to keep, fetches one batch of downloaded rows and walks it in the repository's order,
 * deleting files and clearing their rows until the estimate fits or the batch size is reached.
 */
#include "artifacts/download/EvictArtifactCacheUseCase.h"

#include <filesystem>
#include <set>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/transfer/ArtifactCacheStoreProtocol.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// A regular file whose real location lies inside the cache folder: a row can never make the
// eviction delete anything else.
bool isCacheFile(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    // Both paths are resolved through symbolic links before comparing. With the root /cache,
    // /cache/a/b gives a/b and is accepted, while /other/x gives ../other/x and is refused.
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(fs::symlink_status(realFile, ec))) return false;
    const fs::path relative = realFile.lexically_relative(realRoot);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

EvictArtifactCacheUseCase::EvictArtifactCacheUseCase(Configuration configuration) : config_(std::move(configuration)) {}

void EvictArtifactCacheUseCase::execute(const std::optional<Uuid>& keepSession) {
    // Without a provider the limit is 0, so any recorded download is a candidate.
    const std::int64_t limit = config_.cacheLimitProvider ? config_.cacheLimitProvider() : 0;
    const std::int64_t total = config_.repository.downloadedBytes();
    if (total <= limit) return;

    std::set<Uuid> kept;
    if (config_.pins) kept = config_.pins->pinnedSessions();
    if (keepSession) kept.insert(*keepSession);
    // The batch reaches past the kept sessions' rows, so up to a full batch can go.
    int keptRows = 0;
    for (const auto& session : kept)
        for (const auto& row : config_.repository.fetchForSession(session))
            if (row.isDownloaded()) ++keptRows;
    // With 7 kept rows 107 are fetched: even if those 7 come first, 100 others remain to evict.
    const auto batch = config_.repository.fetchDownloaded(batchSize + keptRows);

    std::int64_t remaining = total;
    int evicted = 0;
    for (const auto& row : batch) {
        if (remaining <= limit || evicted >= batchSize) break;
        if (kept.count(row.sessionId)) continue;
        if (row.localFilePath && isCacheFile(config_.cacheStore.rootURL(), *row.localFilePath)) {
            std::error_code ec;
            fs::remove(*row.localFilePath, ec);
        }
        // The row is cleared even when no file was deleted, for instance because it had already
        // gone, so it no longer counts as downloaded.
        config_.repository.setLocalFile(row.id, std::nullopt, std::nullopt);
        // The estimate uses recorded sizes: with a limit of 100 and a total of 130, rows of 20
        // bytes lead to 110, then 90, and the loop stops after two.
        remaining -= row.sizeBytes;
        ++evicted;
    }
    config_.logger.info("evicted cache down toward limit; remaining ~" + std::to_string(remaining) + " bytes");
}

} // namespace kelvora

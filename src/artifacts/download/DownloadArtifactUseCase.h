#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class ArtifactApiClientProtocol;
class ArtifactCacheStoreProtocol;
class S3DirectDownloader;
class TestSessionArtifactRepositoryProtocol;

// Brings one artifact into the cache. Blocking; a stop request ends it.
class ArtifactDownloading {
public:
    virtual ~ArtifactDownloading() = default;
    // The cache file, or nothing when the artifact is gone from the cloud (its row is then
    // marked unavailable).
    virtual std::optional<std::filesystem::path> execute(const Uuid& artifactId, const Uuid& sessionId,
                                                         std::stop_token stop = {}) = 0;
};

// Downloads one uploaded artifact into the artifact cache and records it on its row. The
// content goes through a private file in the cache folder and is renamed into place only once
// it matches the row's size and digest, so a truncated or altered object is never recorded.
class DownloadArtifactUseCase final : public ArtifactDownloading {
public:
    struct Configuration {
        ArtifactApiClientProtocol& apiClient;
        S3DirectDownloader& downloader;
        ArtifactCacheStoreProtocol& cacheStore;
        TestSessionArtifactRepositoryProtocol& repository;
        std::function<TimePoint()> clock;
        AppLogger logger{"DownloadArtifact"};
        // What a compressed object whose row names no size may decompress to.
        std::uint64_t unknownSizeCap = defaultUnknownSizeCap;
    };

    static constexpr std::uint64_t defaultUnknownSizeCap = std::uint64_t{1} << 30;

    // The downloaded content differs from the artifact's record.
    class IntegrityError : public KelvoraError {
    public:
        explicit IntegrityError(const Uuid& artifactId);
    };

    explicit DownloadArtifactUseCase(Configuration configuration);

    // Throws the errors of the API client, the downloader (S3DirectDownloaderError,
    // CancellationError), the gzip reader, the file system and the repository, and
    // IntegrityError; a failure leaves the row unchanged and no file of this call behind but
    // when the final row update fails.
    std::optional<std::filesystem::path> execute(const Uuid& artifactId, const Uuid& sessionId,
                                                 std::stop_token stop = {}) override;

private:
    Configuration config_;
};

} // namespace kelvora

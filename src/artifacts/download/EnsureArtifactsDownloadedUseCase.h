#pragma once

#include <stop_token>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class ArtifactDownloading;
class EvictArtifactCacheUseCase;
class TestSessionArtifactRepositoryProtocol;

// Downloads every artifact of a session whose file is not on disk, `maxParallel` at a time on
// worker threads, then trims the cache (keeping this session's files).
class EnsureArtifactsDownloadedUseCase {
public:
    struct Configuration {
        TestSessionArtifactRepositoryProtocol& repository;
        ArtifactDownloading& downloadUseCase;
        EvictArtifactCacheUseCase& evictionUseCase;
        int maxParallel = 3;
        AppLogger logger{"EnsureArtifactsDownloaded"};
    };

    explicit EnsureArtifactsDownloadedUseCase(Configuration configuration);

    // Blocking. The first download that fails stops the others (their stop tokens), waits for
    // them and is thrown; nothing new starts and the cache is not trimmed. A stop request
    // ends it the same way with CancellationError.
    void execute(const Uuid& sessionId, std::stop_token stop = {});

private:
    Configuration config_;
};

} // namespace kelvora

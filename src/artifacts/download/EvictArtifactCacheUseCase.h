#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class ArtifactCacheStoreProtocol;
class ArtifactPinSet;
class TestSessionArtifactRepositoryProtocol;

// Keeps the artifact cache under its limit by dropping the oldest downloads, at most 100 per
// call. Files of sessions in use are never dropped: the session named in the call (the one
// just downloaded) and every session pinned in the pin set. A cache over its limit because of
// them stays over it. Only files inside the cache folder are ever deleted.
class EvictArtifactCacheUseCase {
public:
    struct Configuration {
        TestSessionArtifactRepositoryProtocol& repository;
        ArtifactCacheStoreProtocol& cacheStore;
        // Asked at every call (the setting may change).
        std::function<std::int64_t()> cacheLimitProvider;
        ArtifactPinSet* pins = nullptr;
        AppLogger logger{"EvictArtifactCache"};
    };

    static constexpr int batchSize = 100;

    explicit EvictArtifactCacheUseCase(Configuration configuration);

    // Throws the repository's errors; rows and files handled before a failure stay evicted.
    void execute(const std::optional<Uuid>& keepSession = std::nullopt);

private:
    Configuration config_;
};

} // namespace kelvora

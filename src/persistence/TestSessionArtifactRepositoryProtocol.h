#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/TestSessionArtifact.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The artifacts of sessions held in cloud storage, with their local download state.
class TestSessionArtifactRepositoryProtocol {
public:
    virtual ~TestSessionArtifactRepositoryProtocol() = default;
    // Stores the artifacts in one transaction. A stored row of the same id takes the given
    // session, kind, content type, size, digest and creation time and keeps its local path,
    // download time, sync status and unavailable flag.
    virtual void upsert(const std::vector<TestSessionArtifact>& artifacts) = 0;
    virtual std::optional<TestSessionArtifact> fetch(const Uuid& id) const = 0;
    // The session's rows, oldest createdAt first.
    virtual std::vector<TestSessionArtifact> fetchForSession(const Uuid& sessionId) const = 0;
    // Sets or clears the local copy; throws AppError.database when no row has the id.
    virtual void setLocalFile(const Uuid& id, const std::optional<std::string>& localFilePath,
                              const std::optional<TimePoint>& downloadedAt) = 0;
    // Marks the row gone from storage and clears its local copy; throws like setLocalFile.
    virtual void markUnavailable(const Uuid& id) = 0;
    // Clears the local copy of every downloaded row (the files are the caller's).
    virtual void clearDownloads() = 0;
    // Total size of the downloaded rows.
    virtual std::int64_t downloadedBytes() const = 0;
    // At most `limit` downloaded rows, oldest download first (a row without a download time
    // comes first).
    virtual std::vector<TestSessionArtifact> fetchDownloaded(int limit) const = 0;
};

} // namespace kelvora

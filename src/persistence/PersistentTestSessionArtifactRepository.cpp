/*
 * Stores artifact rows that combine two kinds of data: the description of the artifact and the
 * state of its local copy. upsert refreshes the description, while setLocalFile, markUnavailable
 * and clearDownloads change the local state. A row counts as downloaded when its localFilePath is
 * not null, and the size total, the download list and clearDownloads all rest on that test.
 */
#include "persistence/PersistentTestSessionArtifactRepository.h"

#include <algorithm>

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view persistentTestSessionArtifactNotFoundWords = "Artifact not found for id: ";
constexpr std::string_view downloaded = "WHERE localFilePath IS NOT NULL";
} // namespace

void PersistentTestSessionArtifactRepository::upsert(const std::vector<TestSessionArtifact>& artifacts) {
    store_.write([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<TestSessionArtifact>();
        // The whole list shares one transaction, so a failure on one artifact undoes those before
        // it. If an id occurs twice, the second pass finds the row the first one wrote and updates
        // it.
        for (const auto& artifact : artifacts) {
            auto row = mapping.fetchOne(db, "WHERE id = ?", artifact.id);
            if (!row) {
                mapping.upsert(db, artifact);
                continue;
            }
            // The final upsert writes every mapped column, so the new values are copied onto the
            // stored row first. Passing the artifact itself would replace localFilePath,
            // downloadedAt and isUnavailable with whatever it carries.
            row->sessionId = artifact.sessionId;
            row->kindRaw = artifact.kindRaw;
            row->originalContentType = artifact.originalContentType;
            row->sizeBytes = artifact.sizeBytes;
            row->sha256 = artifact.sha256;
            row->createdAt = artifact.createdAt;
            mapping.upsert(db, *row);
        }
    });
}

std::optional<TestSessionArtifact> PersistentTestSessionArtifactRepository::fetch(const Uuid& id) const {
    return repository::fetchById<TestSessionArtifact>(store_, id);
}

std::vector<TestSessionArtifact> PersistentTestSessionArtifactRepository::fetchForSession(const Uuid& sessionId) const {
    return repository::fetchList<TestSessionArtifact>(store_, "WHERE sessionId = ? ORDER BY createdAt ASC", sessionId);
}

void PersistentTestSessionArtifactRepository::setLocalFile(const Uuid& id,
                                                           const std::optional<std::string>& localFilePath,
                                                           const std::optional<TimePoint>& downloadedAt) {
    repository::modifyById<TestSessionArtifact>(store_, id, persistentTestSessionArtifactNotFoundWords, [&](TestSessionArtifact& row) {
        row.localFilePath = localFilePath;
        row.downloadedAt = downloadedAt;
    });
}

void PersistentTestSessionArtifactRepository::markUnavailable(const Uuid& id) {
    repository::modifyById<TestSessionArtifact>(store_, id, persistentTestSessionArtifactNotFoundWords, [](TestSessionArtifact& row) {
        row.isUnavailable = true;
        // Clearing the path takes the row out of the downloaded total and list. Only the row
        // changes here, not a file on disk.
        row.localFilePath.reset();
        row.downloadedAt.reset();
    });
}

void PersistentTestSessionArtifactRepository::clearDownloads() {
    store_.write([](SQLite::Database& db) {
        db.exec("UPDATE \"TestSessionArtifact\" SET localFilePath = NULL, downloadedAt = NULL "
                "WHERE localFilePath IS NOT NULL");
    });
}

std::int64_t PersistentTestSessionArtifactRepository::downloadedBytes() const {
    return store_.read([](SQLite::Database& db) {
        // sum over no rows gives NULL, which coalesce turns into 0.
        return db
            .execAndGet("SELECT coalesce(sum(sizeBytes), 0) FROM \"TestSessionArtifact\" "
                        "WHERE localFilePath IS NOT NULL")
            .getInt64();
    });
}

std::vector<TestSessionArtifact> PersistentTestSessionArtifactRepository::fetchDownloaded(int limit) const {
    // Oldest downloads come first, and rowid settles equal times. SQLite reads a negative LIMIT as
    // no limit, so the clamp makes -1 return nothing instead of every row.
    return repository::fetchList<TestSessionArtifact>(
        store_, std::string(downloaded) + " ORDER BY downloadedAt ASC, rowid ASC LIMIT ?",
        static_cast<std::int64_t>(std::max(limit, 0)));
}

} // namespace kelvora

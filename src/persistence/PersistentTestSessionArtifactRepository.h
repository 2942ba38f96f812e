/*
 * Gives access to test session artifacts kept in a ModelStore. The object holds no rows itself, so
 * repositories over the same store work on the same data.
 */
#pragma once

#include "persistence/TestSessionArtifactRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class PersistentTestSessionArtifactRepository final : public TestSessionArtifactRepositoryProtocol {
public:
    explicit PersistentTestSessionArtifactRepository(ModelStore& store) : store_(store) {}

    void upsert(const std::vector<TestSessionArtifact>& artifacts) override;
    std::optional<TestSessionArtifact> fetch(const Uuid& id) const override;
    std::vector<TestSessionArtifact> fetchForSession(const Uuid& sessionId) const override;
    void setLocalFile(const Uuid& id, const std::optional<std::string>& localFilePath,
                      const std::optional<TimePoint>& downloadedAt) override;
    void markUnavailable(const Uuid& id) override;
    void clearDownloads() override;
    std::int64_t downloadedBytes() const override;
    std::vector<TestSessionArtifact> fetchDownloaded(int limit) const override;

private:
    // Held by reference and not owned, so the store must outlive this repository. The reference
    // also rules out copy assignment.
    ModelStore& store_;
};

} // namespace kelvora

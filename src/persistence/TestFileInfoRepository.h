/*
 * Declares the repository of TestFileInfo records on top of a ModelStore it shares with its
 * creator.
 */
#pragma once

#include "persistence/TestFileInfoRepositoryProtocol.h"

namespace kelvora {

// A forward declaration is enough because only a reference is held here; code that calls into the
// store needs the full type.
class ModelStore;

class TestFileInfoRepository final : public TestFileInfoRepositoryProtocol {
public:
    explicit TestFileInfoRepository(ModelStore& store) : store_(store) {}
    std::vector<TestFileInfo> fetchAll(bool includeArchived) const override;
    std::optional<TestFileInfo> fetch(const Uuid& id) const override;
    std::optional<TestFileInfo> findByChecksum(const Uuid& applicationId, const std::string& checksum) const override;
    void insert(const TestFileInfo& info) override;
    void save(const TestFileInfo& info) override;
    void attachLocalFile(const Uuid& id, std::optional<std::string> localPath,
                         std::optional<TimePoint> attachedAt) override;
    void remove(const Uuid& id) override;

private:
    // Borrowed, not owned: the store must outlive the repository.
    ModelStore& store_;
};

} // namespace kelvora

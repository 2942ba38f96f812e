#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/TestFileInfo.h"

namespace kelvora {

class TestFileInfoRepositoryProtocol {
public:
    virtual ~TestFileInfoRepositoryProtocol() = default;
    // Newest first by createdAt; archived records only when asked for.
    virtual std::vector<TestFileInfo> fetchAll(bool includeArchived) const = 0;
    virtual std::optional<TestFileInfo> fetch(const Uuid& id) const = 0;
    // The unarchived record of the application with exactly this checksum (no case folding).
    virtual std::optional<TestFileInfo> findByChecksum(const Uuid& applicationId,
                                                       const std::string& checksum) const = 0;
    virtual void insert(const TestFileInfo& info) = 0;
    // Writes a changed record over the stored one of its id.
    virtual void save(const TestFileInfo& info) = 0;
    // Absent values clear the local copy fields.
    virtual void attachLocalFile(const Uuid& id, std::optional<std::string> localPath,
                                 std::optional<TimePoint> attachedAt) = 0;
    virtual void remove(const Uuid& id) = 0;
};

} // namespace kelvora

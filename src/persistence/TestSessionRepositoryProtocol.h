#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/TestSession.h"
#include "domain/TestSessionStatus.h"

namespace kelvora {

class TestSessionRepositoryProtocol {
public:
    virtual ~TestSessionRepositoryProtocol() = default;
    // Newest first by createdAt; hidden sessions only when asked for.
    virtual std::vector<TestSession> fetchAll(bool includeHidden) const = 0;
    virtual std::optional<TestSession> fetch(const Uuid& id) const = 0;
    virtual void insert(const TestSession& session) = 0;
    // Writes a changed session over the stored one of its id.
    virtual void save(const TestSession& session) = 0;
    // Running re-stamps the start; an end status stamps the end only when it is still empty.
    virtual void updateStatus(const Uuid& id, TestSessionStatus status) = 0;
    virtual void updateReportPath(const Uuid& id, const std::string& path) = 0;
    virtual void setHidden(const Uuid& id, bool isHidden, std::optional<TimePoint> hiddenAt) = 0;
    virtual void updateLogPaths(const Uuid& id, const std::string& folderPath, const std::string& filePath) = 0;
};

} // namespace kelvora

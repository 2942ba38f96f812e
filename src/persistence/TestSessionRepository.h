/*
 * Declares the session repository, which holds no session data itself and reaches it through a
 * borrowed store.
 */
#pragma once

#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/Clock.h"

namespace kelvora {

class ModelStore;

class TestSessionRepository final : public TestSessionRepositoryProtocol {
public:
    // Passing another clock fixes the times that updateStatus stamps. Both references are kept for
    // the life of the object, so store and clock must outlive it.
    explicit TestSessionRepository(ModelStore& store, const Clock& clock = Clock::system())
        : store_(store), clock_(clock) {}
    std::vector<TestSession> fetchAll(bool includeHidden) const override;
    std::optional<TestSession> fetch(const Uuid& id) const override;
    void insert(const TestSession& session) override;
    void save(const TestSession& session) override;
    void updateStatus(const Uuid& id, TestSessionStatus status) override;
    void updateReportPath(const Uuid& id, const std::string& path) override;
    void setHidden(const Uuid& id, bool isHidden, std::optional<TimePoint> hiddenAt) override;
    void updateLogPaths(const Uuid& id, const std::string& folderPath, const std::string& filePath) override;

private:
    ModelStore& store_;
    const Clock& clock_;
};

} // namespace kelvora

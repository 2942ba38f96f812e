/*
 * Declares the suite repository, built on a store and a clock that belong to others, with a logger
 * of its own.
 */
#pragma once

#include "persistence/TestSuiteRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class ModelStore;

class TestSuiteRepository final : public TestSuiteRepositoryProtocol {
public:
    // Leaving out the clock selects the system one. The constructor only binds references, so
    // neither the store nor a supplied clock may be destroyed first.
    explicit TestSuiteRepository(ModelStore& store, const Clock& clock = Clock::system())
        : store_(store), clock_(clock) {}
    std::vector<TestSuite> fetchAll(bool includeArchived) const override;
    std::optional<TestSuiteEntity> fetchEntity(const Uuid& id) const override;
    void insert(const TestSuite& suite) override;
    void update(const TestSuite& suite) override;
    void updateSyncState(const Uuid& id, EntitySyncState state) override;
    void remove(const TestSuiteEntity& entity) override;

private:
    ModelStore& store_;
    const Clock& clock_;
    AppLogger log_{"TestSuiteRepository"};
};

} // namespace kelvora

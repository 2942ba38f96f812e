/*
 * Declares the plan repository, which works on a borrowed store and clock and owns just its
 * logger.
 */
#pragma once

#include "persistence/TestPlanRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class ModelStore;

class TestPlanRepository final : public TestPlanRepositoryProtocol {
public:
    // With the clock defaulted, one argument is enough, so explicit keeps a ModelStore from
    // converting silently. A clock passed in must outlive the repository, since only its reference
    // is kept.
    explicit TestPlanRepository(ModelStore& store, const Clock& clock = Clock::system())
        : store_(store), clock_(clock) {}
    std::vector<TestPlan> fetchAll(bool includeArchived) const override;
    std::optional<TestPlanEntity> fetchEntity(const Uuid& id) const override;
    void insert(const TestPlan& plan) override;
    void update(const TestPlan& plan) override;
    void updateSyncState(const Uuid& id, EntitySyncState state) override;
    void remove(const TestPlanEntity& entity) override;

private:
    ModelStore& store_;
    const Clock& clock_;
    AppLogger log_{"TestPlanRepository"};
};

} // namespace kelvora

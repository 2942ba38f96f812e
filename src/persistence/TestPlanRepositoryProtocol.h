#pragma once

#include <optional>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/TestPlan.h"
#include "domain/TestPlanEntity.h"

namespace kelvora {

class TestPlanRepositoryProtocol {
public:
    virtual ~TestPlanRepositoryProtocol() = default;
    // Newest first by createdAt; archived ones only when asked for.
    virtual std::vector<TestPlan> fetchAll(bool includeArchived) const = 0;
    virtual std::optional<TestPlanEntity> fetchEntity(const Uuid& id) const = 0;
    // A new row starts "synced" (also when it replaces a stored one), at the value's createdAt
    // or now.
    virtual void insert(const TestPlan& plan) = 0;
    // Applies the value to the stored row, keeping its createdAt and sync state; inserts when
    // none is stored.
    virtual void update(const TestPlan& plan) = 0;
    virtual void updateSyncState(const Uuid& id, EntitySyncState state) = 0;
    // Removes the row of the entity's id; nothing happens when it is already gone.
    virtual void remove(const TestPlanEntity& entity) = 0;
};

} // namespace kelvora

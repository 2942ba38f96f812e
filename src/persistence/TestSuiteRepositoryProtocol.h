#pragma once

#include <optional>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/TestSuite.h"
#include "domain/TestSuiteEntity.h"

namespace kelvora {

class TestSuiteRepositoryProtocol {
public:
    virtual ~TestSuiteRepositoryProtocol() = default;
    // Newest first by createdAt; archived ones only when asked for.
    virtual std::vector<TestSuite> fetchAll(bool includeArchived) const = 0;
    virtual std::optional<TestSuiteEntity> fetchEntity(const Uuid& id) const = 0;
    // A new row starts "synced" (also when it replaces a stored one), at the value's createdAt
    // or now.
    virtual void insert(const TestSuite& suite) = 0;
    // Applies the value to the stored row, keeping its createdAt and sync state; inserts when
    // none is stored.
    virtual void update(const TestSuite& suite) = 0;
    virtual void updateSyncState(const Uuid& id, EntitySyncState state) = 0;
    // Removes the row of the entity's id; nothing happens when it is already gone.
    virtual void remove(const TestSuiteEntity& entity) = 0;
};

} // namespace kelvora
